#include "ViewerWindow.h"

#include <vtkCallbackCommand.h>
#include <vtkErrorCode.h>
#include <vtkRenderingOpenGLConfigure.h> // VTK_USE_X
#include <vtkTIFFWriter.h>
#include <vtkWindowToImageFilter.h>

#include <cerrno>
#include <csetjmp>
#include <cstring>
#include <filesystem>

#ifdef VTK_USE_X
#include <X11/Xlib.h>
#endif

namespace
{
// Takes the writer's error events, so that a failed snapshot is reported once,
// by WriteSnapshot, and keeps errno as the first error left it: the cause.
class WriteErrorObserver : public vtkCommand
{
public:
  static WriteErrorObserver* New() { return new WriteErrorObserver; }

  void Execute(vtkObject*, unsigned long, void*) override
  {
    if (!this->Failed)
    {
      this->Failed = true;
      this->Errno = errno;
    }
  }

  bool Failed = false;
  int Errno = 0;
};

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
ViewerWindow::ViewerWindow()
{
  if (this->Display.Get())
  {
    this->RenderWindow->SetDisplayId(this->Display.Get());
  }
  this->RenderWindow->AddRenderer(this->Renderer);
  this->Interactor->SetRenderWindow(this->RenderWindow);
}

void OpenWindow(ViewerWindow& window)
{
  window.Renderer->SetBackground(0.1, 0.1, 0.2);
  window.RenderWindow->SetSize(640, 480);
  // VTK 9.1 caches what the renderer's aspect ratio was computed from but
  // leaves that cache uninitialized: a renderer made where an earlier one lay
  // can find it matching and keep its initial ratio 1, with which the
  // fixed-point ray caster casts its rays, stretching the picture. With the
  // window's own ratio set first, a match and a recomputation both give it.
  window.Renderer->SetAspect(640.0 / 480.0, 1.0);
  window.RenderWindow->Render();
}

void StartInteraction(ViewerWindow& window)
{
  window.Interactor->Initialize();
  window.RenderWindow->Render();
  Inject(window.Interactor, 't');
}

void Inject(vtkRenderWindowInteractor* interactor, char c)
{
  interactor->SetKeyCode(c);
  interactor->InvokeEvent(vtkCommand::CharEvent, nullptr);
}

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

char KeyOf(vtkRenderWindowInteractor* interactor)
{
  const char* keySym = interactor->GetKeySym();
  return keySym ? keySym[0] : '\0';
}

std::string TryWriteSnapshot(vtkRenderWindow* renderWindow)
{
  vtkNew<vtkWindowToImageFilter> capture;
  capture->SetInput(renderWindow);
  // Take the frame as it is on the screen: the command must not render.
  capture->ShouldRerenderOff();
  capture->Update();

  vtkNew<vtkTIFFWriter> writer;
  writer->SetInputConnection(capture->GetOutputPort());
  writer->SetFileName("qarn.tif");
  vtkNew<WriteErrorObserver> errors;
  writer->AddObserver(vtkCommand::ErrorEvent, errors);
  errno = 0;
  writer->Write();
  if (!errors->Failed && writer->GetErrorCode() == vtkErrorCode::NoError)
  {
    return "";
  }
  const int cause = errors->Failed ? errors->Errno : errno;
  return cause ? std::strerror(cause) : vtkErrorCode::GetStringFromErrorCode(writer->GetErrorCode());
}

void WriteSnapshot(vtkRenderWindow* renderWindow)
{
  const std::string reason = TryWriteSnapshot(renderWindow);
  if (!reason.empty())
  {
    std::error_code ignored;
    const std::string message = "could not write the snapshot \"qarn.tif\" in the folder \"" +
      std::filesystem::current_path(ignored).string() + "\": " + reason + ".";
    renderWindow->InvokeEvent(SnapshotFailedEvent, const_cast<char*>(message.c_str()));
  }
}
}
