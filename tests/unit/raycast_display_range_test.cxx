// What 'DisplayRange' shows in the ray-cast viewers, on each of their ray
// casters: the grey ramp over the range, read from the viewers' snapshots.
#include "RayCastViewers.h"
#include "TransferFunctions.h"

#include <gtest/gtest.h>

#include <array>

namespace
{
using namespace qarn::test;
using qarn::RayCaster;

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
    qarn::SetGreyRamp(viewer.Property, range);
    viewer.Window.RenderWindow->Render();
    pictures.push_back(viewer.Snapshot());
  }
  const Picture &black = pictures[0], &grey = pictures[1], &white = pictures[2];
  double sums[3] = { 0.0, 0.0, 0.0 };
  int shown = 0, offTheMean = 0;
  const auto inside = [&](int x, int y) {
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
  EXPECT_LE(offTheMean, shown / 100) << "of " << shown << " pixels, mean greys "
                                     << sums[0] / shown << ", " << sums[1] / shown << ", "
                                     << sums[2] / shown;
}

INSTANTIATE_TEST_SUITE_P(IsosurfaceCasters, SurfaceDisplayRange,
  testing::ValuesIn(SurfaceCasters),
  [](const testing::TestParamInfo<RayCaster>& info) { return NameOf(info.param); });
}
