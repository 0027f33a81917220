// What 'DisplayRange' shows in the ray-cast viewers, on each of their ray
// casters: the grey ramp over the range, read from the viewers' snapshots.
#include "RayCastViewers.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace
{
using namespace qarn::test;
using qarn::RayCaster;

// Columns along the start-up camera's line of sight (z), side by side along
// x, each of one value: column c covers x = 8c + 1 .. 8c + 6, y = 4 .. 11
// and every z, in 0 elsewhere.
const double ColumnValues[] = { 500.0, 1000.0, 1500.0, 2000.0, 2500.0, 3000.0, 4000.0 };

vtkSmartPointer<vtkImageData> NewColumns()
{
  return NewVolume({ 56, 16, 16 }, VTK_UNSIGNED_SHORT,
    [](int x, int y, int)
    {
      const int column = x / 8, across = x % 8;
      return across >= 1 && across <= 6 && y >= 4 && y <= 11 ? ColumnValues[column] : 0.0;
    });
}

// A display range, or none, and the grey each column must show.
struct MipGreys
{
  const char* Name;
  std::optional<std::array<double, 2>> Range;
  std::vector<double> Greys;
};

void PrintTo(const MipGreys& greys, std::ostream* out)
{
  *out << greys.Name;
}

const MipGreys MipGreyCases[] = {
  // The property's default ramp, black at 0 and white from 1024, opaque.
  { "Default", std::nullopt, { 255 * 500 / 1024.0, 255 * 1000 / 1024.0, 255, 255, 255, 255, 255 } },
  // Linear in the ray's maximum from black at lo to white at hi, opaque:
  // mid-range is mid grey, not its square over the background.
  { "Given", std::array<double, 2>{ 1000.0, 3000.0 },
    { 0, 0, 255 * 0.25, 255 * 0.5, 255 * 0.75, 255, 255 } },
};

class MipDisplayRange : public testing::TestWithParam<std::tuple<RayCaster, MipGreys>>
{
};

TEST_P(MipDisplayRange, EachRayShowsTheRampsGreyAtItsMaximum)
{
  const auto& [kind, greys] = this->GetParam();
  MipViewer viewer(NewColumns(), kind);
  if (greys.Range)
  {
    viewer.Scene.SetDisplayRange(greys.Range->data());
    viewer.Window.RenderWindow->Render();
  }
  const Picture picture = viewer.Snapshot();
  const Rays rays(viewer.Window.Renderer);
  for (std::size_t column = 0; column < greys.Greys.size(); ++column)
  {
    const auto pixel = rays.Pixel({ 8.0 * column + 3.5, 7.5, 7.5 });
    const auto rgb = picture.Rgb(static_cast<int>(pixel[0]), static_cast<int>(pixel[1]));
    SCOPED_TRACE("column of " + std::to_string(ColumnValues[column]));
    for (int c = 0; c < 3; ++c)
    {
      EXPECT_NEAR(rgb[c], greys.Greys[column], 2.0) << "channel " << c;
    }
  }
  // Beside the columns each ray's maximum is 0, at or below lo: black, not
  // the background.
  const auto gap = rays.Pixel({ 27.5, 1.5, 7.5 });
  EXPECT_EQ(picture.Rgb(static_cast<int>(gap[0]), static_cast<int>(gap[1])),
    (std::array<int, 3>{ 0, 0, 0 }));
}

INSTANTIATE_TEST_SUITE_P(MipCasters, MipDisplayRange,
  testing::Combine(testing::ValuesIn(MipCasters), testing::ValuesIn(MipGreyCases)),
  [](const auto& info)
  { return NameOf(std::get<0>(info.param)) + "_" + std::get<1>(info.param).Name; });

class SurfaceDisplayRange : public testing::TestWithParam<RayCaster>
{
};

// The surface's colour is the ramp's grey at the iso-value, shaded: the
// shaded grey of each pixel is linear in that grey, so the surface at mid
// grey is the mean of the surfaces at black (the highlight alone) and at
// white, pixel by pixel (away from the outline, whose pixels the background
// shares).
TEST_P(SurfaceDisplayRange, SurfaceTakesTheRampsGreyAtTheIsoValue)
{
  const Ball ball{ 64, 2000.0 };
  const double ranges[3][2] = { { 1000.0, 3000.0 }, { 0.0, 2000.0 }, { 0.0, 1000.0 } };
  std::vector<Picture> pictures;
  for (const auto& range : ranges)
  {
    SurfaceViewer viewer(ball, GetParam(), 1000.0);
    viewer.Scene.SetDisplayRange(range);
    viewer.Window.RenderWindow->Render();
    pictures.push_back(viewer.Snapshot());
  }
  const Picture &black = pictures[0], &grey = pictures[1], &white = pictures[2];
  double sums[3] = { 0.0, 0.0, 0.0 };
  int shown = 0, offTheMean = 0;
  const auto inside = [&](int x, int y)
  {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
      {
        for (const Picture& picture : pictures)
        {
          if (!picture.Shows(x + dx, y + dy))
          {
            return false;
          }
        }
      }
    return true;
  };
  for (int y = 1; y < 479; ++y)
    for (int x = 1; x < 639; ++x)
    {
      if (!inside(x, y))
      {
        continue;
      }
      ++shown;
      for (int i = 0; i < 3; ++i)
      {
        sums[i] += pictures[i].Brightness(x, y);
      }
      const double mean = (black.Brightness(x, y) + white.Brightness(x, y)) / 2.0;
      offTheMean += std::abs(grey.Brightness(x, y) - mean) > 2.0;
      const auto rgb = grey.Rgb(x, y);
      EXPECT_TRUE(rgb[0] == rgb[1] && rgb[1] == rgb[2]) << "not grey at " << x << ", " << y;
    }
  ASSERT_GT(shown, 10000);
  EXPECT_GT((sums[2] - sums[0]) / shown, 100.0) << "white and black surfaces look alike";
  EXPECT_LE(offTheMean, shown / 100) << "of " << shown << " pixels, mean greys " << sums[0] / shown
                                     << ", " << sums[1] / shown << ", " << sums[2] / shown;
}

INSTANTIATE_TEST_SUITE_P(IsosurfaceCasters, SurfaceDisplayRange, testing::ValuesIn(SurfaceCasters),
  [](const testing::TestParamInfo<RayCaster>& info) { return NameOf(info.param); });
}
