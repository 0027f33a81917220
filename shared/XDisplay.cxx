#include "XDisplay.h"

#include <vtkRenderingOpenGLConfigure.h> // VTK_USE_X

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#ifdef VTK_USE_X
#include <X11/Xlib.h>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace
{
#ifdef VTK_USE_X
// XOpenDisplay, with the standard error sent to a pipe meanwhile: when the
// server refuses the connection, libxcb writes the server's reason there
// itself. Returns the display, or null and the reason ("" when the server
// gave none, as when there is no server).
Display* OpenCapturingRefusal(const char* name, std::string& refusal)
{
  refusal.clear();
  int pipeEnds[2];
  if (pipe2(pipeEnds, O_NONBLOCK | O_CLOEXEC) != 0)
  {
    return XOpenDisplay(name);
  }
  const int standardError = dup(STDERR_FILENO);
  if (standardError < 0)
  {
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    return XOpenDisplay(name);
  }
  dup2(pipeEnds[1], STDERR_FILENO);
  Display* display = XOpenDisplay(name);
  dup2(standardError, STDERR_FILENO);
  close(standardError);
  close(pipeEnds[1]);
  char text[512];
  ssize_t n = 0;
  while ((n = read(pipeEnds[0], text, sizeof text)) > 0)
  {
    refusal.append(text, static_cast<std::size_t>(n));
  }
  close(pipeEnds[0]);
  if (display && !refusal.empty())
  {
    // Not libxcb's: someone else's line, written meanwhile.
    [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, refusal.data(), refusal.size());
    refusal.clear();
  }
  while (!refusal.empty() && (refusal.back() == '\n' || refusal.back() == '\r' ||
                               refusal.back() == ' ' || refusal.back() == '\0'))
  {
    refusal.pop_back();
  }
  return display;
}
#endif
}

namespace qarn
{
void* OpenXDisplay(const char* name, std::string* refusal)
{
#ifdef VTK_USE_X
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + std::chrono::seconds(3);
  std::chrono::milliseconds pause(5);
  std::string reason;
  while (true)
  {
    if (Display* display = OpenCapturingRefusal(name, reason))
    {
      return display;
    }
    if (!reason.empty() || Clock::now() + pause > deadline)
    {
      break;
    }
    std::this_thread::sleep_for(pause);
    pause = std::min(pause * 2, std::chrono::milliseconds(200));
  }
  if (refusal)
  {
    *refusal = reason;
  }
#else
  (void)name;
  (void)refusal;
#endif
  return nullptr;
}

XDisplayConnection::XDisplayConnection()
  : Display(OpenXDisplay(std::getenv("DISPLAY")))
{
}

XDisplayConnection::XDisplayConnection(void* display)
  : Display(display)
{
}

XDisplayConnection::XDisplayConnection(XDisplayConnection&& other) noexcept
  : Display(other.Display)
{
  other.Display = nullptr;
}

XDisplayConnection& XDisplayConnection::operator=(XDisplayConnection&& other) noexcept
{
  if (this != &other)
  {
    XDisplayConnection closing(this->Display);
    this->Display = other.Display;
    other.Display = nullptr;
  }
  return *this;
}

XDisplayConnection::~XDisplayConnection()
{
#ifdef VTK_USE_X
  if (this->Display)
  {
    XCloseDisplay(static_cast<::Display*>(this->Display));
  }
#endif
}
}
