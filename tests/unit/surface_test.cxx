// The isosurface viewer's key observer and scene on a real render window,
// driven by key-press events as the interactor fires them while its event
// loop runs. The pictures are the viewer's own snapshots, held against the
// surface that the trilinearly interpolated volume has at the iso-value.
#include "Frames.h"
#include "SurfaceKeyCallback.h"
#include "VolumeScene.h"
#include "Volumes.h"

#include <vtkCallbackCommand.h>
#include <vtkCamera.h>
#include <vtkCommand.h>
#include <vtkContourValues.h>
#include <vtkMatrix4x4.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qarn
{
void PrintTo(RayCaster kind, std::ostream* out);
}

namespace
{
using namespace qarn::test;
using qarn::RayCaster;

// The ray casters that draw the isosurface itself: qarn_surface's choice on
// software OpenGL and on hardware OpenGL.
const RayCaster IsosurfaceCasters[] = { RayCaster::Cpu, RayCaster::Gpu };

std::string NameOf(RayCaster kind)
{
  switch (kind)
  {
    case RayCaster::Gpu: return "Gpu";
    case RayCaster::FixedPoint: return "FixedPoint";
    case RayCaster::Cpu: return "Cpu";
  }
  return "Unknown";
}

}

void qarn::PrintTo(RayCaster kind, std::ostream* out)
{
  *out << NameOf(kind);
}

