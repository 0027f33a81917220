// How the isosurface viewer shades the surface: the grey falls smoothly from
// the headlight's highlight to the rim, and our CPU ray caster and VTK's GPU
// ray caster draw the same surface in the same greys.
#include "RayCastViewers.h"

#include <vtkImageData.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace
{
using namespace qarn::test;
using qarn::RayCaster;

const Ball Uint16Ball{ 64, 2000.0, VTK_UNSIGNED_SHORT };

class SurfaceShading : public testing::TestWithParam<RayCaster>
{
};

// From the highlight to the rim the shaded grey may only fall: a quantised
// normal or a stair-stepped surface shows as a ring where it rises again.
TEST_P(SurfaceShading, FallsSmoothlyFromTheHighlightToTheRim)
{
  SurfaceViewer viewer(Uint16Ball, GetParam(), 1000.0);
  for (const double isoValue : { 1000.0, 1500.0 })
  {
    SCOPED_TRACE("iso-value " + std::to_string(isoValue));
    viewer.PressUntil("0", isoValue);
    const Picture picture = viewer.Snapshot();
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

INSTANTIATE_TEST_SUITE_P(IsosurfaceCasters, SurfaceShading, testing::ValuesIn(SurfaceCasters),
  [](const testing::TestParamInfo<RayCaster>& info) { return NameOf(info.param); });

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
  { "Ramp", NewOctahedronRamp, 99.5, false },
  { "Ball", [] { return Uint16Ball.NewImage(); }, 1300.0 },
};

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
    SurfaceViewer viewer(image, kind, view.IsoValue);
    for (const auto& [azimuth, elevation] : { std::pair{ 0.0, 0.0 }, std::pair{ 35.0, 25.0 } })
    {
      viewer.Turn(azimuth, elevation);
      pictures[kind == RayCaster::Gpu].push_back(viewer.Snapshot());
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
      << cpu.Foreground << " pixels drawn by the CPU caster, " << gpu.Foreground
      << " by the GPU one";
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
    EXPECT_LE(differing, compared / 100) << "pixels of the CPU caster more than " << levels
                                         << " grey levels from the GPU caster's, of " << compared;
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, CpuAndGpuRayCasters, testing::ValuesIn(SameViews),
  [](const testing::TestParamInfo<SameView>& info) { return info.param.Name; });
}
