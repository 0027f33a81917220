/* xclose <window-id>: asks a window to close as its close button does, with a
 * WM_PROTOCOLS / WM_DELETE_WINDOW client message, and exits at once. */
#include <X11/Xlib.h>

#include <stdio.h>
#include <stdlib.h>

int main(int argc, char** argv)
{
  if (argc != 2)
  {
    fprintf(stderr, "usage: xclose <window-id>\n");
    return 2;
  }
  Display* display = XOpenDisplay(NULL);
  if (!display)
  {
    fprintf(stderr, "xclose: cannot open the display\n");
    return 1;
  }
  const Window window = (Window)strtoul(argv[1], NULL, 0);
  XEvent event = { 0 };
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = (long)XInternAtom(display, "WM_DELETE_WINDOW", False);
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window, False, NoEventMask, &event);
  XSync(display, False);
  XCloseDisplay(display);
  return 0;
}