namespace
{
using Point = std::array<double, 3>;

double Dot(const Point& a, const Point& b)
{
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

Point Minus(const Point& a, const Point& b)
{
  return { a[0] - b[0], a[1] - b[1], a[2] - b[2] };
}

// A volume with z spacing s, whose voxel (i, j, k) holds value(i, j, k).
vtkSmartPointer<vtkImageData> NewImage(const std::array<int, 3>& dims, int type, double s,
  const std::function<double(int, int, int)>& value)
{
  auto image = NewVolume(dims, type, value);
  image->SetSpacing(1.0, 1.0, s);
  return image;
}

Point CentreOf(const Ball& ball)
{
  const double c = (ball.N - 1) / 2.0;
  return { c, c, c };
}

const Ball Uint16Ball{ 64, 2000.0, VTK_UNSIGNED_SHORT };
const Ball Uint8Ball{ 64, 250.0, VTK_UNSIGNED_CHAR };

// qarn_surface's own scene, started as a viewer call starts it, with the
// key observer registered on the interactor but no event loop; members are
// released in reverse, the observer and window objects first, the image last.
struct SurfaceScene
{
  SurfaceScene(vtkImageData* image, RayCaster kind, double isoValue)
    : Kind(kind)
    , Image(image)
    , Viewer(this->Image, isoValue, kind)
  {
    qarn::OpenWindow(this->Window);
    qarn::StartInteraction(this->Window);

    this->KeyCallback->Property = this->Viewer.Property;
    this->KeyCallback->IsoValue = isoValue;
    this->Window.Interactor->AddObserver(vtkCommand::KeyPressEvent, this->KeyCallback, 0.0);

    this->RenderCounter->SetClientData(&this->Renders);
    this->RenderCounter->SetCallback(
      [](vtkObject*, unsigned long, void* renders, void*) { ++*static_cast<int*>(renders); });
    this->Window.RenderWindow->AddObserver(vtkCommand::EndEvent, this->RenderCounter);
  }

  SurfaceScene(const Ball& ball, RayCaster kind, double isoValue)
    : SurfaceScene(ball.NewImage(), kind, isoValue)
  {
  }

  // What the interactor does for a key press: set the key symbol, fire.
  void Press(const char* keySym)
  {
    this->Window.Interactor->SetKeySym(keySym);
    this->Window.Interactor->InvokeEvent(vtkCommand::KeyPressEvent, nullptr);
  }

  // Presses `keySym` until the observer's value reaches `isoValue`.
  void PressUntil(const char* keySym, double isoValue)
  {
    const double direction = isoValue > this->KeyCallback->IsoValue ? 1.0 : -1.0;
    while (direction * (isoValue - this->KeyCallback->IsoValue) > 0)
    {
      this->Press(keySym);
    }
  }

  // Turns the view as a drag of the mouse would, and renders it.
  void Turn(double azimuth, double elevation)
  {
    vtkCamera* camera = this->Window.Renderer->GetActiveCamera();
    camera->Azimuth(azimuth);
    camera->Elevation(elevation);
    camera->OrthogonalizeViewUp();
    this->Window.Renderer->ResetCameraClippingRange();
    this->Window.RenderWindow->Render();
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

void PrintTo(const KeySequence& sequence, std::ostream* out)
{
  *out << sequence.Name;
}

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
  SurfaceScene scene(Ball{ 16, 2000.0 }, kind, sequence.Start);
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
    // The ray caster renders the surface at the value that the volume
    // property holds as its one isosurface value.
    vtkContourValues* values = scene.Property->GetIsoSurfaceValues();
    ASSERT_EQ(values->GetNumberOfContours(), 1);
    EXPECT_EQ(values->GetValue(0), expected);
    EXPECT_EQ(std::filesystem::exists("qarn.tif"), keySym && keySym[0] == 'd')
      << "only 'd' writes the snapshot";
  }
}

INSTANTIATE_TEST_SUITE_P(Keys, SurfaceKeyObserver,
  testing::Combine(testing::ValuesIn(IsosurfaceCasters), testing::ValuesIn(KeySequences)),
  [](const auto& info) {
    return NameOf(std::get<0>(info.param)) + "_" + std::get<1>(info.param).Name;
  });

// Where each window pixel's ray runs, from the renderer's active camera as
// the last frame was drawn with it.
class Rays
{
public:
  explicit Rays(vtkRenderer* renderer)
  {
    vtkMatrix4x4* toView =
      renderer->GetActiveCamera()->GetCompositeProjectionTransformMatrix(640.0 / 480.0, -1.0, 1.0);
    this->ToView->DeepCopy(toView);
    vtkMatrix4x4::Invert(this->ToView, this->ToWorld);
  }

  // The ray through the centre of pixel (x, y): a point on it and its unit
  // direction, away from the camera.
  std::pair<Point, Point> Through(int x, int y) const
  {
    const Point nearPoint = this->World(x + 0.5, y + 0.5, -1.0);
    Point direction = Minus(this->World(x + 0.5, y + 0.5, 1.0), nearPoint);
    const double length = std::sqrt(Dot(direction, direction));
    for (double& d : direction)
    {
      d /= length;
    }
    return { nearPoint, direction };
  }

  // Where world point p is drawn, in pixels.
  std::array<double, 2> Pixel(const Point& p) const
  {
    const double in[4] = { p[0], p[1], p[2], 1.0 };
    double out[4];
    this->ToView->MultiplyPoint(in, out);
    return { (out[0] / out[3] + 1.0) * 320.0, (out[1] / out[3] + 1.0) * 240.0 };
  }

  // How many pixels one world unit across the view spans at point p.
  double PixelsPerUnitAt(const Point& p, const Point& across) const
  {
    const auto a = this->Pixel(p);
    const auto b = this->Pixel({ p[0] + across[0], p[1] + across[1], p[2] + across[2] });
    return std::hypot(b[0] - a[0], b[1] - a[1]);
  }

private:
  Point World(double x, double y, double depth) const
  {
    const double in[4] = { x / 320.0 - 1.0, y / 240.0 - 1.0, depth, 1.0 };
    double out[4];
    this->ToWorld->MultiplyPoint(in, out);
    return { out[0] / out[3], out[1] / out[3], out[2] / out[3] };
  }

  vtkNew<vtkMatrix4x4> ToView;
  vtkNew<vtkMatrix4x4> ToWorld;
};

// What the surface must look like from the camera: for each pixel, how far
// inside the surface's outline (positive) or outside it (negative) the pixel
// lies, in pixels.
using Outline = std::function<double(int x, int y)>;

Outline SphereOutline(vtkRenderer* renderer, const Point& centre, double radius)
{
  auto rays = std::make_shared<Rays>(renderer);
  const double* up = renderer->GetActiveCamera()->GetViewUp();
  const double pixelsPerUnit = rays->PixelsPerUnitAt(centre, { up[0], up[1], up[2] });
  return [=](int x, int y) {
    const auto [origin, direction] = rays->Through(x, y);
    const Point toCentre = Minus(centre, origin);
    const double along = Dot(toCentre, direction);
    const double distance = std::sqrt(std::max(0.0, Dot(toCentre, toCentre) - along * along));
    return (radius - distance) * pixelsPerUnit;
  };
}

// The snapshot as a picture: which pixels show something, and how bright.
struct Picture
{
  explicit Picture(vtkImageData* image)
    : Image(image)
  {
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x)
      {
        if (this->Shows(x, y))
        {
          ++this->Foreground;
          this->Left = std::min(this->Left, x);
          this->Right = std::max(this->Right, x);
          this->Bottom = std::min(this->Bottom, y);
          this->Top = std::max(this->Top, y);
        }
      }
  }

  bool Shows(int x, int y) const { return this->Rgb(x, y) != Background; }

  double Brightness(int x, int y) const
  {
    const auto rgb = this->Rgb(x, y);
    return (rgb[0] + rgb[1] + rgb[2]) / 3.0;
  }

  // qarn.tif holds its top row first; x and y here count from the bottom
  // left, as the window's own pixels do.
  std::array<int, 3> Rgb(int x, int y) const { return RgbAt(this->Image, x, 479 - y); }

  vtkSmartPointer<vtkImageData> Image;
  int Foreground = 0;
  int Left = 1 << 20, Right = -1, Bottom = 1 << 20, Top = -1;
};

// Pixels that the picture gets wrong against the outline, leaving out a band
// of `tolerance` pixels either side of the outline's edge.
struct OutlineErrors
{
  int Missing = 0;   // well inside, but background
  int Extra = 0;     // well outside, but drawn
  int Expected = 0;  // inside the outline
};

OutlineErrors Compare(const Picture& picture, const Outline& outline, double tolerance = 1.5)
{
  OutlineErrors errors;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
    {
      const double inside = outline(x, y);
      const bool shown = picture.Shows(x, y);
      errors.Expected += inside > 0.0;
      errors.Missing += inside > tolerance && !shown;
      errors.Extra += inside < -tolerance && shown;
    }
  return errors;
}

#define EXPECT_OUTLINE(picture, outline)                                                          \
  do                                                                                              \
  {                                                                                               \
    const OutlineErrors errors = Compare(picture, outline);                                       \
    EXPECT_GT(errors.Expected, 0) << "the outline lies outside the window";                      \
    EXPECT_EQ(errors.Missing, 0) << "pixels inside the surface's outline not drawn, of "          \
                                 << errors.Expected;                                              \
    EXPECT_EQ(errors.Extra, 0) << "pixels drawn outside the surface's outline; "                  \
                               << (picture).Foreground << " drawn, " << errors.Expected          \
                               << " expected";                                                    \
  } while (false)

class SurfacePicture
  : public testing::TestWithParam<RayCaster>
{
protected:
  Picture Snapshot(SurfaceScene& scene)
  {
    std::filesystem::remove("qarn.tif");
    scene.Press("d");
    auto image = ReadTiff("qarn.tif");
    EXPECT_NE(image, nullptr) << "'d' wrote no qarn.tif";
    return Picture(image);
  }
};

TEST_P(SurfacePicture, SphereOfTheIsoValuesRadiusShrinkingAsTheValueRises)
{
  SurfaceScene scene(Uint16Ball, GetParam(), 1000.0);
  int previous = 1 << 30;
  for (const double isoValue : { 1000.0, 1500.0 })
  {
    SCOPED_TRACE("iso-value " + std::to_string(isoValue));
    scene.PressUntil("0", isoValue);
    const Picture picture = this->Snapshot(scene);
    EXPECT_OUTLINE(picture,
      SphereOutline(scene.Window.Renderer, CentreOf(Uint16Ball), Uint16Ball.RadiusAt(isoValue)));
    EXPECT_LT(picture.Foreground, previous);
    previous = picture.Foreground;
  }
}

// The help example's volume: x^2 + y^2 + (2z)^2 about voxel (31, 31, 15),
// with s = 2 the sphere of radius sqrt(iso) about (31, 31, 30); every voxel
// on the box's faces lies above 600.
vtkSmartPointer<vtkImageData> NewInvertedSphere(int type = VTK_SHORT)
{
  return NewImage({ 64, 64, 32 }, type, 2.0, [](int i, int j, int k) {
    return (i - 31.0) * (i - 31) + (j - 31.0) * (j - 31) + 4.0 * (k - 15) * (k - 15);
  });
}

// A block of 1000 around a hollow of 0, the wall between them rising
// linearly from radius 8 to 18 about the centre: the surface at 500 is the
// hollow's sphere of radius 13, and the box's faces lie above it.
vtkSmartPointer<vtkImageData> NewHollowBlock()
{
  return NewImage({ 48, 48, 48 }, VTK_UNSIGNED_SHORT, 1.0, [](int i, int j, int k) {
    const Point d = Minus({ double(i), double(j), double(k) }, { 23.5, 23.5, 23.5 });
    return std::clamp(100.0 * (std::sqrt(Dot(d, d)) - 8.0), 0.0, 1000.0);
  });
}

// A volume whose values lie above the iso-value on the box's faces and fall
// through it on a sphere inside: the rays enter on the high side, and only
// that sphere may be drawn.
struct SphereInside
{
  const char* Name;
  std::function<vtkSmartPointer<vtkImageData>()> NewImage;
  double IsoValue;
  Point Centre;
  double Radius;
};

void PrintTo(const SphereInside& shape, std::ostream* out)
{
  *out << shape.Name;
}

const SphereInside SpheresInside[] = {
  { "HelpExample", [] { return NewInvertedSphere(); }, 600.0, { 31, 31, 30 }, std::sqrt(600.0) },
  { "HollowBlock", NewHollowBlock, 500.0, { 23.5, 23.5, 23.5 }, 13.0 },
};

class SurfaceInsideBox
  : public testing::TestWithParam<std::tuple<RayCaster, SphereInside>>
{
};

TEST_P(SurfaceInsideBox, OnlyTheSphereInsideIsDrawnNoFaceOfTheBox)
{
  const auto& [kind, shape] = this->GetParam();
  SurfaceScene scene(shape.NewImage(), kind, shape.IsoValue);
  // From the start-up view and from a view turned as a drag would turn it.
  for (const auto& [azimuth, elevation] : { std::pair{ 0.0, 0.0 }, std::pair{ 35.0, 25.0 } })
  {
    SCOPED_TRACE("turned by " + std::to_string(azimuth) + ", " + std::to_string(elevation));
    scene.Turn(azimuth, elevation);
    std::filesystem::remove("qarn.tif");
    scene.Press("d");
    const Picture picture(ReadTiff("qarn.tif"));
    EXPECT_OUTLINE(picture, SphereOutline(scene.Window.Renderer, shape.Centre, shape.Radius));
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, SurfaceInsideBox,
  testing::Combine(testing::ValuesIn(IsosurfaceCasters), testing::ValuesIn(SpheresInside)),
  [](const auto& info) {
    return NameOf(std::get<0>(info.param)) + "_" + std::get<1>(info.param).Name;
  });

// The convex outline of points as they are drawn: for each pixel, its
// distance in pixels to the outline's nearest edge, positive inside.
Outline ConvexOutline(vtkRenderer* renderer, const std::vector<Point>& corners)
{
  const Rays rays(renderer);
  std::vector<std::array<double, 2>> points;
  for (const Point& corner : corners)
  {
    points.push_back(rays.Pixel(corner));
  }
  // Andrew's monotone chain, counter-clockwise.
  std::sort(points.begin(), points.end());
  const auto cross = [](const auto& o, const auto& a, const auto& b) {
    return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0]);
  };
  std::vector<std::array<double, 2>> hull;
  for (int pass = 0; pass < 2; ++pass)
  {
    const std::size_t start = hull.size();
    for (const auto& p : points)
    {
      while (hull.size() >= start + 2 && cross(hull[hull.size() - 2], hull.back(), p) <= 0)
      {
        hull.pop_back();
      }
      hull.push_back(p);
    }
    hull.pop_back();
    std::reverse(points.begin(), points.end());
  }
  return [hull](int x, int y) {
    const double px = x + 0.5, py = y + 0.5;
    double inside = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < hull.size(); ++i)
    {
      const auto& a = hull[i];
      const auto& b = hull[(i + 1) % hull.size()];
      const double length = std::hypot(b[0] - a[0], b[1] - a[1]);
      inside = std::min(inside, ((b[0] - a[0]) * (py - a[1]) - (b[1] - a[1]) * (px - a[0])) / length);
    }
    return inside;
  };
}

