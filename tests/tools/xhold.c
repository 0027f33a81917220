/* xhold FREE [close]: takes every client slot of the X server named by
 * DISPLAY but FREE of them, prints "holding N" once it holds them, and keeps
 * them until it is killed. With "close", one of the connections it holds
 * watches for a viewer window and closes it, as its close button does, once
 * the window takes WM_DELETE_WINDOW. The server's refusal of the connection
 * that does not fit is printed by libxcb on the standard error. */
#include <X11/Xlib.h>
#include <xcb/xcb.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

enum
{
  MostSlots = 4096
};

/* A top-level viewer window that takes WM_DELETE_WINDOW, or None. */
static Window FindClosableViewer(Display* display, Atom deleteWindow)
{
  Window root, parent, *children = NULL;
  unsigned int n = 0;
  Window found = None;
  if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &n))
  {
    return None;
  }
  for (unsigned int i = 0; i < n && found == None; ++i)
  {
    char* name = NULL;
    if (XFetchName(display, children[i], &name) && name && strncmp(name, "qarn_", 5) == 0)
    {
      Atom* protocols = NULL;
      int count = 0;
      if (XGetWMProtocols(display, children[i], &protocols, &count))
      {
        for (int p = 0; p < count; ++p)
        {
          if (protocols[p] == deleteWindow)
          {
            found = children[i];
          }
        }
        XFree(protocols);
      }
    }
    if (name)
    {
      XFree(name);
    }
  }
  if (children)
  {
    XFree(children);
  }
  return found;
}

static void CloseViewerWhenItShows(Display* display)
{
  const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
  const Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
  Window window = None;
  while ((window = FindClosableViewer(display, deleteWindow)) == None)
  {
    usleep(50000);
  }
  XEvent event;
  memset(&event, 0, sizeof event);
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = protocols;
  event.xclient.format = 32;
  event.xclient.data.l[0] = (long)deleteWindow;
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window, False, NoEventMask, &event);
  XSync(display, False);
}

int main(int argc, char** argv)
{
  if (argc < 2 || argc > 3 || (argc == 3 && strcmp(argv[2], "close") != 0))
  {
    fprintf(stderr, "usage: xhold <free slots> [close]\n");
    return 2;
  }
  const int free_slots = atoi(argv[1]);
  Display* watcher = NULL;
  if (argc == 3 && !(watcher = XOpenDisplay(NULL)))
  {
    fprintf(stderr, "xhold: cannot open the display\n");
    return 1;
  }
  static xcb_connection_t* held[MostSlots];
  int n = 0;
  while (n < MostSlots)
  {
    xcb_connection_t* connection = xcb_connect(NULL, NULL);
    if (xcb_connection_has_error(connection))
    {
      xcb_disconnect(connection);
      break;
    }
    held[n++] = connection;
  }
  if (n == MostSlots)
  {
    fprintf(stderr, "xhold: the server took %d connections\n", n);
    return 1;
  }
  for (int i = 0; i < free_slots && n > 0; ++i)
  {
    xcb_disconnect(held[--n]);
  }
  printf("holding %d\n", n + (watcher ? 1 : 0));
  fflush(stdout);
  if (watcher)
  {
    CloseViewerWhenItShows(watcher);
  }
  pause();
  return 0;
}
