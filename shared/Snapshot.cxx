#include "Snapshot.h"

#include <vtkErrorCode.h>
#include <vtkNew.h>
#include <vtkRenderWindow.h>
#include <vtkTIFFWriter.h>
#include <vtkWindowToImageFilter.h>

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
