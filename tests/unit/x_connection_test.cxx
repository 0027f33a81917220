// A viewer window's X connection: one per window, shared by the render
// window and its interactor, closed when the window objects are gone.
#include "ViewerWindow.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>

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
}
