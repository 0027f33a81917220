// A snapshot that cannot be written: the reason comes back and the window
// goes on working. (The host's warning is checked end to end, in Octave.)
#include "Frames.h"
#include "Snapshot.h"
#include "ViewerWindow.h"
#include "VolumeScene.h"
#include "Volumes.h"

#include <vtkCallbackCommand.h>
#include <vtkImageData.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
using namespace qarn::test;
namespace fs = std::filesystem;

class SnapshotFailure : public testing::Test
{
protected:
  SnapshotFailure() { StartWindow(this->Scene.Window); }

  // The names in the current folder, sorted.
  static std::vector<std::string> FolderContents()
  {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(fs::current_path()))
    {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  vtkSmartPointer<vtkImageData> Image = NewCubeVolume();
  qarn::mip::MipScene Scene{ this->Image, qarn::RayCaster::FixedPoint };
};

TEST_F(SnapshotFailure, GivesTheReasonAndLeavesTheWindowWorking)
{
  // A folder in the file's place refuses the write, whoever runs the test.
  fs::create_directory("qarn.tif");
  const auto before = PixelAt(this->Scene.Window.RenderWindow, 320, 240);
  EXPECT_EQ(qarn::TryWriteSnapshot(this->Scene.Window.RenderWindow), "Is a directory");
  EXPECT_TRUE(fs::is_directory("qarn.tif")) << "the folder in the way was replaced";
  EXPECT_EQ(FolderContents(), std::vector<std::string>{ "qarn.tif" })
    << "the failed snapshot left a file behind";
  EXPECT_EQ(PixelAt(this->Scene.Window.RenderWindow, 320, 240), before);

  // The window renders again, and the next snapshot, with the way clear, works.
  this->Scene.Window.RenderWindow->Render();
  EXPECT_EQ(PixelAt(this->Scene.Window.RenderWindow, 320, 240), before);
  fs::remove("qarn.tif");
  EXPECT_EQ(qarn::TryWriteSnapshot(this->Scene.Window.RenderWindow), "");
  const auto snapshot = ReadTiff("qarn.tif");
  ASSERT_NE(snapshot, nullptr);
  EXPECT_EQ(RgbAt(snapshot, 320, 240), before);
}

// The 'd' command reports a failure to whoever observes the window (the
// gateways raise the host's warning from it) once per failed snapshot, and
// not for one that was written.
TEST_F(SnapshotFailure, WriteSnapshotFiresOneEventPerFailure)
{
  std::vector<std::string> messages;
  vtkNew<vtkCallbackCommand> observer;
  observer->SetClientData(&messages);
  observer->SetCallback(
    [](vtkObject*, unsigned long, void* clientData, void* callData) {
      static_cast<std::vector<std::string>*>(clientData)->push_back(static_cast<char*>(callData));
    });
  this->Scene.Window.RenderWindow->AddObserver(qarn::SnapshotFailedEvent, observer);

  fs::create_directory("qarn.tif");
  qarn::WriteSnapshot(this->Scene.Window.RenderWindow);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0],
    "could not write the snapshot \"qarn.tif\" in the folder \"" + fs::current_path().string() +
      "\": Is a directory.");

  fs::remove("qarn.tif");
  qarn::WriteSnapshot(this->Scene.Window.RenderWindow);
  EXPECT_EQ(messages.size(), 1u);
  EXPECT_TRUE(fs::is_regular_file("qarn.tif"));
}

// A current folder deleted under the window: the message names the folder it
// was, and that it is gone.
TEST_F(SnapshotFailure, NamesACurrentFolderThatWasDeleted)
{
  std::vector<std::string> messages;
  vtkNew<vtkCallbackCommand> observer;
  observer->SetClientData(&messages);
  observer->SetCallback(
    [](vtkObject*, unsigned long, void* clientData, void* callData) {
      static_cast<std::vector<std::string>*>(clientData)->push_back(static_cast<char*>(callData));
    });
  this->Scene.Window.RenderWindow->AddObserver(qarn::SnapshotFailedEvent, observer);

  const fs::path scratch = fs::current_path();
  const fs::path gone = scratch / "gone";
  fs::create_directory(gone);
  fs::current_path(gone);
  fs::remove(gone);
  qarn::WriteSnapshot(this->Scene.Window.RenderWindow);
  fs::current_path(scratch);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0],
    "could not write the snapshot \"qarn.tif\" in the folder \"" + gone.string() +
      "\", which no longer exists: No such file or directory.");
}
}
