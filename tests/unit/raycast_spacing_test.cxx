// Where the ray-cast viewers put the volume for each spacing: x, y and z
// scaled by it, and mirrored along an axis of negative spacing.
#include "RayCastViewers.h"

#include <gtest/gtest.h>

#include <vtkCamera.h>

#include <array>
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

namespace
{
using namespace qarn::test;
using qarn::RayCaster;

class SurfaceSpacing : public testing::TestWithParam<std::tuple<RayCaster, double>>
{
};

// A ball off the middle of z, round in world coordinates whatever s is: at
// 500 the sphere of radius 9.6 about (23.5, 23.5, 15) for a positive s, about
// (23.5, 23.5, -15) for a negative one, in a volume 47.5 deep. Seen along z
// and from the side, where a stretched, squashed or unmirrored volume shows.
TEST_P(SurfaceSpacing, SphereWhereTheSpacingPutsIt)
{
  const auto& [kind, s] = this->GetParam();
  const Point centre = { 23.5, 23.5, std::copysign(15.0, s) };
  SurfaceViewer viewer(
    NewImage({ 48, 48, static_cast<int>(std::ceil(48 / std::abs(s))) }, VTK_UNSIGNED_SHORT, s,
      [&](int i, int j, int k)
      {
        const Point d = Minus({ double(i), double(j), k * s }, centre);
        return std::max(0.0, 1000.0 * (1.0 - std::sqrt(Dot(d, d)) / 19.2));
      }),
    kind, 500.0);
  for (const double azimuth : { 0.0, 90.0 })
  {
    SCOPED_TRACE("turned by " + std::to_string(azimuth));
    viewer.Turn(azimuth, 0.0);
    const Picture picture = viewer.Snapshot();
    EXPECT_OUTLINE(picture, SphereOutline(viewer.Window.Renderer, centre, 9.6));
  }
}

INSTANTIATE_TEST_SUITE_P(Spacings, SurfaceSpacing,
  testing::Combine(testing::ValuesIn(SurfaceCasters), testing::Values(2.5, -2.5, 0.5)),
  [](const auto& info)
  {
    const double s = std::get<1>(info.param);
    return NameOf(std::get<0>(info.param)) + (s < 0 ? "_minus" : "_") +
      std::to_string(static_cast<int>(std::abs(s) * 10)) + "tenths";
  });

// The voxel size [sx sy sz] with each sign pattern. The ball of 1000 at
// voxel (15, 30, 8), falling to 0 at 16 world units from there, lies at
// (15 sx, 30 sy, 8 sz): round in world coordinates and off the middle of
// every axis, so that each mirrored axis moves it. Its voxels are the same
// whatever the signs; only the spacing says where it is drawn.
constexpr std::array<double, 3> VoxelSize = { 1.2, 0.9, 2.5 };
constexpr std::array<int, 3> BallVoxel = { 15, 30, 8 };
constexpr double BallFalloff = 16.0;

struct SignPattern
{
  const char* Name;
  std::array<double, 3> Signs;

