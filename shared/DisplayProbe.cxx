/*
 * Opens an X display by name, finds out whether it can give OpenGL windows, and asks its driver
 * for the renderer and texture limits through a small off-screen buffer. The connection stays in
 * the returned DisplayProbe, while the buffer and context are destroyed again. XRequestFailed
 * carries X errors from RecordXError to ReadDriver.
 */
#include "DisplayProbe.h"

#include <vtkRenderingOpenGLConfigure.h> // VTK_USE_X

#ifdef VTK_USE_X
#include <GL/gl.h>
#include <GL/glext.h> // GL_MAX_3D_TEXTURE_SIZE
#include <GL/glx.h>
#include <X11/Xlib.h>
#endif

namespace
{
#ifdef VTK_USE_X
// The frame buffer configurations VTK's X render window takes at the least:
// RGBA with alpha and depth, for `drawable` (GLX_WINDOW_BIT, GLX_PBUFFER_BIT).
GLXFBConfig* ChooseConfigs(Display* display, int drawable, int* count)
{
  const int attributes[] = { GLX_DRAWABLE_TYPE, drawable, GLX_RENDER_TYPE, GLX_RGBA_BIT,
    GLX_RED_SIZE, 1, GLX_GREEN_SIZE, 1, GLX_BLUE_SIZE, 1, GLX_ALPHA_SIZE, 1, GLX_DEPTH_SIZE, 1,
    None };
  *count = 0;
  // Gives null or an array that the caller has to release with XFree.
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

bool HasOpenGLWindows(Display* display)
{
  int errorBase = 0, eventBase = 0;
  if (!glXQueryExtension(display, &errorBase, &eventBase))
  {
    return false;
  }
  int count = 0;
  GLXFBConfig* configs = ChooseConfigs(display, GLX_WINDOW_BIT, &count);
  if (configs)
  {
    XFree(configs);
  }
  return count > 0;
}

// On any failure the driver fields of probe keep their defaults, which stand for unknown.
void ReadDriver(Display* display, qarn::DisplayProbe& probe)
{
  int count = 0;
  GLXFBConfig* configs = ChooseConfigs(display, GLX_PBUFFER_BIT, &count);
  if (!configs)
  {
    return;
  }
  XRequestFailed = false;
  const XErrorHandler previous = XSetErrorHandler(&RecordXError);
  const int pixels[] = { GLX_PBUFFER_WIDTH, 1, GLX_PBUFFER_HEIGHT, 1, None };
  const GLXPbuffer buffer = count > 0 ? glXCreatePbuffer(display, configs[0], pixels) : 0;
  const GLXContext context =
    buffer ? glXCreateNewContext(display, configs[0], GLX_RGBA_TYPE, nullptr, True) : nullptr;
  // X errors arrive asynchronously; this round trip brings those of the creation requests to
  // RecordXError before the flag is read.
  XSync(display, False);
  if (context && !XRequestFailed && glXMakeContextCurrent(display, buffer, buffer, context))
  {
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    probe.Renderer = renderer ? renderer : "";
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &probe.MaxTextureSize);
    glGetIntegerv(GL_MAX_3D_TEXTURE_SIZE, &probe.Max3DTextureSize);
    // Released first, because a context that is still current is not destroyed until it stops
    // being so.
    glXMakeContextCurrent(display, None, None, nullptr);
  }
  if (context)
  {
    glXDestroyContext(display, context);
  }
  if (buffer)
  {
    glXDestroyPbuffer(display, buffer);
  }
  // A second round trip, so that errors from the destroy requests still reach RecordXError and not
  // the restored handler.
  XSync(display, False);
  XSetErrorHandler(previous);
  XFree(configs);
}
#endif
}

namespace qarn
{
DisplayProbe ProbeDisplay(const char* name)
{
  DisplayProbe probe;
#ifdef VTK_USE_X
  auto* display = static_cast<Display*>(OpenXDisplay(name, &probe.Refusal));
  probe.Connection = XDisplayConnection(display);
  if (display && HasOpenGLWindows(display))
  {
    probe.HasOpenGLWindows = true;
    ReadDriver(display, probe);
  }
  if (probe.Connection.Lost())
  {
    // The server went while it was asked: it is not there.
    probe = DisplayProbe();
  }

#else
  (void)name;
  probe.HasOpenGLWindows = true;
#endif
  return probe;
}

// Looks for a part of the string, case-sensitively, so further driver details around the name do
// not matter. An empty, unknown renderer gives false.
bool IsSoftwareRenderer(const std::string& renderer)
{
  for (const char* software : { "llvmpipe", "softpipe", "swrast", "Software Rasterizer" })
  {
    if (renderer.find(software) != std::string::npos)
    {
      return true;
    }
  }
  return false;
}
}
