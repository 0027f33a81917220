#ifndef qarn_DisplayProbe_h
#define qarn_DisplayProbe_h

#include "XDisplay.h"

#include <string>

namespace qarn
{
// What a display offers a viewer's window, read once a call, over the
// connection that the window then takes.
struct DisplayProbe
{
  // Open when the display answered.
  XDisplayConnection Connection{ nullptr };
  // Else the server's reason when it refused the connection ("Maximum
  // number of clients reached"), "" when there was no answer.
  std::string Refusal;
  // OpenGL windows as VTK's render window asks for them (GLX, and a frame
  // buffer configuration with RGBA, alpha and depth). Without them VTK 9.1
  // aborts the process when the window opens.
  bool HasOpenGLWindows = false;
  // Of the display's OpenGL driver, read in a throwaway context on a 1 by 1
  // pixel buffer: GL_RENDERER, "" when no context could be made, and the
  // largest 2-D and 3-D textures, 0 when unknown.
  std::string Renderer;
  int MaxTextureSize = 0;
  int Max3DTextureSize = 0;
};

// Probes the X display `name`. Where VTK does not draw through X, there is no
// connection to hold and no driver to ask: OpenGL windows are taken as given
// and the renderer is unknown.
DisplayProbe ProbeDisplay(const char* name);

// The renderer string names a software rasterizer (Mesa's llvmpipe, softpipe,
// swrast), on which OpenGL runs on the CPU.
bool IsSoftwareRenderer(const std::string& renderer);
}

#endif
