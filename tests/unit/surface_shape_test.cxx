// Where the isosurface viewer draws the surface: its snapshots held against
// the outline that the trilinearly interpolated volume's surface at the
// iso-value has from the camera, on each ray caster, for each class of V,
// for surfaces inside the box, and for a 2-D V.
#include "RayCastViewers.h"

#include <vtkImageData.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace
{
using namespace qarn::test;
using qarn::RayCaster;

const Ball Uint16Ball{ 64, 2000.0, VTK_UNSIGNED_SHORT };
const Ball Uint8Ball{ 64, 250.0, VTK_UNSIGNED_CHAR };

Point CentreOf(const Ball& ball)
{
  return { ball.Centre(), ball.Centre(), ball.Centre() };
}

class SurfacePicture : public testing::TestWithParam<RayCaster>
{
};

TEST_P(SurfacePicture, SphereOfTheIsoValuesRadiusShrinkingAsTheValueRises)
{
  SurfaceViewer viewer(Uint16Ball, GetParam(), 1000.0);
  int previous = 1 << 30;
  for (const double isoValue : { 1000.0, 1500.0 })
  {
    SCOPED_TRACE("iso-value " + std::to_string(isoValue));
    viewer.PressUntil("0", isoValue);
    const Picture picture = viewer.Snapshot();
    EXPECT_OUTLINE(picture,
      SphereOutline(viewer.Window.Renderer, CentreOf(Uint16Ball), Uint16Ball.RadiusAt(isoValue)));
    EXPECT_LT(picture.Foreground, previous);
    previous = picture.Foreground;
  }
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
    SurfaceViewer viewer(NewOctahedronRamp(), GetParam(), start);
    for (int press = 1; press <= 2; ++press)
    {
      viewer.Press("8");
      const double isoValue = start + 10.0 * press;
      SCOPED_TRACE("iso-value " + std::to_string(isoValue));
      const Picture picture = viewer.Snapshot();
      const Outline outline = OctahedronOutline(viewer.Window.Renderer, 115.0 - isoValue);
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

TEST_P(SurfacePicture, NoSurfaceWhenTheValueLeavesTheDatasRange)
{
  {
    // '6' puts 2000 beyond every uint8 value.
    SurfaceViewer viewer(Uint8Ball, GetParam(), 100.0);
    ASSERT_GT(viewer.Snapshot().Foreground, 0) << "no surface inside the range";
    viewer.Press("6");
    EXPECT_EQ(viewer.Snapshot().Foreground, 0) << "something shown at 2000 on uint8 data";
  }
  {
    // Below the smallest value no ray crosses the surface either.
    SurfaceViewer viewer(Uint16Ball, GetParam(), 50.0);
    ASSERT_GT(viewer.Snapshot().Foreground, 0) << "no surface inside the range";
    viewer.Press("9");
    EXPECT_EQ(viewer.Snapshot().Foreground, 0) << "something shown at -50";
    viewer.PressUntil("8", 20.0); // back inside the range
    EXPECT_GT(viewer.Snapshot().Foreground, 0) << "the surface did not come back";
  }
}

// A 2-D V is one slice, which the viewer draws as a slab of two: the
// surface is the wall of the slab where the slice passes the iso-value, a
// ring seen from above, with neither a cap on the disc nor anything around it.
TEST_P(SurfacePicture, TwoDimensionalVolumeShowsTheSlicesContourAsAWall)
{
  const double s = 8.0;
  auto slice = NewImage({ 64, 64, 1 }, VTK_UNSIGNED_SHORT, s,
    [](int i, int j, int)
    { return std::max(0.0, 2000.0 * (1.0 - std::hypot(i - 31.5, j - 31.5) / 28.8)); });
  SurfaceViewer viewer(slice, GetParam(), 1000.0);
  const Picture picture = viewer.Snapshot();
  // The wall of radius 14.4 from z = 0 to z = s: between the outlines of its
  // far and its near rim.
  const Outline nearRim = SphereOutline(viewer.Window.Renderer, { 31.5, 31.5, s }, 14.4);
  const Outline farRim = SphereOutline(viewer.Window.Renderer, { 31.5, 31.5, 0.0 }, 14.4);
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

INSTANTIATE_TEST_SUITE_P(IsosurfaceCasters, SurfacePicture, testing::ValuesIn(SurfaceCasters),
  [](const testing::TestParamInfo<RayCaster>& info) { return NameOf(info.param); });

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

class SurfaceInsideBox : public testing::TestWithParam<std::tuple<RayCaster, SphereInside>>
{
};

TEST_P(SurfaceInsideBox, OnlyTheSphereInsideIsDrawnNoFaceOfTheBox)
{
  const auto& [kind, shape] = this->GetParam();
  SurfaceViewer viewer(shape.NewImage(), kind, shape.IsoValue);
  // From the start-up view and from a view turned as a drag would turn it.
  for (const auto& [azimuth, elevation] : { std::pair{ 0.0, 0.0 }, std::pair{ 35.0, 25.0 } })
  {
    SCOPED_TRACE("turned by " + std::to_string(azimuth) + ", " + std::to_string(elevation));
    viewer.Turn(azimuth, elevation);
    const Picture picture = viewer.Snapshot();
    EXPECT_OUTLINE(picture, SphereOutline(viewer.Window.Renderer, shape.Centre, shape.Radius));
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, SurfaceInsideBox,
  testing::Combine(testing::ValuesIn(SurfaceCasters), testing::ValuesIn(SpheresInside)),
  [](const auto& info)
  { return NameOf(std::get<0>(info.param)) + "_" + std::get<1>(info.param).Name; });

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

class SurfaceOfEachClass : public testing::TestWithParam<std::tuple<RayCaster, ClassCase>>
{
};

TEST_P(SurfaceOfEachClass, SphereWhereTheValuesPassTheIsoValue)
{
  const auto& [kind, volume] = this->GetParam();
  SurfaceViewer viewer(volume.Volume, kind, volume.IsoValue);
  const Picture picture = viewer.Snapshot();
  EXPECT_OUTLINE(picture,
    SphereOutline(
      viewer.Window.Renderer, CentreOf(volume.Volume), volume.Volume.RadiusAt(volume.IsoValue)));
}

INSTANTIATE_TEST_SUITE_P(Classes, SurfaceOfEachClass,
  testing::Combine(testing::ValuesIn(SurfaceCasters), testing::ValuesIn(ClassCases)),
  [](const auto& info)
  { return NameOf(std::get<0>(info.param)) + "_" + std::get<1>(info.param).Name; });

// VTK 9.1 keeps the inputs of the renderer's aspect ratio in a cache it
// never initializes, so a renderer made where an earlier one lay could keep
// the ratio 1 and cast the rays of every later window stretched.
TEST(SurfaceWindows, EachNewWindowRendersAtItsOwnAspectRatio)
{
  for (int call = 0; call < 16; ++call)
  {
    SurfaceViewer viewer(Ball{ 16, 2000.0 }, SurfaceCasters[0], 1000.0);
    ASSERT_DOUBLE_EQ(viewer.Window.Renderer->GetAspect()[0], 640.0 / 480.0) << "window " << call;
  }
}
}
