#include "Snapshot.h"

#include <vtkErrorCode.h>
#include <vtkNew.h>
#include <vtkRenderWindow.h>
#include <vtkTIFFWriter.h>
#include <vtkWindowToImageFilter.h>
#include <vtk_tiff.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace
{
namespace fs = std::filesystem;

const char* const SnapshotName = "qarn.tif";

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

// libtiff prints its own errors ("TIFFOpen: qarn.tif: Is a directory.")
// unless its handlers are taken away; the snapshot reports them itself.
class QuietTiff
{
public:
  QuietTiff()
    : Errors(TIFFSetErrorHandler(nullptr))
    , Warnings(TIFFSetWarningHandler(nullptr))
  {
  }
  ~QuietTiff()
  {
    TIFFSetErrorHandler(this->Errors);
    TIFFSetWarningHandler(this->Warnings);
  }
  QuietTiff(const QuietTiff&) = delete;
  QuietTiff& operator=(const QuietTiff&) = delete;

private:
  const TIFFErrorHandler Errors;
  const TIFFErrorHandler Warnings;
};

// A new, empty file in the current folder, beside the snapshot, made here:
// never one that was there, nor one that a symlink points to. Returns its
// name, or "" with errno set.
std::string NewScratchFile()
{
  const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  for (int attempt = 0; attempt < 100; ++attempt)
  {
    const std::string name = std::string(".") + SnapshotName + "." + std::to_string(stamp) + "-" +
      std::to_string(attempt) + ".tmp";
    if (std::FILE* file = std::fopen(name.c_str(), "wbx"))
    {
      std::fclose(file);
      return name;
    }
    if (errno != EEXIST)
    {
      return "";
    }
  }
  return "";
}

// Where the snapshot goes: "the folder \"/home/ann\"", and for a current
// folder that was deleted, which has no path any more, the one it had where
// the system still tells it.
std::string FolderText()
{
  std::error_code error;
  const fs::path folder = fs::current_path(error);
  if (!error)
  {
    return "the folder \"" + folder.string() + "\"";
  }
  std::string former = fs::read_symlink("/proc/self/cwd", error).string();
  const std::string deleted = " (deleted)";
  if (former.size() > deleted.size() &&
    former.compare(former.size() - deleted.size(), deleted.size(), deleted) == 0)
  {
    former.resize(former.size() - deleted.size());
  }
  return error ? std::string("the current folder, which no longer exists")
               : "the folder \"" + former + "\", which no longer exists";
}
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

  // Written whole to a file of its own, then put in place of any earlier
  // snapshot in one step (a rename): a snapshot that fails (a full disk)
  // leaves the earlier one as it was, and a symlink named qarn.tif is
  // replaced, not followed to overwrite what it points to.
  errno = 0;
  const std::string scratch = NewScratchFile();
  if (scratch.empty())
  {
    return std::strerror(errno);
  }
  vtkNew<vtkTIFFWriter> writer;
  writer->SetInputConnection(capture->GetOutputPort());
  writer->SetFileName(scratch.c_str());
  vtkNew<WriteErrorObserver> errors;
  writer->AddObserver(vtkCommand::ErrorEvent, errors);
  {
    const QuietTiff quiet;
    errno = 0;
    writer->Write();
  }
  std::error_code error;
  if (errors->Failed || writer->GetErrorCode() != vtkErrorCode::NoError)
  {
    const int cause = errors->Failed ? errors->Errno : errno;
    fs::remove(scratch, error);
    return cause ? std::strerror(cause)
                 : vtkErrorCode::GetStringFromErrorCode(writer->GetErrorCode());
  }
  fs::rename(scratch, SnapshotName, error);
  if (error)
  {
    std::error_code ignored;
    fs::remove(scratch, ignored);
    return error.message();
  }
  return "";
}

void WriteSnapshot(vtkRenderWindow* renderWindow)
{
  const std::string reason = TryWriteSnapshot(renderWindow);
  if (!reason.empty())
  {
    const std::string message = std::string("could not write the snapshot \"") + SnapshotName +
      "\" in " + FolderText() + ": " + reason + ".";
    renderWindow->InvokeEvent(SnapshotFailedEvent, const_cast<char*>(message.c_str()));
  }
}
}
