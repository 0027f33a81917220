#include "XDisplay.h"

#include <vtkRenderingOpenGLConfigure.h> // VTK_USE_X

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#ifdef VTK_USE_X
#include <X11/Xlib.h>
#endif

namespace qarn
{
void* OpenXDisplay(const char* name)
{
#ifdef VTK_USE_X
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + std::chrono::seconds(3);
  std::chrono::milliseconds pause(5);
  while (true)
  {
    if (Display* display = XOpenDisplay(name))
    {
      return display;
    }
    if (Clock::now() + pause > deadline)
    {
      break;
    }
    std::this_thread::sleep_for(pause);
    pause = std::min(pause * 2, std::chrono::milliseconds(200));
  }
#else
  (void)name;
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
