// The isosurface viewer's key observer and scene on a real render window,
// driven by key-press events as the interactor fires them while its event
// loop runs, with either of VTK's ray casters.
#include "Frames.h"
#include "SurfaceKeyCallback.h"
#include "VolumeScene.h"
#include "Volumes.h"

#include <vtkCallbackCommand.h>
#include <vtkCamera.h>
#include <vtkCommand.h>
#include <vtkContourValues.h>
#include <vtkPiecewiseFunction.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace
{
using namespace qarn::test;
using qarn::RayCaster;

std::string NameOf(RayCaster kind)
{
  return kind == RayCaster::Gpu ? "Gpu" : "FixedPoint";
}

const Ball Uint16Ball{ 64, 2000.0, VTK_UNSIGNED_SHORT };
const Ball Uint8Ball{ 64, 250.0, VTK_UNSIGNED_CHAR };

// qarn_surface's own scene, started as a viewer call starts it, with the
// key observer registered on the interactor but no event loop; members are
// released in reverse, the observer and window objects first, the image last.
struct SurfaceScene
{
  SurfaceScene(const Ball& ball, RayCaster kind, double isoValue)
    : Kind(kind)
    , Image(ball.NewImage())
    , Viewer(this->Image, isoValue, kind)
  {
    qarn::OpenWindow(this->Window);
    qarn::StartInteraction(this->Window);

    this->KeyCallback->IsoFunction = &this->Viewer.IsoFunction;
    this->KeyCallback->IsoValue = isoValue;
    this->Window.Interactor->AddObserver(vtkCommand::KeyPressEvent, this->KeyCallback, 0.0);

    this->RenderCounter->SetClientData(&this->Renders);
    this->RenderCounter->SetCallback(
      [](vtkObject*, unsigned long, void* renders, void*) { ++*static_cast<int*>(renders); });
    this->Window.RenderWindow->AddObserver(vtkCommand::EndEvent, this->RenderCounter);
  }

  // What the interactor does for a key press: set the key symbol, fire.
  void Press(const char* keySym)
  {
    this->Window.Interactor->SetKeySym(keySym);
    this->Window.Interactor->InvokeEvent(vtkCommand::KeyPressEvent, nullptr);
  }

  // Checks that the ray caster renders the surface at `isoValue`, read back
  // from where that ray caster holds it.
  void ExpectRenderedAt(double isoValue)
  {
    if (this->Kind == RayCaster::Gpu)
    {
      vtkContourValues* values = this->Property->GetIsoSurfaceValues();
      ASSERT_EQ(values->GetNumberOfContours(), 1);
      EXPECT_EQ(values->GetValue(0), isoValue);
      return;
    }
    // The scalar opacity steps from 0 to 1 exactly at the value, unless the
    // whole volume lies at or above it, when nothing may be opaque.
    vtkPiecewiseFunction* opacity = this->Property->GetScalarOpacity(0);
    const double below = std::nextafter(isoValue, -std::numeric_limits<double>::infinity());
    const bool surfaceCanExist = isoValue > this->Image->GetScalarRange()[0];
    EXPECT_EQ(opacity->GetValue(isoValue - 0.5), 0.0) << "at " << isoValue;
    EXPECT_EQ(opacity->GetValue(below), 0.0) << "at " << isoValue;
    EXPECT_EQ(opacity->GetValue(isoValue), surfaceCanExist ? 1.0 : 0.0) << "at " << isoValue;
    EXPECT_EQ(opacity->GetValue(isoValue + 0.5), surfaceCanExist ? 1.0 : 0.0) << "at " << isoValue;
  }

  RayCaster Kind;
  vtkSmartPointer<vtkImageData> Image;
  qarn::surface::SurfaceScene Viewer;
  vtkVolumeProperty* const Property = Viewer.Property;
  qarn::ViewerWindow& Window = Viewer.Window;
  vtkNew<qarn::surface::vtkKeyCallback> KeyCallback;
  vtkNew<vtkCallbackCommand> RenderCounter;
  int Renders = 0;
};

// One sequence of key presses from a starting value; after each press the
// observer holds the listed value, and each listed value costs one render
// (std::nullopt: the key must change nothing and render nothing; 'd' writes
// the snapshot besides).
struct KeySequence
{
  const char* Name;
  double Start;
  std::vector<std::pair<const char*, std::optional<double>>> Presses;
};

const KeySequence KeySequences[] = {
  { "StepsAndPresets", 1000.0,
    { { "7", 990.0 }, { "7", 980.0 }, { "7", 970.0 }, { "0", 1070.0 }, { "4", 500.0 },
      { "9", 400.0 }, { "8", 410.0 }, { "5", 1000.0 }, { "6", 2000.0 } } },
  { "FractionKept", 99.5, { { "8", 109.5 }, { "7", 99.5 }, { "0", 199.5 } } },
  { "BelowZeroUnbounded", 50.0, { { "9", -50.0 }, { "7", -60.0 }, { "0", 40.0 } } },
  { "SamePresetRendersAgain", 500.0, { { "4", 500.0 }, { "4", 500.0 } } },
  { "SnapshotChangesNothing", 1000.0, { { "d", std::nullopt }, { "8", 1010.0 }, { "d", std::nullopt } } },
  // Only the first character counts, compared exactly.
  { "LongKeySymsByFirstCharacter", 1000.0, { { "0xyz", 1100.0 }, { "4th", 500.0 } } },
  { "OtherKeysDoNothing", 1000.0,
    { { "1", std::nullopt }, { "2", std::nullopt }, { "3", std::nullopt },
      { "D", std::nullopt }, { "a", std::nullopt }, { "t", std::nullopt },
      { "plus", std::nullopt }, { "minus", std::nullopt }, { "Escape", std::nullopt },
      { "", std::nullopt }, { nullptr, std::nullopt } } },
};

class SurfaceKeyObserver
  : public testing::TestWithParam<std::tuple<RayCaster, KeySequence>>
{
};

TEST_P(SurfaceKeyObserver, EachChangeIsRenderedOnceAtTheObserversValue)
{
  const auto& [kind, sequence] = this->GetParam();
  SurfaceScene scene(Uint16Ball, kind, sequence.Start);
  double expected = sequence.Start;
  for (const auto& [keySym, value] : sequence.Presses)
  {
    SCOPED_TRACE(std::string("key ") + (keySym ? keySym : "(none)"));
    const int rendersBefore = scene.Renders;
    std::filesystem::remove("qarn.tif");
    scene.Press(keySym);
    expected = value.value_or(expected);
    EXPECT_EQ(scene.KeyCallback->IsoValue, expected);
    EXPECT_EQ(scene.Renders - rendersBefore, value ? 1 : 0);
    scene.ExpectRenderedAt(expected);
    EXPECT_EQ(std::filesystem::exists("qarn.tif"), keySym && keySym[0] == 'd')
      << "only 'd' writes the snapshot";
  }
}

INSTANTIATE_TEST_SUITE_P(Keys, SurfaceKeyObserver,
  testing::Combine(testing::Values(RayCaster::FixedPoint, RayCaster::Gpu),
    testing::ValuesIn(KeySequences)),
  [](const auto& info) {
    return NameOf(std::get<0>(info.param)) + "_" + std::get<1>(info.param).Name;
  });

// The snapshot as a picture: the extent of the pixels that are not background,
// and their brightness.
struct Picture
{
  explicit Picture(vtkImageData* image)
    : Image(image)
  {
    int* size = image->GetDimensions();
    for (int y = 0; y < size[1]; ++y)
      for (int x = 0; x < size[0]; ++x)
      {
        if (RgbAt(image, x, y) != Background)
        {
          ++this->Foreground;
          this->Left = std::min(this->Left, x);
          this->Right = std::max(this->Right, x);
          this->Bottom = std::min(this->Bottom, y);
          this->Top = std::max(this->Top, y);
        }
      }
  }

  int Width() const { return this->Right - this->Left + 1; }
  int Height() const { return this->Top - this->Bottom + 1; }

  double Brightness(int x, int y) const
  {
    const auto rgb = RgbAt(this->Image, x, y);
    return (rgb[0] + rgb[1] + rgb[2]) / 3.0;
  }

  vtkImageData* Image;
  int Foreground = 0;
  int Left = 1 << 20, Right = -1, Bottom = 1 << 20, Top = -1;
};

// Diameter in pixels of a sphere of `radius` about the focal point, as the
// renderer's perspective camera shows it in a window 480 pixels high.
double DiameterOnScreen(vtkCamera* camera, double radius)
{
  const double halfAngle = std::asin(radius / camera->GetDistance());
  return 480.0 * std::tan(halfAngle) / std::tan(camera->GetViewAngle() * M_PI / 360.0);
}

class SurfacePicture
  : public testing::TestWithParam<RayCaster>
{
protected:
  Picture Snapshot(SurfaceScene& scene)
  {
    scene.Press("d");
    this->Last = ReadTiff("qarn.tif");
    EXPECT_NE(this->Last, nullptr) << "'d' wrote no qarn.tif";
    return Picture(this->Last);
  }

  vtkSmartPointer<vtkImageData> Last;
};

TEST_P(SurfacePicture, ShadedSphereOfTheIsoValuesRadiusShrinkingAsTheValueRises)
{
  SurfaceScene scene(Uint16Ball, GetParam(), 1000.0);
  vtkCamera* camera = scene.Window.Renderer->GetActiveCamera();
  int previousWidth = 1 << 20;
  for (const double isoValue : { 1000.0, 1500.0 })
  {
    SCOPED_TRACE("iso-value " + std::to_string(isoValue));
    while (scene.KeyCallback->IsoValue < isoValue)
    {
      scene.Press("0");
    }
    const Picture picture = this->Snapshot(scene);
    ASSERT_GT(picture.Foreground, 0) << "no surface shown";
    // The surface sits at the iso-value: its silhouette is the sphere of the
    // radius where the ball takes that value, centred in the window.
    const double diameter = DiameterOnScreen(camera, Uint16Ball.RadiusAt(isoValue));
    EXPECT_NEAR(picture.Width(), diameter, 0.03 * diameter + 2);
    EXPECT_NEAR(picture.Height(), diameter, 0.03 * diameter + 2);
    EXPECT_NEAR((picture.Left + picture.Right) / 2.0, 319.5, 2);
    EXPECT_NEAR((picture.Bottom + picture.Top) / 2.0, 239.5, 2);
    EXPECT_LT(picture.Width(), previousWidth);
    previousWidth = picture.Width();
    // Shaded by the headlight: the middle, facing the light, is brighter
    // than the rim, seen edge on.
    const int rimX = picture.Left + picture.Width() / 10;
    EXPECT_GT(picture.Brightness(320, 240), picture.Brightness(rimX, 240) + 40);
  }
}

TEST_P(SurfacePicture, NoSurfaceWhenTheValueLeavesTheDatasRange)
{
  {
    // '6' puts 2000 beyond every uint8 value.
    SurfaceScene scene(Uint8Ball, GetParam(), 100.0);
    ASSERT_GT(this->Snapshot(scene).Foreground, 0) << "no surface inside the range";
    scene.Press("6");
    EXPECT_EQ(this->Snapshot(scene).Foreground, 0) << "something shown at 2000 on uint8 data";
  }
  {
    // Below the smallest value no ray crosses the surface either; the whole
    // volume must not turn into an opaque block.
    SurfaceScene scene(Uint16Ball, GetParam(), 50.0);
    ASSERT_GT(this->Snapshot(scene).Foreground, 0) << "no surface inside the range";
    scene.Press("9");
    EXPECT_EQ(this->Snapshot(scene).Foreground, 0) << "something shown at -50";
    for (int i = 0; i < 7; ++i)
    {
      scene.Press("8"); // up to 20, back inside the range
    }
    EXPECT_GT(this->Snapshot(scene).Foreground, 0) << "the surface did not come back";
  }
}

// The fixed-point ray caster casts its rays with the renderer's aspect ratio.
// VTK 9.1 keeps the inputs of that ratio in a cache it never initializes, so
// a renderer made where an earlier one lay could keep the ratio 1 and show
// the sphere stretched in every later window of the session.
TEST(SurfaceWindows, EachNewWindowRendersAtItsOwnAspectRatio)
{
  for (int call = 0; call < 16; ++call)
  {
    SurfaceScene scene(Ball{ 16, 2000.0, VTK_UNSIGNED_SHORT }, RayCaster::FixedPoint, 1000.0);
    ASSERT_DOUBLE_EQ(scene.Window.Renderer->GetAspect()[0], 640.0 / 480.0) << "window " << call;
  }
}

INSTANTIATE_TEST_SUITE_P(BothRayCasters, SurfacePicture,
  testing::Values(RayCaster::FixedPoint, RayCaster::Gpu),
  [](const testing::TestParamInfo<RayCaster>& info) { return NameOf(info.param); });
}
