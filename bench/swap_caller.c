/* A library that puts frames on the screen through the GL library it links,
 * for dlopen_swap. */
#include <GL/glx.h>

void SwapOnce(Display* display)
{
  glXSwapBuffers(display, 0);
}