// A ramp falling by 1 a voxel with the city-block distance from voxel
// (20, 20, 20): its trilinear interpolant is the ramp itself, so the surface
// at v is exactly the octahedron with corners 115 - v voxels from the centre
// along each axis, and half a unit of v moves each corner by half a voxel.
vtkSmartPointer<vtkImageData> NewRamp()
{
  return NewImage({ 41, 41, 41 }, VTK_UNSIGNED_SHORT, 1.0,
    [](int i, int j, int k) { return 115.0 - std::abs(i - 20) - std::abs(j - 20) - std::abs(k - 20); });
}

Outline OctahedronOutline(vtkRenderer* renderer, double radius)
{
  std::vector<Point> corners;
  for (int axis = 0; axis < 3; ++axis)
    for (const double sign : { -1.0, 1.0 })
    {
      Point corner = { 20.0, 20.0, 20.0 };
      corner[axis] += sign * radius;
      corners.push_back(corner);
    }
  return ConvexOutline(renderer, corners);
}

TEST_P(SurfacePicture, FractionalIsoValuesMoveTheSurfaceWhereTheInterpolantHasThem)
{
  // Drawn and predicted areas by iso-value, reached by the keys from a start
  // value with and without a fraction, as a user would reach them.
  std::map<double, std::pair<int, int>> areas;
  for (const double start : { 89.5, 90.0 })
  {
    SurfaceScene scene(NewRamp(), GetParam(), start);
    for (int press = 1; press <= 2; ++press)
    {
      scene.Press("8");
      const double isoValue = start + 10.0 * press;
      SCOPED_TRACE("iso-value " + std::to_string(isoValue));
      std::filesystem::remove("qarn.tif");
      scene.Press("d");
      const Picture picture(ReadTiff("qarn.tif"));
      const Outline outline = OctahedronOutline(scene.Window.Renderer, 115.0 - isoValue);
      EXPECT_OUTLINE(picture, outline);
      areas[isoValue] = { picture.Foreground, Compare(picture, outline).Expected };
    }
  }
  // Half a unit of iso-value shrinks the drawn area by what it shrinks the
  // octahedron's outline, within a quarter of that.
  for (const double whole : { 100.0, 110.0 })
  {
    const auto [drawnBelow, expectedBelow] = areas[whole - 0.5];
    const auto [drawn, expected] = areas[whole];
    EXPECT_NEAR(drawnBelow - drawn, expectedBelow - expected, 0.25 * (expectedBelow - expected))
      << "from " << whole - 0.5 << " to " << whole;
  }
}

