#ifndef qarn_EventLoop_h
#define qarn_EventLoop_h

class vtkCommand;

namespace qarn
{
struct ViewerWindow;

// Registers the module's key observer for KeyPressEvent and runs the event
// loop until the window is closed; then returns true. Returns false when the
// connection to the X server broke while the window was open (the server
// ended, or killed this client), during the start-up sequence or in the
// loop, whatever VTK was doing then: the loop is not started or ends after
// the event it was handling. Every object on that connection must then be
// left unreleased, the window's and the scene's alike: releasing them calls
// into the broken connection. The next window, on a live display, works.
bool RunEventLoop(ViewerWindow& window, vtkCommand* keyObserver);
}

#endif
