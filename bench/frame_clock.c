/* Frame clock for the benchmarks, preloaded into a viewer's host process
 * (LD_PRELOAD): appends the wall-clock time of every buffer swap, that is of
 * every frame put on the screen, to the file named by $QARN_FRAME_CLOCK, one
 * line of seconds since the epoch per frame. */
#define _GNU_SOURCE
#include <GL/glx.h>

#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

typedef void (*SwapFunction)(Display*, GLXDrawable);

/* The GL library's own glXSwapBuffers. RTLD_NEXT finds it where the GL
 * library was loaded with the program; a host that loads it later with
 * dlopen (python3-vtk9 does) keeps it out of the global scope, so it is
 * asked for in whichever of GLVND's libraries is loaded. */
static SwapFunction RealSwap(void)
{
  static SwapFunction swap;
  if (!swap)
  {
    *(void**)&swap = dlsym(RTLD_NEXT, "glXSwapBuffers");
  }
  const char* const libraries[] = { "libGLX.so.0", "libGL.so.1" };
  for (size_t i = 0; !swap && i < sizeof libraries / sizeof libraries[0]; ++i)
  {
    void* gl = dlopen(libraries[i], RTLD_LAZY | RTLD_NOLOAD);
    if (gl)
    {
      *(void**)&swap = dlsym(gl, "glXSwapBuffers");
      dlclose(gl); /* loaded before, so it stays */
    }
  }
  return swap;
}

void glXSwapBuffers(Display* display, GLXDrawable drawable)
{
  SwapFunction swap = RealSwap();
  if (!swap)
  {
    static int told;
    if (!told)
    {
      fputs("frame_clock: no glXSwapBuffers to pass the frames to; nothing is shown\n", stderr);
      told = 1;
    }
    return;
  }
  swap(display, drawable);
  const char* name = getenv("QARN_FRAME_CLOCK");
  FILE* log = name ? fopen(name, "a") : NULL;
  if (log)
  {
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    fprintf(log, "%ld.%09ld\n", (long)now.tv_sec, now.tv_nsec);
    fclose(log);
  }
}
