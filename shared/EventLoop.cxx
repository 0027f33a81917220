#include "EventLoop.h"

#include "ViewerWindow.h"

#include <vtkCallbackCommand.h>
#include <vtkInteractorObserver.h>
#include <vtkRenderingOpenGLConfigure.h> // VTK_USE_X

#ifdef VTK_USE_X
#include <X11/Xlib.h>
#include <X11/keysym.h>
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

// While the event loop runs, a frame that queued input would draw over at
// once is not drawn: a backlog of keys or wheel clicks (each drawing a frame
// of its own, a slow one for a large volume) is worked through without them,
// and the close or the last key is answered as soon as the input stops. The
// frame is skipped at its start (its renderer does not draw, nothing is
// shown) when a key press, a button press (the wheel's clicks among them) or
// a client message (the close) waits in the queue, unless a snapshot key
// comes first: 'd' takes the frame as it is on the screen, which must be the
// one drawn before it. Pointer motion does not count: the window asks for
// motion hints, so at most one waits, and frames must go on during a drag.
class BacklogFrames
{
public:
  explicit BacklogFrames(qarn::ViewerWindow& window)
    : Window(window)
  {
    this->Start->SetCallback(&BacklogFrames::AtStart);
    this->Start->SetClientData(this);
    this->End->SetCallback(&BacklogFrames::AtEnd);
    this->End->SetClientData(this);
    this->StartTag = window.RenderWindow->AddObserver(vtkCommand::StartEvent, this->Start);
    this->EndTag = window.RenderWindow->AddObserver(vtkCommand::EndEvent, this->End);
  }
  ~BacklogFrames()
  {
    this->Window.RenderWindow->RemoveObserver(this->StartTag);
    this->Window.RenderWindow->RemoveObserver(this->EndTag);
    this->Window.Renderer->DrawOn();
  }
  BacklogFrames(const BacklogFrames&) = delete;
  BacklogFrames& operator=(const BacklogFrames&) = delete;

private:
  struct Scan
  {
    bool MoreInput = false;
    bool Done = false;
  };

  // Looks at each queued event in turn and takes none.
  static Bool ScanEvent(Display*, XEvent* event, XPointer data)
  {
    auto* scan = reinterpret_cast<Scan*>(data);
    if (!scan->Done)
    {
      switch (event->type)
      {
        case KeyPress:
          scan->Done = true;
          scan->MoreInput = XLookupKeysym(&event->xkey, 0) != XK_d;
          break;
        case ButtonPress:
        case ClientMessage:
          scan->Done = true;
          scan->MoreInput = true;
          break;
        default:
          break;
      }
    }
    return False;
  }

  static void AtStart(vtkObject*, unsigned long, void* clientData, void*)
  {
    auto* self = static_cast<BacklogFrames*>(clientData);
    auto* display = static_cast<Display*>(self->Window.Display.Get());
    if (!display || self->Window.Display.Lost())
    {
      return;
    }
    XEventsQueued(display, QueuedAfterReading);
    Scan scan;
    XEvent event;
    XCheckIfEvent(display, &event, &BacklogFrames::ScanEvent, reinterpret_cast<XPointer>(&scan));
    if (scan.MoreInput)
    {
      self->Window.Renderer->DrawOff();
      self->Window.RenderWindow->SetAbortRender(1);
    }
  }

  static void AtEnd(vtkObject*, unsigned long, void* clientData, void*)
  {
    static_cast<BacklogFrames*>(clientData)->Window.Renderer->DrawOn();
  }

  qarn::ViewerWindow& Window;
  vtkNew<vtkCallbackCommand> Start;
  vtkNew<vtkCallbackCommand> End;
  unsigned long StartTag = 0;
  unsigned long EndTag = 0;
};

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
#ifdef VTK_USE_X
    const BacklogFrames backlog(window);
#endif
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
