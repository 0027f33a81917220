#include "ViewerWindow.h"

#include <vtkCommand.h>
#include <vtkErrorCode.h>
#include <vtkTIFFWriter.h>
#include <vtkWindowToImageFilter.h>

#include <mex.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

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

void RunEventLoop(ViewerWindow& window, vtkCommand* keyObserver)
{
  window.Interactor->AddObserver(vtkCommand::KeyPressEvent, keyObserver, 0.0);
  window.Interactor->Start();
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
    const std::string folder = std::filesystem::current_path(ignored).string();
    mexWarnMsgIdAndTxt("qarn:snapshotFailed",
      "could not write the snapshot \"qarn.tif\" in the folder \"%s\": %s.", folder.c_str(),
      reason.c_str());
  }
}
}
