#include "XDisplay.h"

#include <vtkRenderingOpenGLConfigure.h> // VTK_USE_X

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#ifdef VTK_USE_X
#include <GL/gl.h>
#include <GL/glx.h>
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

#ifdef VTK_USE_X
namespace
{
// The frame buffer configurations VTK's X render window takes at the least:
// RGBA with alpha and depth, for `drawable` (GLX_WINDOW_BIT, GLX_PBUFFER_BIT).
GLXFBConfig* ChooseConfigs(Display* display, int drawable, int* count)
{
  const int attributes[] = { GLX_DRAWABLE_TYPE, drawable, GLX_RENDER_TYPE, GLX_RGBA_BIT,
    GLX_RED_SIZE, 1, GLX_GREEN_SIZE, 1, GLX_BLUE_SIZE, 1, GLX_ALPHA_SIZE, 1, GLX_DEPTH_SIZE, 1,
    None };
  *count = 0;
  return glXChooseFBConfig(display, DefaultScreen(display), attributes, count);
}

// X protocol errors of the GLX requests below end up here instead of in
// Xlib's default handler, which exits the process.
bool XRequestFailed = false;
int RecordXError(Display*, XErrorEvent*)
{
  XRequestFailed = true;
  return 0;
}
}
#endif

bool HasOpenGLWindows(void* display)
{
#ifdef VTK_USE_X
  auto* x = static_cast<Display*>(display);
  int errorBase = 0, eventBase = 0;
  if (!x || !glXQueryExtension(x, &errorBase, &eventBase))
  {
    return false;
  }
  int count = 0;
  GLXFBConfig* configs = ChooseConfigs(x, GLX_WINDOW_BIT, &count);
  if (configs)
  {
    XFree(configs);
  }
  return count > 0;
#else
  return display != nullptr;
#endif
}

int MaxTextureSize(void* display)
{
  GLint size = 0;
#ifdef VTK_USE_X
  auto* x = static_cast<Display*>(display);
  int count = 0;
  GLXFBConfig* configs = ChooseConfigs(x, GLX_PBUFFER_BIT, &count);
  if (!configs)
  {
    return 0;
  }
  XRequestFailed = false;
  const XErrorHandler previous = XSetErrorHandler(&RecordXError);
  const int pixels[] = { GLX_PBUFFER_WIDTH, 1, GLX_PBUFFER_HEIGHT, 1, None };
  const GLXPbuffer buffer = count > 0 ? glXCreatePbuffer(x, configs[0], pixels) : 0;
  const GLXContext context =
    buffer ? glXCreateNewContext(x, configs[0], GLX_RGBA_TYPE, nullptr, True) : nullptr;
  XSync(x, False);
  if (context && !XRequestFailed && glXMakeContextCurrent(x, buffer, buffer, context))
  {
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    glXMakeContextCurrent(x, None, None, nullptr);
  }
  if (context)
  {
    glXDestroyContext(x, context);
  }
  if (buffer)
  {
    glXDestroyPbuffer(x, buffer);
  }
  XSync(x, False);
  XSetErrorHandler(previous);
  XFree(configs);
#else
  (void)display;
#endif
  return size;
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