// From the highlight to the rim the shaded grey may only fall: a quantised
// normal or a stair-stepped surface shows as a ring where it rises again.
TEST_P(SurfacePicture, ShadingFallsSmoothlyFromTheHighlightToTheRim)
{
  SurfaceScene scene(Uint16Ball, GetParam(), 1000.0);
  for (const double isoValue : { 1000.0, 1500.0 })
  {
    SCOPED_TRACE("iso-value " + std::to_string(isoValue));
    scene.PressUntil("0", isoValue);
    std::filesystem::remove("qarn.tif");
    scene.Press("d");
    const Picture picture(ReadTiff("qarn.tif"));
    ASSERT_GT(picture.Foreground, 0);
    int hx = 0, hy = 0;
    for (int y = picture.Bottom; y <= picture.Top; ++y)
      for (int x = picture.Left; x <= picture.Right; ++x)
      {
        if (picture.Brightness(x, y) > picture.Brightness(hx, hy))
        {
          hx = x;
          hy = y;
        }
      }
    // The headlight's highlight lies where the sphere faces the camera.
    EXPECT_NEAR(hx, (picture.Left + picture.Right) / 2.0, 0.1 * (picture.Right - picture.Left));
    EXPECT_NEAR(hy, (picture.Bottom + picture.Top) / 2.0, 0.1 * (picture.Top - picture.Bottom));
    for (int direction = 0; direction < 16; ++direction)
    {
      const double angle = direction * M_PI / 8.0;
      std::vector<double> profile;
      for (double step = 0.0;; step += 1.0)
      {
        const int x = static_cast<int>(std::lround(hx + step * std::cos(angle)));
        const int y = static_cast<int>(std::lround(hy + step * std::sin(angle)));
        if (!picture.Shows(x, y))
        {
          break;
        }
        profile.push_back(picture.Brightness(x, y));
      }
      // Leave out the outermost pixels, which the edge of the surface shares
      // with the background.
      profile.resize(std::max<std::size_t>(profile.size(), 3) - 2);
      double lowest = profile.front();
      double largestRise = 0.0;
      for (const double grey : profile)
      {
        largestRise = std::max(largestRise, grey - lowest);
        lowest = std::min(lowest, grey);
      }
      EXPECT_LE(largestRise, 2.0) << "the grey rises again toward the rim, direction " << direction;
      EXPECT_GT(profile.front() - profile.back(), 60.0) << "no shading, direction " << direction;
    }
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
    // Below the smallest value no ray crosses the surface either.
    SurfaceScene scene(Uint16Ball, GetParam(), 50.0);
    ASSERT_GT(this->Snapshot(scene).Foreground, 0) << "no surface inside the range";
    scene.Press("9");
    EXPECT_EQ(this->Snapshot(scene).Foreground, 0) << "something shown at -50";
    scene.PressUntil("8", 20.0); // back inside the range
    EXPECT_GT(this->Snapshot(scene).Foreground, 0) << "the surface did not come back";
  }
}

