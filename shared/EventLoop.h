#ifndef qarn_EventLoop_h
#define qarn_EventLoop_h

class vtkCommand;

namespace qarn
{
struct ViewerWindow;

// Registers the module's key observer for KeyPressEvent and runs the event
// loop until the window is closed; then returns true. Returns false when the
// connection to the X server broke while the window was open (the server
// ended): the loop is left at once, without Xlib's default handling, which
// exits the process. Every object on that connection must then be left
// unreleased, the window's and the scene's alike: releasing them calls into
// the broken connection. The next window, on a live display, works.
bool RunEventLoop(ViewerWindow& window, vtkCommand* keyObserver);
}

#endif