  std::array<double, 3> Spacing() const
  {
    return { this->Signs[0] * VoxelSize[0], this->Signs[1] * VoxelSize[1],
      this->Signs[2] * VoxelSize[2] };
  }
  Point BallCentre() const
  {
    const auto s = this->Spacing();
    return { BallVoxel[0] * s[0], BallVoxel[1] * s[1], BallVoxel[2] * s[2] };
  }
};

void PrintTo(const SignPattern& pattern, std::ostream* out)
{
  *out << pattern.Name;
}

const SignPattern SignPatterns[] = {
  { "PPP", { 1, 1, 1 } },
  { "MPP", { -1, 1, 1 } },
  { "PMP", { 1, -1, 1 } },
  { "PPM", { 1, 1, -1 } },
  { "MMP", { -1, -1, 1 } },
  { "MPM", { -1, 1, -1 } },
  { "PMM", { 1, -1, -1 } },
  { "MMM", { -1, -1, -1 } },
};

vtkSmartPointer<vtkImageData> NewMirroredBall(const SignPattern& pattern)
{
  const auto s = pattern.Spacing();
  const Point centre = pattern.BallCentre();
  auto image = NewVolume({ 40, 53, 20 }, VTK_UNSIGNED_SHORT,
    [&](int i, int j, int k)
    {
      const Point d = Minus({ i * s[0], j * s[1], k * s[2] }, centre);
      return std::max(0.0, 1000.0 * (1.0 - std::sqrt(Dot(d, d)) / BallFalloff));
    });
  image->SetSpacing(s.data());
  return image;
}

// Along z (the start-up view), along x and from above at a slant.
const std::pair<double, double> Turns[] = { { 0.0, 0.0 }, { 90.0, 0.0 }, { -30.0, 60.0 } };

// Whatever the caster draws, the mapper reads the image's own voxels, and
// the volume's bounds are the image's own, as the camera was reset to them
// at start-up.
void ExpectTheImageInPlace(vtkImageData* image, const qarn::VolumeScene& scene)
{
  auto* input = vtkImageData::SafeDownCast(scene.Mapper->GetInput());
  ASSERT_NE(input, nullptr);
  EXPECT_EQ(input->GetScalarPointer(), image->GetScalarPointer())
    << "the mapper reads a copy of the voxels";
  const double* expected = image->GetBounds();
  const double* bounds = scene.Volume->GetBounds();
  for (int i = 0; i < 6; ++i)
  {
    EXPECT_NEAR(bounds[i], expected[i], 1e-9) << "bound " << i;
  }
  const double* focus = scene.Window.Renderer->GetActiveCamera()->GetFocalPoint();
  for (int a = 0; a < 3; ++a)
  {
    EXPECT_NEAR(focus[a], (expected[2 * a] + expected[2 * a + 1]) / 2, 1e-6) << "axis " << a;
  }
}

class MirroredSurface : public testing::TestWithParam<std::tuple<RayCaster, SignPattern>>
{
};

// The surface at 500 is the sphere of radius 8 about the ball's centre.
TEST_P(MirroredSurface, SphereWhereTheSignsPutIt)
{
  const auto& [kind, pattern] = this->GetParam();
  SurfaceViewer viewer(NewMirroredBall(pattern), kind, 500.0);
  ExpectTheImageInPlace(viewer.Image, viewer.Scene);
  for (const auto& [azimuth, elevation] : Turns)
  {
    SCOPED_TRACE("turned by " + std::to_string(azimuth) + ", " + std::to_string(elevation));
    viewer.Turn(azimuth, elevation);
    EXPECT_OUTLINE(viewer.Snapshot(),
      SphereOutline(viewer.Window.Renderer, pattern.BallCentre(), BallFalloff / 2));
  }
}

INSTANTIATE_TEST_SUITE_P(SignPatterns, MirroredSurface,
  testing::Combine(testing::ValuesIn(SurfaceCasters), testing::ValuesIn(SignPatterns)),
  [](const auto& info)
  { return NameOf(std::get<0>(info.param)) + "_" + std::get<1>(info.param).Name; });

class MirroredProjection : public testing::TestWithParam<std::tuple<RayCaster, SignPattern>>
{
};

// The rays whose maximum reaches 500, brighter than that value's grey in the
// default ramp over 0..1024, are those that meet the sphere of radius 8.
TEST_P(MirroredProjection, DiscWhereTheSignsPutTheBall)
{
  const auto& [kind, pattern] = this->GetParam();
  MipViewer viewer(NewMirroredBall(pattern), kind);
  ExpectTheImageInPlace(viewer.Image, viewer.Scene);
  for (const auto& [azimuth, elevation] : Turns)
  {
    SCOPED_TRACE("turned by " + std::to_string(azimuth) + ", " + std::to_string(elevation));
    viewer.Turn(azimuth, elevation);
    EXPECT_OUTLINE(viewer.Snapshot(255.0 * 500.0 / 1024.0),
      SphereOutline(viewer.Window.Renderer, pattern.BallCentre(), BallFalloff / 2));
  }
}

INSTANTIATE_TEST_SUITE_P(SignPatterns, MirroredProjection,
  testing::Combine(testing::ValuesIn(MipCasters), testing::ValuesIn(SignPatterns)),
  [](const auto& info)
  { return NameOf(std::get<0>(info.param)) + "_" + std::get<1>(info.param).Name; });
}
