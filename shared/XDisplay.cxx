#include "XDisplay.h"

#include <vtkRenderingOpenGLConfigure.h> // VTK_USE_X

#include <cerrno>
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
  for (int attempt = 0; attempt < 100; ++attempt)
  {
    errno = 0;
    if (Display* display = XOpenDisplay(name))
    {
      return display;
    }
    if (errno != EAGAIN && errno != ECONNRESET && errno != EINTR)
    {
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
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