// Each class of V at the ends of its range, the iso-value between them
// (negative for the signed classes). Every other ball is inverted, its rim
// at the top of the range and the box's faces above the iso-value.
struct ClassCase
{
  const char* Name;
  Ball Volume;
  double IsoValue;
};

void PrintTo(const ClassCase& volume, std::ostream* out)
{
  *out << volume.Name;
}

const ClassCase ClassCases[] = {
  { "uint8", { 48, 0.0, VTK_UNSIGNED_CHAR, 255.0 }, 127.5 },
  { "int8", { 48, 127.0, VTK_SIGNED_CHAR, -128.0 }, -0.5 },
  { "uint16", { 48, 0.0, VTK_UNSIGNED_SHORT, 65535.0 }, 32767.5 },
  { "int16", { 48, 32767.0, VTK_SHORT, -32768.0 }, -16000.0 },
  { "uint32", { 48, 0.0, VTK_UNSIGNED_INT, 4294967295.0 }, 3.0e9 },
  { "int32", { 48, 2147483647.0, VTK_INT, -2147483648.0 }, -1.0e9 },
};

class SurfaceOfEachClass
  : public testing::TestWithParam<std::tuple<RayCaster, ClassCase>>
{
};

TEST_P(SurfaceOfEachClass, SphereWhereTheValuesPassTheIsoValue)
{
  const auto& [kind, volume] = this->GetParam();
  SurfaceScene scene(volume.Volume, kind, volume.IsoValue);
  scene.Press("d");
  const Picture picture(ReadTiff("qarn.tif"));
  EXPECT_OUTLINE(picture,
    SphereOutline(scene.Window.Renderer, CentreOf(volume.Volume), volume.Volume.RadiusAt(volume.IsoValue)));
}

