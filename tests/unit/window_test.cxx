// The maximum-intensity viewer's key observer and the snapshot command on a
// real render window, driven by key-press events as the interactor fires
// them while its event loop runs, on each of the viewer's ray casters.
#include "RayCastViewers.h"

#include <vtkCamera.h>
#include <vtkCommand.h>
#include <vtkImageData.h>
#include <vtkNew.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace
{
using namespace qarn::test;
namespace fs = std::filesystem;

// qarn_mip's scene on the cube, started as a viewer call starts it, with the
// key observer registered but no event loop.
class MipKeyObserver : public testing::TestWithParam<qarn::RayCaster>
{
protected:
  MipKeyObserver() { this->Scene.Window.RenderWindow->WaitForCompletion(); }

  void Press(const char* keySym) { this->Viewer.Press(keySym); }

  std::vector<fs::path> FolderContents() const
  {
    return { fs::directory_iterator(fs::current_path()), fs::directory_iterator() };
  }

  MipViewer Viewer{ NewCubeVolume(), GetParam() };
  qarn::mip::MipScene& Scene = this->Viewer.Scene;
};

TEST_P(MipKeyObserver, DWritesTheWindowAsTiffWithBackgroundCorners)
{
  this->Press("d");
  const auto snapshot = ReadTiff("qarn.tif");
  ASSERT_NE(snapshot, nullptr) << "'d' wrote no qarn.tif in the current folder";
  int* size = snapshot->GetDimensions();
  EXPECT_EQ(size[0], 640);
  EXPECT_EQ(size[1], 480);
  for (auto [x, y] : { std::pair{ 0, 0 }, { 639, 0 }, { 0, 479 }, { 639, 479 } })
  {
    EXPECT_EQ(RgbAt(snapshot, x, y), Background) << "corner " << x << "," << y;
  }
  // The projection itself is in the picture, not just a cleared window.
  EXPECT_GT(RgbAt(snapshot, 320, 240)[0], 200);
}

TEST_P(MipKeyObserver, SecondSnapshotReplacesTheFirstAtTheWindowsNewSize)
{
  this->Press("d");
  ASSERT_NE(ReadTiff("qarn.tif"), nullptr);
  // As when the user drags the window's border: new size, then a render.
  this->Scene.Window.RenderWindow->SetSize(400, 300);
  this->Scene.Window.RenderWindow->Render();
  this->Press("d");
  const auto snapshot = ReadTiff("qarn.tif");
  ASSERT_NE(snapshot, nullptr);
  int* size = snapshot->GetDimensions();
  EXPECT_EQ(size[0], 400);
  EXPECT_EQ(size[1], 300);
  EXPECT_EQ(RgbAt(snapshot, 399, 299), Background);
  EXPECT_EQ(this->FolderContents(), std::vector<fs::path>{ fs::current_path() / "qarn.tif" })
    << "a snapshot must replace qarn.tif, not add files";
}

TEST_P(MipKeyObserver, OnlyAKeySymbolStartingWithLowerCaseDTakesASnapshot)
{
  // Only the first character counts, case-sensitively: X's "dollar" starts with 'd'.
  const struct
  {
    const char* KeySym;
    bool Writes;
  } cases[] = { { "D", false }, { "Delete", false }, { "e", false }, { "t", false }, { "q", false },
    { "Escape", false }, { "space", false }, { "1", false }, { "", false }, { "dollar", true } };
  for (const auto& c : cases)
  {
    this->Press(c.KeySym);
    EXPECT_EQ(fs::exists("qarn.tif"), c.Writes) << "key symbol \"" << c.KeySym << "\"";
    fs::remove("qarn.tif");
  }
}

TEST_P(MipKeyObserver, KeyPressWithoutKeySymbolDoesNothing)
{
  this->Press(nullptr);
  EXPECT_TRUE(this->FolderContents().empty());
  // The observer is still in working order afterwards.
  this->Press("d");
  EXPECT_TRUE(fs::exists("qarn.tif"));
}

TEST_P(MipKeyObserver, RendersNothing)
{
  const RenderCounter renders({ this->Scene.Window.RenderWindow, this->Scene.Window.Renderer },
    { vtkCommand::StartEvent, vtkCommand::RenderEvent });
  for (const char* keySym : { "d", "D", "x", "d" })
  {
    this->Press(keySym);
  }
  EXPECT_EQ(renders.Count(), 0);
  EXPECT_TRUE(fs::exists("qarn.tif"));
  // The counter does count a render.
  this->Scene.Window.RenderWindow->Render();
  EXPECT_GT(renders.Count(), 0);
}

TEST_P(MipKeyObserver, SnapshotLeavesTheViewAsItWas)
{
  const auto before = PixelAt(this->Scene.Window.RenderWindow, 320, 240);
  const auto mtime = this->Scene.Window.Renderer->GetActiveCamera()->GetMTime();
  this->Press("d");
  EXPECT_EQ(this->Scene.Window.Renderer->GetActiveCamera()->GetMTime(), mtime);
  EXPECT_EQ(PixelAt(this->Scene.Window.RenderWindow, 320, 240), before);
  const auto snapshot = ReadTiff("qarn.tif");
  ASSERT_NE(snapshot, nullptr);
  EXPECT_EQ(RgbAt(snapshot, 320, 240), before);
}

INSTANTIATE_TEST_SUITE_P(MipCasters, MipKeyObserver, testing::ValuesIn(MipCasters),
  [](const testing::TestParamInfo<qarn::RayCaster>& info) { return NameOf(info.param); });
}
