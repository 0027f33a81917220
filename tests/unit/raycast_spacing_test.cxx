// Where the ray-cast viewers put the volume for each spacing: x, y and z
// scaled by it, and mirrored along an axis of negative spacing.
#include "RayCastViewers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>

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
  if (kind == RayCaster::Gpu && s < 0.0)
  {
    // Seen along z it draws a smaller sphere, from the side nothing.
    GTEST_SKIP() << "VTK 9.1's GPU ray caster misdraws a volume of negative z spacing";
  }
  const Point centre = { 23.5, 23.5, std::copysign(15.0, s) };
  SurfaceViewer viewer(NewImage({ 48, 48, static_cast<int>(std::ceil(48 / std::abs(s))) },
                         VTK_UNSIGNED_SHORT, s,
                         [&](int i, int j, int k) {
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
  [](const auto& info) {
    const double s = std::get<1>(info.param);
    return NameOf(std::get<0>(info.param)) + (s < 0 ? "_minus" : "_") +
      std::to_string(static_cast<int>(std::abs(s) * 10)) + "tenths";
  });
}
