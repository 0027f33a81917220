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

void glXSwapBuffers(Display* display, GLXDrawable drawable)
{
  static void (*swap)(Display*, GLXDrawable);
  if (!swap)
  {
    *(void**)&swap = dlsym(RTLD_NEXT, "glXSwapBuffers");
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