INSTANTIATE_TEST_SUITE_P(Classes, SurfaceOfEachClass,
  testing::Combine(testing::ValuesIn(IsosurfaceCasters), testing::ValuesIn(ClassCases)),
  [](const auto& info) {
    return NameOf(std::get<0>(info.param)) + "_" + std::get<1>(info.param).Name;
  });

class SurfaceSpacing
  : public testing::TestWithParam<std::tuple<RayCaster, double>>
{
};

// A ball off the middle of z, round in world coordinates whatever s is: at
// 500 the sphere of radius 9.6 about (23.5, 23.5, 15) for a positive s, about
// (23.5, 23.5, -15) for a negative one, in a volume 47.5 deep. Seen along z
// and from the side, where a stretched, squashed or unmirrored volume shows.
TEST_P(SurfaceSpacing, SphereWhereTheSpacingPutsIt)
{
  const auto& [kind, s] = this->GetParam();
  if (kind == RayCaster::Gpu && s < 0.0)
  {
    // Seen along z it draws a smaller sphere, from the side nothing.
    GTEST_SKIP() << "VTK 9.1's GPU ray caster misdraws a volume of negative z spacing";
  }
  const Point centre = { 23.5, 23.5, std::copysign(15.0, s) };
  SurfaceScene scene(NewImage({ 48, 48, static_cast<int>(std::ceil(48 / std::abs(s))) },
                       VTK_UNSIGNED_SHORT, s,
                       [&](int i, int j, int k) {
                         const Point d = Minus({ double(i), double(j), k * s }, centre);
                         return std::max(0.0, 1000.0 * (1.0 - std::sqrt(Dot(d, d)) / 19.2));
                       }),
    kind, 500.0);
  for (const double azimuth : { 0.0, 90.0 })
  {
    SCOPED_TRACE("turned by " + std::to_string(azimuth));
    scene.Turn(azimuth, 0.0);
    std::filesystem::remove("qarn.tif");
    scene.Press("d");
    const Picture picture(ReadTiff("qarn.tif"));
    EXPECT_OUTLINE(picture, SphereOutline(scene.Window.Renderer, centre, 9.6));
  }
}

