#include "EventLoop.h"

#include "ViewerWindow.h"

#include <vtkCallbackCommand.h>
#include <vtkRenderingOpenGLConfigure.h> // VTK_USE_X

#include <csetjmp>

#ifdef VTK_USE_X
#include <X11/Xlib.h>
#endif

namespace
{
#ifdef VTK_USE_X
// Where the event loop running now goes when its X connection breaks. Xlib
// calls the I/O error handler and exits the process if the handler returns,
// so the handler jumps back to RunEventLoop, past VTK's frames and Xlib's.
std::jmp_buf* LostConnectionExit = nullptr;

int LeaveEventLoop(Display*)
{
  std::longjmp(*LostConnectionExit, 1);
}

void EndLoopAtTimer(vtkObject* caller, unsigned long, void*, void*)
{
  static_cast<vtkRenderWindowInteractor*>(caller)->SetDone(true);
}

// VTK 9.1's X interactor keeps every interactor it has initialized in a list
// that each event loop runs over, and drops one only from its own loop once
// it is done: one left in a loop by the jump would stay there, and the next
// viewer's loop would wait on it for ever. So its loop runs once more, done
// at its first timer. On a broken connection Xlib returns at once from every
// further call, with no second I/O error; should one come, the jump leaves
// this loop as well.
void DropFromEventLoops(vtkRenderWindowInteractor* interactor)
{
  vtkNew<vtkCallbackCommand> endLoop;
  endLoop->SetCallback(&EndLoopAtTimer);
  endLoop->SetAbortFlagOnExecute(1);
  interactor->AddObserver(vtkCommand::TimerEvent, endLoop, 10.0);
  interactor->CreateOneShotTimer(1);
  interactor->Start();
}
#endif
}

namespace qarn
{
bool RunEventLoop(ViewerWindow& window, vtkCommand* keyObserver)
{
  window.Interactor->AddObserver(vtkCommand::KeyPressEvent, keyObserver, 0.0);
#ifdef VTK_USE_X
  std::jmp_buf exit;
  LostConnectionExit = &exit;
  const XIOErrorHandler previous = XSetIOErrorHandler(&LeaveEventLoop);
  volatile bool lost = false;
  if (setjmp(exit) == 0)
  {
    window.Interactor->Start();
  }
  else
  {
    lost = true;
    if (setjmp(exit) == 0)
    {
      DropFromEventLoops(window.Interactor);
    }
  }
  XSetIOErrorHandler(previous);
  LostConnectionExit = nullptr;
  return !lost;
#else
  window.Interactor->Start();
  return true;
#endif
}
}
