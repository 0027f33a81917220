// The plane viewers' scene and key observer on a real window (needs an X
// display). Keys are fired as the interactor fires them, by key symbol, with
// no event loop; picks are made with the planes' shared picker.
#include "Frames.h"
#include "Keys.h"
#include "PlaneKeyCallback.h"
#include "PlaneScene.h"
#include "PointMatrix.h"
#include "Volumes.h"

#include <vtkCallbackCommand.h>
#include <vtkCamera.h>
#include <vtkImageData.h>
#include <vtkLookupTable.h>
#include <vtkMath.h>
#include <vtkPropCollection.h>
#include <vtkSmartPointer.h>
#include <vtkUnsignedCharArray.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace
{
using qarn::planes::PlaneScene;

// A uint16 volume with values 0 to 1999 in voxel order, spacing (1, 1, s).
vtkSmartPointer<vtkImageData> NewRampVolume(int d0, int d1, int d2, double s)
{
  auto image = qarn::test::NewVolume({ d0, d1, d2 }, VTK_UNSIGNED_SHORT,
    [=](int x, int y, int z) { return (x + d0 * (y + d1 * z)) % 2000; });
  image->SetSpacing(1, 1, s);
  return image;
}

// A started plane viewer with its key observer registered, as the gateway
// leaves it when the event loop begins.
struct Viewer
{
  Viewer(int d0, int d1, int d2, double s = 2.5)
    : Viewer(NewRampVolume(d0, d1, d2, s))
  {
  }

  explicit Viewer(vtkSmartPointer<vtkImageData> image)
    : Image(std::move(image))
    , Scene(std::make_unique<PlaneScene>(Image))
  {
    this->Scene->Start();
    qarn::planes::ConnectKeyCallback(this->KeyCallback, *this->Scene);
    this->Interactor()->AddObserver(vtkCommand::KeyPressEvent, this->KeyCallback, 0.0);
    this->Renders = std::make_unique<qarn::test::RenderCounter>(this->Scene->Window.RenderWindow,
      [this]
      {
        const char* text = this->Scene->TextActor->GetInput();
        this->AnnotationShown.push_back(this->Scene->TextActor->GetVisibility() && text && *text);
      });
  }

  vtkRenderWindowInteractor* Interactor() { return this->Scene->Window.Interactor; }

  void Press(const char* keySym) { qarn::test::PressKey(this->Interactor(), keySym); }

  // A key pressed with the pointer at window pixel (x, y), as the
  // interactor reports a key press.
  void PressAt(const char* keySym, int x, int y)
  {
    this->Interactor()->SetEventInformation(x, y, 0, 0, 0, 0, keySym);
    this->Interactor()->InvokeEvent(vtkCommand::KeyPressEvent, nullptr);
  }

  // The shared picker's pick at window pixel (x, y), y counted from the bottom.
  bool Pick(int x, int y)
  {
    this->Scene->Picker->Pick(x, y, 0, this->Scene->Window.Renderer);
    return this->Scene->Picker->GetCellId() >= 0;
  }

  // White pixels in the lower-left corner of the frame on the screen, where
  // the annotation stands; the scene itself never reaches that corner.
  int WhitePixelsLowerLeft()
  {
    const auto frame = qarn::test::CaptureFrame(this->Scene->Window.RenderWindow);
    int white = 0;
    for (int y = 0; y < 40; ++y)
    {
      for (int x = 0; x < 320; ++x)
      {
        auto* rgb = static_cast<unsigned char*>(frame->GetScalarPointer(x, y, 0));
        white += rgb[0] > 200 && rgb[1] > 200 && rgb[2] > 200;
      }
    }
    return white;
  }

  size_t RenderCount() const { return this->Renders->Count(); }

  vtkSmartPointer<vtkImageData> Image; // outlives the scene
  std::unique_ptr<PlaneScene> Scene;
  vtkNew<qarn::planes::vtkKeyCallback> KeyCallback;
  // What each render since start-up drew of the window/level annotation.
  std::vector<bool> AnnotationShown;
  std::unique_ptr<qarn::test::RenderCounter> Renders;
};

// A window pixel on the Z plane of a 40 x 30 x 20 volume with s = 2.5, as the
// start-up camera shows it (measured), and one off the volume.
constexpr int OnZPlane[2] = { 250, 180 };
constexpr int OffVolume[2] = { 10, 10 };

TEST(PlaneScene, OpensWithMiddleSlicesSharedTableAndZPair)
{
  const int dimensions[][3] = { { 256, 256, 45 }, { 5, 4, 1 } };
  const int slices[][3] = { { 128, 128, 22 }, { 2, 2, 0 } };
  for (int c = 0; c < 2; ++c)
  {
    Viewer viewer(dimensions[c][0], dimensions[c][1], dimensions[c][2]);
    PlaneScene& scene = *viewer.Scene;
    EXPECT_EQ(scene.PlaneWidgetX->GetSliceIndex(), slices[c][0]);
    EXPECT_EQ(scene.PlaneWidgetY->GetSliceIndex(), slices[c][1]);
    EXPECT_EQ(scene.PlaneWidgetZ->GetSliceIndex(), slices[c][2]);
    EXPECT_EQ(scene.PlaneWidgetY->GetLookupTable(), scene.PlaneWidgetX->GetLookupTable());
    EXPECT_EQ(scene.PlaneWidgetZ->GetLookupTable(), scene.PlaneWidgetX->GetLookupTable());
    double zPair[2];
    scene.PlaneWidgetZ->GetWindowLevel(zPair);
    EXPECT_EQ(scene.WindowLevel[0], zPair[0]);
    EXPECT_EQ(scene.WindowLevel[1], zPair[1]);
    for (vtkImagePlaneWidget* widget :
      { scene.PlaneWidgetX.Get(), scene.PlaneWidgetY.Get(), scene.PlaneWidgetZ.Get() })
    {
      EXPECT_TRUE(widget->GetEnabled());
    }
  }
}

// The planes' textures are drawn unlit: each pixel of a plane shows the grey
// that the window/level gives its voxel, whichever way the plane faces the
// camera and its headlight. A 40 x 30 x 20 volume of 1500, with one voxel of
// 0 and one of 3000 in corners away from the middle slices, so that the
// start window/level spans 0..3000.
struct PlaneGreyCase
{
  const char* Name;
  int Plane;            // 0 X, 1 Y (coronal), 2 Z: shown alone, its frame hidden
  double Azimuth;       // the start-up view turned by this much
  double Window, Level; // set as the mouse sets them; a window of 0: the start pair
};

void PrintTo(const PlaneGreyCase& c, std::ostream* os)
{
  *os << c.Name;
}

class PlaneGreys : public testing::TestWithParam<PlaneGreyCase>
{
};

TEST_P(PlaneGreys, ScreenGreyIsTheWindowLevelGrey)
{
  const PlaneGreyCase& c = GetParam();
  auto image = qarn::test::NewVolume({ 40, 30, 20 }, VTK_UNSIGNED_SHORT,
    [](int x, int y, int z) {
      return x + y + z == 0 ? 0.0 : x == 39 && y == 29 && z == 19 ? 3000.0 : 1500.0;
    });
  Viewer viewer(image);
  PlaneScene& scene = *viewer.Scene;
  vtkImagePlaneWidget* widgets[3] = { scene.PlaneWidgetX, scene.PlaneWidgetY, scene.PlaneWidgetZ };
  for (int plane = 0; plane < 3; ++plane)
  {
    if (plane != c.Plane)
    {
      qarn::Inject(viewer.Interactor(), widgets[plane]->GetKeyPressActivationValue());
    }
  }
  viewer.Press("l");
  if (c.Window != 0.0)
  {
    scene.PlaneWidgetZ->SetWindowLevel(c.Window, c.Level);
  }
  vtkCamera* camera = scene.Window.Renderer->GetActiveCamera();
  camera->Azimuth(c.Azimuth);
  camera->OrthogonalizeViewUp();
  scene.Window.Renderer->ResetCameraClippingRange();
  scene.Window.RenderWindow->Render();

  const unsigned char* expected = widgets[c.Plane]->GetLookupTable()->MapValue(1500.0);
  const auto frame = qarn::test::CaptureFrame(scene.Window.RenderWindow);
  const auto onPlane = [&](int x, int y)
  {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
      {
        if (qarn::test::RgbAt(frame, x + dx, y + dy) == qarn::test::Background)
        {
          return false;
        }
      }
    return true;
  };
  int shown = 0, off = 0;
  for (int y = 1; y < 479; ++y)
    for (int x = 1; x < 639; ++x)
    {
      if (!onPlane(x, y))
      {
        continue;
      }
      ++shown;
      const auto rgb = qarn::test::RgbAt(frame, x, y);
      for (int i = 0; i < 3; ++i)
      {
        off += std::abs(rgb[i] - expected[i]) > 1;
      }
    }
  EXPECT_GT(shown, 2000) << "the plane shows only " << shown << " pixels";
  EXPECT_EQ(off, 0) << "of " << shown << " plane pixels, channels more than a level from "
                    << int(expected[0]) << ", " << int(expected[1]) << ", " << int(expected[2]);
}

INSTANTIATE_TEST_SUITE_P(PlaneViewer, PlaneGreys,
  testing::Values(
    // 1500 mid-way in the start window: mid grey.
    PlaneGreyCase{ "AxialAtTheStartWindow", 2, 0.0, 0.0, 0.0 },
    PlaneGreyCase{ "CoronalAtTheStartWindow", 1, 0.0, 0.0, 0.0 },
    PlaneGreyCase{ "SagittalTurnedToTheCamera", 0, 60.0, 0.0, 0.0 },
    // 1500 at the top of the window: white.
    PlaneGreyCase{ "AxialAtTheTopOfTheWindow", 2, 0.0, 1000.0, 1000.0 },
    PlaneGreyCase{ "CoronalAtTheTopOfTheWindow", 1, 0.0, 1000.0, 1000.0 },
    // Nearly edge-on, as bright as face-on.
    PlaneGreyCase{ "CoronalTurnedNearlyEdgeOn", 1, 80.0, 0.0, 0.0 }),
  [](const testing::TestParamInfo<PlaneGreyCase>& info) { return std::string(info.param.Name); });

TEST(PlaneScene, CameraViewsZPlaneFromItsMinusZSideUpsideDown)
{
  Viewer viewer(40, 30, 20);
  vtkCamera* camera = viewer.Scene->Window.Renderer->GetActiveCamera();
  // Reset to look down -z with y up, then 150 degrees of elevation and a roll
  // of 180 degrees: the view comes from the -z side, 30 degrees off the axis.
  const double expectedDirection[3] = { 0, -0.5, std::sqrt(3.0) / 2 };
  const double expectedUp[3] = { 0, -0.5, -std::sqrt(3.0) / 2 };
  double* direction = camera->GetDirectionOfProjection();
  double* up = camera->GetViewUp();
  double* focalPoint = camera->GetFocalPoint();
  double* center = viewer.Image->GetCenter();
  for (int i = 0; i < 3; ++i)
  {
    EXPECT_NEAR(direction[i], expectedDirection[i], 1e-9) << i;
    EXPECT_NEAR(up[i], expectedUp[i], 1e-9) << i;
    EXPECT_NEAR(focalPoint[i], center[i], 1e-9) << i;
  }
}

TEST(PlaneScene, ActivationKeysSwitchTheirPlaneAndGoNoFurther)
{
  Viewer viewer(40, 30, 20);
  PlaneScene& scene = *viewer.Scene;
  int reachedStyle = 0; // characters seen after the widgets, where the style sees them
  vtkNew<vtkCallbackCommand> later;
  later->SetCallback(
    [](vtkObject*, unsigned long, void* count, void*) { ++*static_cast<int*>(count); });
  later->SetClientData(&reachedStyle);
  viewer.Interactor()->AddObserver(vtkCommand::CharEvent, later, 0.0);

  // Each key switches its own plane only, off and on again.
  const std::pair<char, std::vector<bool>> steps[] = { { '1', { false, true, true } },
    { '2', { false, false, true } }, { '3', { false, false, false } },
    { '2', { false, true, false } } };
  for (const auto& [key, shown] : steps)
  {
    qarn::Inject(viewer.Interactor(), key);
    EXPECT_EQ((std::vector<bool>{ static_cast<bool>(scene.PlaneWidgetX->GetEnabled()),
                static_cast<bool>(scene.PlaneWidgetY->GetEnabled()),
                static_cast<bool>(scene.PlaneWidgetZ->GetEnabled()) }),
      shown)
      << "after '" << key << "'";
  }
  EXPECT_EQ(reachedStyle, 0);
  qarn::Inject(viewer.Interactor(), 'w');
  EXPECT_EQ(reachedStyle, 1) << "other characters go on to the style";
}

struct WindowLevelCase
{
  const char* Name;
  std::vector<const char*> KeysBefore;
  bool ZPlaneOff;     // '3' typed before the keys
  bool MouseSetsPair; // then the Z plane's pair set to (500, 300), as the mouse does
  std::vector<const char*> Keys;
  double Window, Level;
  const char* Text;
};

void PrintTo(const WindowLevelCase& c, std::ostream* os)
{
  *os << c.Name;
}

class WindowLevelKeys : public testing::TestWithParam<WindowLevelCase>
{
};

TEST_P(WindowLevelKeys, SetAllThreePlanesAndShowThePair)
{
  const WindowLevelCase& c = GetParam();
  Viewer viewer(40, 30, 20);
  PlaneScene& scene = *viewer.Scene;
  for (const char* key : c.KeysBefore)
  {
    viewer.Press(key);
  }
  if (c.ZPlaneOff)
  {
    qarn::Inject(viewer.Interactor(), '3');
    ASSERT_FALSE(scene.PlaneWidgetZ->GetEnabled());
  }
  if (c.MouseSetsPair)
  {
    scene.PlaneWidgetZ->SetWindowLevel(500, 300);
  }
  for (const char* key : c.Keys)
  {
    viewer.Press(key);
  }

  double zPair[2];
  scene.PlaneWidgetZ->GetWindowLevel(zPair);
  EXPECT_EQ(zPair[0], c.Window);
  EXPECT_EQ(zPair[1], c.Level);
  EXPECT_EQ(scene.WindowLevel[0], c.Window);
  EXPECT_EQ(scene.WindowLevel[1], c.Level);
  // The X and Y planes see the pair through the one table they share with Z.
  vtkLookupTable* table = scene.PlaneWidgetX->GetLookupTable();
  EXPECT_EQ(scene.PlaneWidgetY->GetLookupTable(), table);
  EXPECT_EQ(scene.PlaneWidgetZ->GetLookupTable(), table);
  EXPECT_DOUBLE_EQ(table->GetTableRange()[0], c.Level - std::fabs(c.Window) / 2);
  EXPECT_DOUBLE_EQ(table->GetTableRange()[1], c.Level + std::fabs(c.Window) / 2);
  EXPECT_STREQ(scene.TextActor->GetInput(), c.Text);
  EXPECT_FALSE(scene.TextActor->GetVisibility());
}

const std::vector<const char*> TenSevens(10, "7");
std::vector<const char*> With(std::vector<const char*> keys, const char* last)
{
  keys.push_back(last);
  return keys;
}

INSTANTIATE_TEST_SUITE_P(PlaneViewer, WindowLevelKeys,
  testing::Values(WindowLevelCase{ "FourIsAPresetWhateverCameBefore", { "6", "8", "0" }, false,
                    false, { "4" }, 100, 1064, "Window, Level: ( 100, 1064 )" },
    WindowLevelCase{ "FiveAfterMouseIgnoresTheMouse", {}, false, true, { "5" }, 400, 1064,
      "Window, Level: ( 400, 1064 )" },
    WindowLevelCase{ "SixIsAPreset", { "4", "9" }, false, false, { "6" }, 1600, 400,
      "Window, Level: ( 1600, 400 )" },
    WindowLevelCase{ "TenSevensAfterFourReachZero", { "4" }, false, false, TenSevens, 0, 1064,
      "Window, Level: ( 0, 1064 )" },
    WindowLevelCase{ "EleventhSevenGoesNegative", { "4" }, false, false, With(TenSevens, "7"), -10,
      1064, "Window, Level: ( -10, 1064 )" },
    WindowLevelCase{ "EightStartsFromTheMouseNotTheLastKey", { "6" }, false, true, { "8" }, 510,
      300, "Window, Level: ( 510, 300 )" },
    WindowLevelCase{ "NineAndZeroStepTheLevel", {}, false, true, { "9", "9", "0" }, 500, 290,
      "Window, Level: ( 500, 290 )" },
    WindowLevelCase{ "ZPlaneOffStillPassesPresetToXAndY", {}, true, false, { "5" }, 400, 1064,
      "Window, Level: ( 400, 1064 )" },
    WindowLevelCase{ "ZPlaneOffStillSteps", { "4" }, true, false, { "8", "0" }, 110, 1074,
      "Window, Level: ( 110, 1074 )" }),
  [](const testing::TestParamInfo<WindowLevelCase>& info) { return std::string(info.param.Name); });

TEST(PlaneViewerKeys, AnnotationIsDrawnInExactlyOneFrame)
{
  Viewer viewer(40, 30, 20);
  for (const char* key : { "4", "9" })
  {
    SCOPED_TRACE(key);
    const size_t before = viewer.RenderCount();
    viewer.Press(key);
    const std::vector<bool> shown(
      viewer.AnnotationShown.begin() + before, viewer.AnnotationShown.end());
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(std::count(shown.begin(), shown.end(), true), 1);
    EXPECT_TRUE(shown.back()) << "the frame left on the screen is the one with the text";
    EXPECT_GT(viewer.WhitePixelsLowerLeft(), 20) << "the text is on the screen";

    viewer.Scene->Window.RenderWindow->Render();
    EXPECT_FALSE(viewer.AnnotationShown.back());
    EXPECT_EQ(viewer.WhitePixelsLowerLeft(), 0) << "the next frame no longer draws it";
  }
}

TEST(PlaneViewerKeys, LTwiceRestoresOutlineAndFramesRenderingOncePerPress)
{
  Viewer viewer(40, 30, 20);
  PlaneScene& scene = *viewer.Scene;
  vtkPropCollection* props = scene.Window.Renderer->GetViewProps();
  const std::vector<vtkImagePlaneWidget*> widgets = { scene.PlaneWidgetX, scene.PlaneWidgetY,
    scene.PlaneWidgetZ };
  const double colors[3][3] = { { 1, 0, 0 }, { 1, 1, 0 }, { 0, 0, 1 } };

  viewer.Press("l");
  EXPECT_FALSE(props->IsItemPresent(scene.OutlineActor));
  for (vtkImagePlaneWidget* widget : widgets)
  {
    EXPECT_EQ(widget->GetPlaneProperty()->GetOpacity(), 0.0);
  }
  EXPECT_EQ(viewer.RenderCount(), 1u);

  viewer.Press("l");
  EXPECT_TRUE(props->IsItemPresent(scene.OutlineActor));
  for (int i = 0; i < 3; ++i)
  {
    EXPECT_EQ(widgets[i]->GetPlaneProperty()->GetOpacity(), 1.0);
    double* color = widgets[i]->GetPlaneProperty()->GetColor();
    EXPECT_EQ(std::vector<double>(color, color + 3), std::vector<double>(colors[i], colors[i] + 3));
  }
  EXPECT_EQ(viewer.RenderCount(), 2u);
}

TEST(PlaneViewerKeys, RResetsPlanesAndSharesAFreshTable)
{
  Viewer viewer(5, 4, 1);
  PlaneScene& scene = *viewer.Scene;
  // As in the slice viewer: X and Y switched off by their own keys.
  qarn::Inject(viewer.Interactor(), '1');
  qarn::Inject(viewer.Interactor(), '2');
  scene.PlaneWidgetX->SetPlaneOrientation(1);
  scene.PlaneWidgetX->SetSliceIndex(3);
  scene.PlaneWidgetY->SetSliceIndex(0);
  viewer.Press("4");
  const vtkSmartPointer<vtkLookupTable> oldTable = scene.PlaneWidgetX->GetLookupTable();
  vtkCamera* camera = scene.Window.Renderer->GetActiveCamera();
  const double distance = camera->GetDistance();

  viewer.Press("r");

  EXPECT_EQ(scene.PlaneWidgetX->GetPlaneOrientation(), 0);
  EXPECT_EQ(scene.PlaneWidgetY->GetPlaneOrientation(), 1);
  EXPECT_EQ(scene.PlaneWidgetZ->GetPlaneOrientation(), 2);
  EXPECT_EQ(scene.PlaneWidgetX->GetSliceIndex(), 2);
  EXPECT_EQ(scene.PlaneWidgetY->GetSliceIndex(), 2);
  EXPECT_EQ(scene.PlaneWidgetZ->GetSliceIndex(), 0);
  vtkLookupTable* table = scene.PlaneWidgetX->GetLookupTable();
  EXPECT_NE(table, oldTable);
  EXPECT_EQ(scene.PlaneWidgetY->GetLookupTable(), table);
  EXPECT_EQ(scene.PlaneWidgetZ->GetLookupTable(), table);
  double* range = table->GetTableRange();
  EXPECT_EQ(range[0], 0); // the new table spans the data: 0 to 19
  EXPECT_EQ(range[1], 19);
  EXPECT_EQ(scene.WindowLevel[0], 100) << "'r' leaves the pair alone";
  EXPECT_EQ(scene.WindowLevel[1], 1064);
  EXPECT_FALSE(scene.PlaneWidgetX->GetEnabled()) << "'r' switches no plane on";
  EXPECT_FALSE(scene.PlaneWidgetY->GetEnabled());
  EXPECT_TRUE(scene.PlaneWidgetZ->GetEnabled());
  EXPECT_NEAR(camera->GetDistance(), distance / 1.15, 1e-9 * distance);
}

TEST(PlaneViewerKeys, PRecordsTheLastValidPickInSinglePrecision)
{
  Viewer viewer(40, 30, 20);
  PlaneScene& scene = *viewer.Scene;
  vtkPoints* points = scene.Points;

  viewer.Press("p");
  EXPECT_EQ(points->GetNumberOfPoints(), 0) << "no pick yet";
  EXPECT_EQ(viewer.KeyCallback->PointCount, 0);

  ASSERT_TRUE(viewer.Pick(OnZPlane[0], OnZPlane[1]));
  double picked[3];
  scene.Picker->GetPickPosition(picked);
  EXPECT_NEAR(picked[2], 10 * 2.5, 1e-6) << "the pick is on the Z plane, slice 10";
  viewer.Press("p");
  viewer.Press("p");
  viewer.Press("period"); // X names the '.' key so: it records as well
  ASSERT_EQ(points->GetNumberOfPoints(), 3);
  EXPECT_EQ(viewer.KeyCallback->PointCount, 3);
  for (vtkIdType id = 0; id < 3; ++id)
  {
    double point[3];
    points->GetPoint(id, point);
    for (int i = 0; i < 3; ++i)
    {
      EXPECT_EQ(point[i], static_cast<double>(static_cast<float>(picked[i]))) << id << " " << i;
    }
  }

  ASSERT_FALSE(viewer.Pick(OffVolume[0], OffVolume[1]));
  scene.TextActor->VisibilityOn();
  viewer.Press("p");
  EXPECT_EQ(points->GetNumberOfPoints(), 3) << "the last pick hit nothing";
  EXPECT_EQ(viewer.KeyCallback->PointCount, 3);
  EXPECT_FALSE(scene.TextActor->GetVisibility());
  EXPECT_EQ(viewer.RenderCount(), 0u) << "'p' renders nothing";
}

TEST(PlaneViewerKeys, OtherKeysChangeNothing)
{
  Viewer viewer(40, 30, 20);
  PlaneScene& scene = *viewer.Scene;
  ASSERT_TRUE(viewer.Pick(OnZPlane[0], OnZPlane[1]));
  const double pair[2] = { scene.WindowLevel[0], scene.WindowLevel[1] };
  const double distance = scene.Window.Renderer->GetActiveCamera()->GetDistance();
  // Upper case, the planes' own keys (they act on the character event, which
  // the observer does not see), other keys, and a key press with no symbol.
  for (const char* key : { "P", "R", "L", "D", "1", "2", "3", "a", "Escape", "" })
  {
    viewer.Press(key);
  }
  viewer.Press(nullptr);

  EXPECT_EQ(viewer.RenderCount(), 0u);
  EXPECT_EQ(scene.Points->GetNumberOfPoints(), 0);
  EXPECT_TRUE(viewer.KeyCallback->OutlineVisible);
  EXPECT_EQ(scene.WindowLevel[0], pair[0]);
  EXPECT_EQ(scene.WindowLevel[1], pair[1]);
  EXPECT_EQ(scene.Window.Renderer->GetActiveCamera()->GetDistance(), distance);
  EXPECT_TRUE(scene.PlaneWidgetX->GetEnabled());
  EXPECT_FALSE(std::filesystem::exists("qarn.tif"));
}

TEST(PlaneViewerKeys, DWritesTheWindowWithoutRendering)
{
  Viewer viewer(40, 30, 20);
  viewer.Press("d");
  const auto snapshot = qarn::test::ReadTiff("qarn.tif");
  ASSERT_NE(snapshot, nullptr) << "'d' wrote no qarn.tif";
  int* size = snapshot->GetDimensions();
  EXPECT_EQ(size[0], 640);
  EXPECT_EQ(size[1], 480);
  EXPECT_EQ(viewer.RenderCount(), 0u);
}

std::array<int, 3> SliceIndices(PlaneScene& scene)
{
  return { scene.PlaneWidgetX->GetSliceIndex(), scene.PlaneWidgetY->GetSliceIndex(),
    scene.PlaneWidgetZ->GetSliceIndex() };
}

TEST(PlaneViewerKeys, PagingKeysMoveTheZPlaneOffThePlanesWithinTheVolume)
{
  Viewer viewer(40, 30, 20);
  PlaneScene& scene = *viewer.Scene;
  // {key, Z slice after it}: one slice, ten, and clamped at both ends.
  const std::pair<const char*, int> steps[] = { { "Up", 11 }, { "Prior", 19 }, { "Prior", 19 },
    { "Up", 19 }, { "Down", 18 }, { "Next", 8 }, { "Next", 0 }, { "Down", 0 }, { "KP_Up", 1 },
    { "Next", 0 } };
  for (const auto& [key, slice] : steps)
  {
    SCOPED_TRACE(key);
    const size_t before = viewer.RenderCount();
    viewer.PressAt(key, OffVolume[0], OffVolume[1]);
    EXPECT_EQ(SliceIndices(scene), (std::array<int, 3>{ 20, 15, slice }));
    EXPECT_EQ(scene.PlaneWidgetZ->GetSlicePosition(), 2.5 * slice);
    EXPECT_STREQ(
      scene.TextActor->GetInput(), ("Slice k = " + std::to_string(slice + 1) + " of 20").c_str());
    // The text is drawn in the key's one render, as the window/level is.
    ASSERT_EQ(viewer.RenderCount(), before + 1);
    EXPECT_TRUE(viewer.AnnotationShown.back());
    EXPECT_FALSE(scene.TextActor->GetVisibility());
  }
  EXPECT_EQ(scene.WindowLevel[0], 1999) << "paging leaves the window/level alone";
  EXPECT_EQ(viewer.Scene->Points->GetNumberOfPoints(), 0);
}

TEST(PlaneViewerKeys, PagingKeysMoveThePlaneUnderThePointerAndKeepThePick)
{
  Viewer viewer(40, 30, 20);
  PlaneScene& scene = *viewer.Scene;
  // Turned so that the X plane shows its face; a pixel where the planes'
  // own picker finds it.
  scene.Window.Renderer->GetActiveCamera()->Azimuth(50);
  scene.Window.RenderWindow->Render();
  int onX[2] = { -1, -1 };
  for (int y = 20; y < 460 && onX[0] < 0; y += 10)
  {
    for (int x = 20; x < 620 && onX[0] < 0; x += 10)
    {
      if (viewer.Pick(x, y) &&
        scene.Picker->GetActor()->GetTexture() == scene.PlaneWidgetX->GetTexture())
      {
        onX[0] = x;
        onX[1] = y;
      }
    }
  }
  ASSERT_GE(onX[0], 0) << "no pixel shows the X plane";
  double picked[3];
  scene.Picker->GetPickPosition(picked);
  ASSERT_NEAR(picked[0], 20, 1e-6);

  viewer.PressAt("Up", onX[0], onX[1]);
  viewer.PressAt("Prior", onX[0], onX[1]);
  EXPECT_EQ(SliceIndices(scene), (std::array<int, 3>{ 31, 15, 10 }));
  EXPECT_STREQ(scene.TextActor->GetInput(), "Slice i = 32 of 40");
  viewer.PressAt("Up", OffVolume[0], OffVolume[1]);
  EXPECT_EQ(SliceIndices(scene), (std::array<int, 3>{ 31, 15, 11 }));
  // The planes' picker still holds the mouse's pick, not the last key's
  // (which hit nothing): 'p' records it.
  double kept[3];
  scene.Picker->GetPickPosition(kept);
  EXPECT_EQ(std::vector<double>(kept, kept + 3), std::vector<double>(picked, picked + 3));
  viewer.Press("p");
  ASSERT_EQ(scene.Points->GetNumberOfPoints(), 1);
  EXPECT_EQ(scene.Points->GetPoint(0)[0], 20);

  // A plane switched off is on no pointer: the plane behind it, or Z, moves.
  qarn::Inject(viewer.Interactor(), '1');
  const std::array<int, 3> before = SliceIndices(scene);
  viewer.PressAt("Down", onX[0], onX[1]);
  const std::array<int, 3> after = SliceIndices(scene);
  EXPECT_EQ(after[0], 31);
  EXPECT_EQ((after[1] - before[1]) + (after[2] - before[2]), -1);
  EXPECT_EQ(scene.Points->GetNumberOfPoints(), 1);
}

TEST(PlaneViewerKeys, PagingKeysMoveATiltedPlaneAlongItsNormalWithinTheVolume)
{
  Viewer viewer(40, 30, 20);
  PlaneScene& scene = *viewer.Scene;
  vtkImagePlaneWidget* widget = scene.PlaneWidgetZ;
  // As a middle-button drag on an edge leaves it: orientation 3 (oblique),
  // here the Z plane through the volume's centre tilted 45 degrees about y.
  widget->SetPlaneOrientation(3);
  widget->SetOrigin(0, 0, 15);
  widget->SetPoint1(30, 0, 45);
  widget->SetPoint2(0, 30, 15);
  widget->UpdatePlacement();
  double center[3], normal[3];
  widget->GetCenter(center);
  widget->GetNormal(normal);

  viewer.PressAt("Up", OffVolume[0], OffVolume[1]);
  double moved[3];
  widget->GetCenter(moved);
  for (int a = 0; a < 3; ++a)
  {
    EXPECT_NEAR(moved[a], center[a] + 2.5 * normal[a], 1e-9) << a;
  }
  EXPECT_EQ(widget->GetPlaneOrientation(), 3) << "the plane stays tilted";
  EXPECT_EQ(std::string(scene.TextActor->GetInput()).rfind("Tilted plane: centre at ( ", 0), 0u);

  // Ten slices at a time: the centre stops on the volume's bounds.
  for (int i = 0; i < 5; ++i)
  {
    viewer.PressAt("Next", OffVolume[0], OffVolume[1]);
  }
  widget->GetCenter(moved);
  const double* bounds = viewer.Image->GetBounds();
  const bool onBound = std::abs(moved[0] - bounds[0]) < 1e-9 ||
    std::abs(moved[0] - bounds[1]) < 1e-9 || std::abs(moved[2] - bounds[4]) < 1e-9 ||
    std::abs(moved[2] - bounds[5]) < 1e-9;
  EXPECT_TRUE(onBound) << moved[0] << " " << moved[1] << " " << moved[2];
  for (int a = 0; a < 3; ++a)
  {
    EXPECT_GE(moved[a], bounds[2 * a] - 1e-9) << a;
    EXPECT_LE(moved[a], bounds[2 * a + 1] + 1e-9) << a;
  }
}

TEST(PointMatrix, RowsInRecordingOrderWidenedFromSinglePrecision)
{
  vtkNew<vtkPoints> points;
  mxArray* empty = qarn::planes::NewPointMatrix(qarn::planes::RecordedPoints(points));
  EXPECT_TRUE(mxIsDouble(empty));
  EXPECT_FALSE(mxIsComplex(empty));
  EXPECT_EQ(mxGetM(empty), 0u);
  EXPECT_EQ(mxGetN(empty), 3u);
  mxDestroyArray(empty);

  points->InsertPoint(0, 0.1, 1, 2.5);
  points->InsertPoint(1, 3, 4, 5);
  mxArray* matrix = qarn::planes::NewPointMatrix(qarn::planes::RecordedPoints(points));
  ASSERT_EQ(mxGetM(matrix), 2u);
  ASSERT_EQ(mxGetN(matrix), 3u);
  const double* pr = mxGetPr(matrix);
  EXPECT_EQ(
    std::vector<double>(pr, pr + 6), (std::vector<double>{ 0.10000000149011612, 3, 1, 4, 2.5, 5 }));
  mxDestroyArray(matrix);
}
}
