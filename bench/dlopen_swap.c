/* dlopen_swap LIBRARY: loads LIBRARY (swap_caller) with dlopen, keeping the
 * GL library it links out of the global scope as python3-vtk9 does with
 * VTK's, and swaps buffers once through it. This program links no GL itself,
 * so a preloaded frame clock cannot find the GL library by RTLD_NEXT. */
#include <X11/Xlib.h>

#include <dlfcn.h>
#include <stdio.h>

static int IgnoreError(Display* display, XErrorEvent* error)
{
  (void)display;
  (void)error;
  return 0;
}

int main(int argc, char* argv[])
{
  if (argc != 2)
  {
    fputs("usage: dlopen_swap LIBRARY\n", stderr);
    return 2;
  }
  Display* display = XOpenDisplay(NULL);
  if (!display)
  {
    fputs("dlopen_swap: no X display\n", stderr);
    return 2;
  }
  /* The GL library refuses drawable 0 with an X error: the call got there. */
  XSetErrorHandler(IgnoreError);
  void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
  if (!library)
  {
    fprintf(stderr, "dlopen_swap: %s\n", dlerror());
    return 2;
  }
  void (*swapOnce)(Display*);
  *(void**)&swapOnce = dlsym(library, "SwapOnce");
  if (!swapOnce)
  {
    fprintf(stderr, "dlopen_swap: %s\n", dlerror());
    return 2;
  }
  swapOnce(display);
  XSync(display, False);
  XCloseDisplay(display);
  puts("swapped");
  return 0;
}
