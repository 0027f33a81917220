// A viewer window's X connection: one per window, shared by the render
// window and its interactor, closed when the window objects are gone; a
// broken one ends its window, not the process.
#include "EventLoop.h"
#include "ViewerWindow.h"

#include <vtkCallbackCommand.h>

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <sys/socket.h>

#include <filesystem>
#include <iterator>
#include <memory>
#include <vector>

namespace
{
long OpenDescriptors()
{
  const std::filesystem::directory_iterator fds("/proc/self/fd");
  return std::distance(std::filesystem::begin(fds), std::filesystem::end(fds));
}

void OpenStartAndClose()
{
  qarn::ViewerWindow window;
  qarn::OpenWindow(window);
  qarn::StartInteraction(window);
  ASSERT_NE(window.Display.Get(), nullptr);
  EXPECT_EQ(window.RenderWindow->GetGenericDisplayId(), window.Display.Get());
}

TEST(XConnection, EachWindowLeavesNoConnectionBehind)
{
  OpenStartAndClose(); // what the OpenGL driver keeps for the process
  const long before = OpenDescriptors();
  for (int i = 0; i < 3; ++i)
  {
    OpenStartAndClose();
  }
  EXPECT_EQ(OpenDescriptors(), before) << "each window left an X connection or file open";
}

// A connection that breaks under an open window (the server ends, or closes
// this client as xkill does; here its socket is shut down) ends the window:
// a frame then does nothing, the event loop returns false at once, with a
// mouse button held (the interactor style holding the event focus) as well
// as idle, and the process goes on: the next window works, and Xlib's error
// handlers are the ones it had before.
class BrokenConnection : public testing::TestWithParam<bool>
{
};

TEST_P(BrokenConnection, EndsTheWindowNotTheProcess)
{
  const XIOErrorHandler ioHandler = XSetIOErrorHandler(nullptr);
  XSetIOErrorHandler(ioHandler);
  const XErrorHandler errorHandler = XSetErrorHandler(nullptr);
  XSetErrorHandler(errorHandler);

  // Left unreleased, as the gateways leave a lost window, even at exit:
  // releasing it would call into the broken connection. Kept reachable, for
  // the leak checker.
  static auto* lost = new std::vector<std::unique_ptr<qarn::ViewerWindow>>;
  lost->push_back(std::make_unique<qarn::ViewerWindow>());
  qarn::ViewerWindow& window = *lost->back();
  qarn::OpenWindow(window);
  qarn::StartInteraction(window);
  if (GetParam())
  {
    window.Interactor->SetEventInformationFlipY(320, 240);
    window.Interactor->InvokeEvent(vtkCommand::LeftButtonPressEvent, nullptr);
  }
  ASSERT_FALSE(window.Display.Lost());
  shutdown(ConnectionNumber(static_cast<Display*>(window.Display.Get())), SHUT_RDWR);
  window.RenderWindow->Render();
  EXPECT_TRUE(window.Display.Lost());
  vtkNew<vtkCallbackCommand> keys;
  EXPECT_FALSE(qarn::RunEventLoop(window, keys));

  EXPECT_EQ(XSetIOErrorHandler(ioHandler), ioHandler);
  EXPECT_EQ(XSetErrorHandler(errorHandler), errorHandler);
  OpenStartAndClose();
}

INSTANTIATE_TEST_SUITE_P(XConnection, BrokenConnection, testing::Values(false, true),
  [](const testing::TestParamInfo<bool>& info) { return info.param ? "ButtonHeld" : "Idle"; });
}
