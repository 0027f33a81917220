#include "EventLoop.h"

#include "ViewerWindow.h"

#include <vtkCallbackCommand.h>
#include <vtkInteractorObserver.h>
#include <vtkRenderingOpenGLConfigure.h> // VTK_USE_X

#ifdef VTK_USE_X
#include <X11/Xlib.h>
#endif

namespace
{
#ifdef VTK_USE_X
void EndLoopAtTimer(vtkObject* caller, unsigned long, void*, void*)
{
  static_cast<vtkRenderWindowInteractor*>(caller)->SetDone(true);
}

// VTK 9.1's X interactor keeps every interactor it has initialized in a list
// that each event loop runs over, and drops one only from its own loop once
// it is done: one left there would be waited on by the next viewer's loop for
// ever. An interactor whose connection broke before its loop ran is dropped
// by a loop that ends at its first timer. Nothing else can happen in it: the
// events queued on the connection are thrown away first, on a broken
// connection no more come, the timer goes to this observer alone (an
// interactor style holding the focus during a drag would take it), and no
// frame is drawn (ViewerWindow).
void DropFromEventLoops(vtkRenderWindowInteractor* interactor, void* display)
{
  auto* connection = static_cast<Display*>(display);
  XEvent event;
  while (XPending(connection) > 0)
  {
    XNextEvent(connection, &event);
  }
  if (vtkInteractorObserver* style = interactor->GetInteractorStyle())
  {
    style->ReleaseFocus(); // whoever holds it
  }
  interactor->Enable(); // timers fire on an enabled interactor only
  vtkNew<vtkCallbackCommand> endLoop;
  endLoop->SetCallback(&EndLoopAtTimer);
  endLoop->SetAbortFlagOnExecute(1);
  interactor->AddObserver(vtkCommand::TimerEvent, endLoop, 10.0);
  interactor->CreateOneShotTimer(1);
  interactor->Start();
}

// What a lost window leaves: it is out of VTK's event loops, and its OpenGL
// context is no longer current, so that the next window's context does not
// flush it into the broken connection when it takes its place.
void LeaveLostWindow(qarn::ViewerWindow& window, bool loopRan)
{
  if (!loopRan && window.Interactor->GetInitialized())
  {
    DropFromEventLoops(window.Interactor, window.Display.Get());
  }
  window.RenderWindow->ReleaseCurrent();
  window.Display.Abandon();
}
#endif
}

namespace qarn
{
bool RunEventLoop(ViewerWindow& window, vtkCommand* keyObserver)
{
  window.Interactor->AddObserver(vtkCommand::KeyPressEvent, keyObserver, 0.0);
  const bool lostBefore = window.Display.Lost();
  if (!lostBefore)
  {
    window.Interactor->Start();
  }
#ifdef VTK_USE_X
  if (window.Display.Lost())
  {
    LeaveLostWindow(window, !lostBefore);
    return false;
  }
#endif
  return true;
}
}