INSTANTIATE_TEST_SUITE_P(Spacings, SurfaceSpacing,
  testing::Combine(testing::ValuesIn(IsosurfaceCasters), testing::Values(2.5, -2.5, 0.5)),
  [](const auto& info) {
    const double s = std::get<1>(info.param);
    return NameOf(std::get<0>(info.param)) + (s < 0 ? "_minus" : "_") +
      std::to_string(static_cast<int>(std::abs(s) * 10)) + "tenths";
  });

// A 2-D V is one slice, which the viewer draws as a slab of two: the
// surface is the wall of the slab where the slice passes the iso-value, a
// ring seen from above, with neither a cap on the disc nor anything around it.
TEST_P(SurfacePicture, TwoDimensionalVolumeShowsTheSlicesContourAsAWall)
{
  const double s = 8.0;
  auto slice = NewImage({ 64, 64, 1 }, VTK_UNSIGNED_SHORT, s, [](int i, int j, int) {
    return std::max(0.0, 2000.0 * (1.0 - std::hypot(i - 31.5, j - 31.5) / 28.8));
  });
  SurfaceScene scene(slice, GetParam(), 1000.0);
  scene.Press("d");
  const Picture picture(ReadTiff("qarn.tif"));
  // The wall of radius 14.4 from z = 0 to z = s: between the outlines of its
  // far and its near rim.
  const Outline nearRim = SphereOutline(scene.Window.Renderer, { 31.5, 31.5, s }, 14.4);
  const Outline farRim = SphereOutline(scene.Window.Renderer, { 31.5, 31.5, 0.0 }, 14.4);
  int inside = 0, outside = 0, onWall = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
    {
      if (!picture.Shows(x, y))
      {
        continue;
      }
      inside += farRim(x, y) > 1.5;
      outside += nearRim(x, y) < -1.5;
      onWall += farRim(x, y) <= 1.5 && nearRim(x, y) >= -1.5;
    }
  EXPECT_EQ(inside, 0) << "drawn inside the contour: a cap";
  EXPECT_EQ(outside, 0) << "drawn outside the contour";
  EXPECT_GT(onWall, 300) << "the wall is not drawn";
}

// The same volume, iso-value and views drawn by our CPU ray caster and by
// VTK's GPU ray caster in isosurface blend mode, which qarn_surface takes on
// hardware OpenGL: the two pictures must agree.
struct SameView
{
  const char* Name;
  std::function<vtkSmartPointer<vtkImageData>()> NewImage;
  double IsoValue;
  // The ramp's octahedron has creases, where the interpolant has no gradient
  // and each caster shades with its own estimate: outlines only.
  bool CompareGrey = true;
};

void PrintTo(const SameView& view, std::ostream* out)
{
  *out << view.Name;
}

const SameView SameViews[] = {
  { "HelpExample", [] { return NewInvertedSphere(); }, 600.0 },
  { "HollowBlock", NewHollowBlock, 500.0 },
  { "Ramp", NewRamp, 99.5, false },
  { "Ball", [] { return Uint16Ball.NewImage(); }, 1300.0 },
};

// Pixels that one picture draws and the other leaves as background further
// than `reach` pixels from anything it draws, either way.
int OutlineDisagreements(const Picture& a, const Picture& b, int reach)
{
  const auto near = [reach](const Picture& picture, int x, int y) {
    for (int dy = -reach; dy <= reach; ++dy)
      for (int dx = -reach; dx <= reach; ++dx)
      {
        const int px = x + dx, py = y + dy;
        if (px >= 0 && px < 640 && py >= 0 && py < 480 && picture.Shows(px, py))
        {
          return true;
        }
      }
    return false;
  };
  int disagreements = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
    {
      disagreements += a.Shows(x, y) && !near(b, x, y);
      disagreements += b.Shows(x, y) && !near(a, x, y);
    }
  return disagreements;
}

class CpuAndGpuRayCasters : public testing::TestWithParam<SameView>
{
};

TEST_P(CpuAndGpuRayCasters, DrawTheSameSurface)
{
  const SameView& view = GetParam();
  const auto image = view.NewImage();
  std::vector<Picture> pictures[2];
  for (const RayCaster kind : { RayCaster::Cpu, RayCaster::Gpu })
  {
    SurfaceScene scene(image, kind, view.IsoValue);
    for (const auto& [azimuth, elevation] : { std::pair{ 0.0, 0.0 }, std::pair{ 35.0, 25.0 } })
    {
      scene.Turn(azimuth, elevation);
      std::filesystem::remove("qarn.tif");
      scene.Press("d");
      pictures[kind == RayCaster::Gpu].emplace_back(ReadTiff("qarn.tif"));
    }
  }
  for (std::size_t turn = 0; turn < pictures[0].size(); ++turn)
  {
    SCOPED_TRACE(turn ? "turned view" : "start-up view");
    const Picture& cpu = pictures[0][turn];
    const Picture& gpu = pictures[1][turn];
    ASSERT_GT(gpu.Foreground, 0);
    // Silhouettes within a pixel or two.
    EXPECT_EQ(OutlineDisagreements(cpu, gpu, 2), 0)
      << cpu.Foreground << " pixels drawn by the CPU caster, " << gpu.Foreground << " by the GPU one";
    if (!view.CompareGrey)
    {
      continue;
    }
    // Shaded grey within a few levels, away from the edges: each pixel of one
    // within `levels` of the other's greys around the same pixel, which
    // forgives a shift of a pixel where the grey falls steeply. (The GPU
    // caster's own faint rings on the ball reach 5 levels.)
    const int levels = 6;
    int compared = 0, differing = 0;
    for (int y = 3; y < 477; ++y)
      for (int x = 3; x < 637; ++x)
      {
        bool inside = true;
        for (int d = -3; d <= 3 && inside; ++d)
        {
          inside = cpu.Shows(x + d, y) && cpu.Shows(x, y + d) && gpu.Shows(x + d, y) &&
            gpu.Shows(x, y + d);
        }
        if (!inside)
        {
          continue;
        }
        ++compared;
        double lowest = 255.0, highest = 0.0;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx)
          {
            lowest = std::min(lowest, gpu.Brightness(x + dx, y + dy));
            highest = std::max(highest, gpu.Brightness(x + dx, y + dy));
          }
        const double grey = cpu.Brightness(x, y);
        differing += grey < lowest - levels || grey > highest + levels;
      }
    ASSERT_GT(compared, 1000);
    EXPECT_LE(differing, compared / 100)
      << "pixels of the CPU caster more than " << levels << " grey levels from the GPU caster's, of "
      << compared;
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, CpuAndGpuRayCasters, testing::ValuesIn(SameViews),
  [](const testing::TestParamInfo<SameView>& info) { return info.param.Name; });

// VTK 9.1 keeps the inputs of the renderer's aspect ratio in a cache it
// never initializes, so a renderer made where an earlier one lay could keep
// the ratio 1 and cast the rays of every later window stretched.
TEST(SurfaceWindows, EachNewWindowRendersAtItsOwnAspectRatio)
{
  for (int call = 0; call < 16; ++call)
  {
    SurfaceScene scene(Ball{ 16, 2000.0 }, IsosurfaceCasters[0], 1000.0);
    ASSERT_DOUBLE_EQ(scene.Window.Renderer->GetAspect()[0], 640.0 / 480.0) << "window " << call;
  }
}

INSTANTIATE_TEST_SUITE_P(IsosurfaceCasters, SurfacePicture, testing::ValuesIn(IsosurfaceCasters),
  [](const testing::TestParamInfo<RayCaster>& info) { return NameOf(info.param); });
}
