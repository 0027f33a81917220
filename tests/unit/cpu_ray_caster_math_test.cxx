// The CPU ray caster's parts, without a window. The numerical ones are each
// held against an independent reference: the interpolant along a ray
// against trilinear interpolation itself, the crossings of the iso-value
// against bisection on a fine sampling, the walk against the cells that the
// ray's points lie in. Then what the mapper reports for inputs it draws
// nothing of.
#include "Volumes.h"
#include "vtkQarnCPUVolumeRayCastMapper.h"
#include "vtkQarnRayCastImage.h"
#include "vtkQarnRayStartImage.h"
#include "vtkQarnVolumeBlockRanges.h"
#include "vtkQarnVolumeCellMath.h"
#include "vtkQarnVolumeRayCastFrame.h"
#include "vtkQarnVolumeRayWalk.h"

#include <vtkCallbackCommand.h>
#include <vtkCamera.h>
#include <vtkCommand.h>
#include <vtkContourValues.h>
#include <vtkImageData.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkPiecewiseFunction.h>
#include <vtkRenderer.h>
#include <vtkType.h>
#include <vtkVolume.h>
#include <vtkVolumeProperty.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace
{
using Vec3 = vtkQarnVolumeCellMath::Vec3;
using Corners = std::array<double, 8>;
using Key = vtkQarnVolumeBlockRanges::Key;

// Trilinear interpolation in a cell with corner values c (x fastest) at its
// local point p, as the sum of the corners' weights.
double Trilinear(const Corners& c, const Vec3& p)
{
  double value = 0.0;
  for (int corner = 0; corner < 8; ++corner)
  {
    double weight = 1.0;
    for (int a = 0; a < 3; ++a)
    {
      weight *= ((corner >> a) & 1) ? p[a] : 1.0 - p[a];
    }
    value += weight * c[corner];
  }
  return value;
}

Vec3 Along(const Vec3& q, const Vec3& d, double u)
{
  return { q[0] + u * d[0], q[1] + u * d[1], q[2] + u * d[2] };
}

// A segment inside one cell, from q to q + d, and an iso-value.
struct CellCase
{
  std::string Name;
  Corners C;
  Vec3 Q, D;
  double Iso;
};

std::vector<CellCase> RandomCells(int count, double scale)
{
  std::mt19937 random(15);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::vector<CellCase> cells;
  for (int i = 0; i < count; ++i)
  {
    CellCase c;
    c.Name = "random" + std::to_string(i);
    for (double& corner : c.C)
    {
      corner = std::round(scale * unit(random));
    }
    const Vec3 end{ unit(random), unit(random), unit(random) };
    c.Q = { unit(random), unit(random), unit(random) };
    c.D = { end[0] - c.Q[0], end[1] - c.Q[1], end[2] - c.Q[2] };
    const auto [lo, hi] = std::minmax_element(c.C.begin(), c.C.end());
    c.Iso = *lo + unit(random) * (*hi - *lo);
    cells.push_back(c);
  }
  return cells;
}

TEST(CellMath, CubicAlongTheRayIsTheTrilinearInterpolant)
{
  // Values as small as bytes and as large as 32-bit integers.
  for (const double scale : { 255.0, 4.0e9 })
  {
    for (const CellCase& c : RandomCells(200, scale))
    {
      const vtkQarnVolumeCellMath::Cubic g = vtkQarnVolumeCellMath::AlongRay(c.C.data(), c.Q, c.D);
      for (int k = 0; k <= 20; ++k)
      {
        const double u = k / 20.0;
        const double expected = Trilinear(c.C, Along(c.Q, c.D, u));
        EXPECT_NEAR(g(u), expected, 1e-12 * scale)
          << c.Name << " of scale " << scale << " at u = " << u;
      }
    }
  }
}

TEST(CellMath, VolumeInterpolatesTrilinearlyInEveryCell)
{
  // Each voxel different, so that a wrong stride or corner shows.
  const auto image = qarn::test::NewVolume({ 5, 4, 3 }, VTK_INT,
    [](int x, int y, int z) { return 1000.0 * x - 300.0 * y * y + 70.0 * z + 11.0 * x * y * z; });
  const int* dims = image->GetDimensions();
  const vtkQarnVolumeCells<int> cells(static_cast<const int*>(image->GetScalarPointer()), dims);
  std::mt19937 random(18);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (int i = 0; i < 300; ++i)
  {
    const Vec3 p{ unit(random) * (dims[0] - 1), unit(random) * (dims[1] - 1),
      unit(random) * (dims[2] - 1) };
    int cell[3];
    double w[3];
    cells.Locate(p, cell, w);
    std::array<int, 8> voxels;
    cells.Corners(cell, voxels.data());
    Corners c;
    std::copy(voxels.begin(), voxels.end(), c.begin());
    for (int corner = 0; corner < 8; ++corner)
    {
      const int x = cell[0] + (corner & 1), y = cell[1] + ((corner >> 1) & 1),
                z = cell[2] + ((corner >> 2) & 1);
      ASSERT_EQ(c[corner], image->GetScalarComponentAsDouble(x, y, z, 0));
    }
    EXPECT_NEAR(cells.Interpolate(p), Trilinear(c, { w[0], w[1], w[2] }), 1e-9)
      << "at " << p[0] << ", " << p[1] << ", " << p[2];
  }
  // The far faces belong to the last cells.
  const Vec3 far{ dims[0] - 1.0, dims[1] - 1.0, dims[2] - 1.0 };
  EXPECT_EQ(cells.Interpolate(far), image->GetScalarComponentAsDouble(4, 3, 2, 0));
}

TEST(CellMath, GradientIsCentralDifferencesInterpolatedTrilinearly)
{
  // Each voxel different and unsigned, so that a wrong stride, an edge voxel
  // not repeated or a difference taken in the voxels' type shows.
  const auto image = qarn::test::NewVolume({ 5, 4, 3 }, VTK_UNSIGNED_SHORT,
    [](int x, int y, int z) { return 60000.0 - 3000.0 * x * x + 500.0 * y * z + 37.0 * x * y; });
  const int* dims = image->GetDimensions();
  const vtkQarnVolumeCells<unsigned short> cells(
    static_cast<const unsigned short*>(image->GetScalarPointer()), dims);
  auto voxel = [&](int x, int y, int z)
  {
    return image->GetScalarComponentAsDouble(std::clamp(x, 0, dims[0] - 1),
      std::clamp(y, 0, dims[1] - 1), std::clamp(z, 0, dims[2] - 1), 0);
  };
  std::mt19937 random(19);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::vector<Vec3> points{ { 0, 0, 0 }, { dims[0] - 1.0, dims[1] - 1.0, dims[2] - 1.0 },
    { 0.25, dims[1] - 1.0, 0.5 } };
  for (int i = 0; i < 300; ++i)
  {
    points.push_back(
      { unit(random) * (dims[0] - 1), unit(random) * (dims[1] - 1), unit(random) * (dims[2] - 1) });
  }
  for (const Vec3& p : points)
  {
    int cell[3];
    double w[3];
    cells.Locate(p, cell, w);
    for (int a = 0; a < 3; ++a)
    {
      Corners differences;
      for (int corner = 0; corner < 8; ++corner)
      {
        int at[3] = { cell[0] + (corner & 1), cell[1] + ((corner >> 1) & 1),
          cell[2] + ((corner >> 2) & 1) };
        int before[3] = { at[0], at[1], at[2] };
        ++at[a];
        --before[a];
        differences[corner] =
          0.5 * (voxel(at[0], at[1], at[2]) - voxel(before[0], before[1], before[2]));
      }
      EXPECT_NEAR(cells.Gradient(p)[a], Trilinear(differences, { w[0], w[1], w[2] }), 1e-9)
        << "axis " << a << " at " << p[0] << ", " << p[1] << ", " << p[2];
    }
  }
}

// The crossings of the iso-value along a segment, from the reference: the
// trilinear interpolant sampled finely and, where the ray leaves its side,
// bisected between the samples to 1e-12.
std::vector<double> ReferenceCrossings(const CellCase& c)
{
  auto g = [&](double u) { return Trilinear(c.C, Along(c.Q, c.D, u)) - c.Iso; };
  bool above = g(0.0) >= 0.0;
  std::vector<double> crossings;
  constexpr int Samples = 20000;
  for (int k = 1; k <= Samples; ++k)
  {
    double lo = (k - 1.0) / Samples;
    double hi = static_cast<double>(k) / Samples;
    if (!vtkQarnVolumeCellMath::Leaves(above, g(hi)))
    {
      continue;
    }
    while (hi - lo > 1e-12)
    {
      const double mid = 0.5 * (lo + hi);
      (vtkQarnVolumeCellMath::Leaves(above, g(mid)) ? hi : lo) = mid;
    }
    crossings.push_back(vtkQarnVolumeCellMath::Leaves(above, g(lo)) ? lo : hi);
    above = !above;
  }
  return crossings;
}

void ExpectCrossingsAsBisection(const CellCase& c)
{
  const std::vector<double> expected = ReferenceCrossings(c);
  vtkQarnVolumeCellMath::Cubic g = vtkQarnVolumeCellMath::AlongRay(c.C.data(), c.Q, c.D);
  g.D -= c.Iso;
  const bool above = Trilinear(c.C, c.Q) >= c.Iso;
  double u[3];
  const int n = vtkQarnVolumeCellMath::Crossings(g, above, u);
  ASSERT_EQ(n, static_cast<int>(expected.size())) << c.Name;
  // To the billionth of the segment that the roots are found to, with room
  // for the reference's own rounding.
  for (int i = 0; i < n; ++i)
  {
    EXPECT_NEAR(u[i], expected[i], 2e-9) << c.Name << ", crossing " << i;
  }
}

// Corners with value f(x, y, z) at the cell's eight corners.
template <typename F>
Corners CornersOf(F f)
{
  Corners c;
  for (int corner = 0; corner < 8; ++corner)
  {
    c[corner] = f(corner & 1, (corner >> 1) & 1, (corner >> 2) & 1);
  }
  return c;
}

TEST(CellMath, CrossingsAgreeWithBisection)
{
  const Corners rampX = CornersOf([](int x, int, int) { return 100.0 * x; });
  // 100 x y: along (u, 1 - u, z) it is the parabola 100 u (1 - u), of top 25.
  const Corners saddle = CornersOf([](int x, int y, int) { return 100.0 * x * y; });
  const Corners valley = CornersOf([](int x, int y, int) { return 100.0 - 100.0 * x * y; });
  const Vec3 alongX{ 1, 0, 0 };
  const Vec3 diagonal{ 1, -1, 0 };
  const std::vector<CellCase> cases = {
    { "NoCrossingAbove", rampX, { 0, 0.5, 0.5 }, alongX, -10.0 },
    { "NoCrossingBelow", rampX, { 0, 0.5, 0.5 }, alongX, 150.0 },
    { "NoCrossingInsideTheRange", saddle, { 0, 1, 0.5 }, diagonal, 30.0 },
    { "OneRising", rampX, { 0, 0.2, 0.7 }, alongX, 30.0 },
    { "OneFalling", rampX, { 1, 0.2, 0.7 }, { -1, 0, 0 }, 30.0 },
    { "OneOblique",
      CornersOf([](int x, int y, int z) { return 10.0 + 40 * x + 25 * y * z + 7 * z; }),
      { 0.1, 0.9, 0.2 }, { 0.8, -0.7, 0.75 }, 45.0 },
    { "TwoOnAParabola", saddle, { 0, 1, 0.5 }, diagonal, 16.0 },
    { "TwoOnAnInvertedParabola", valley, { 0, 1, 0.5 }, diagonal, 84.0 },
    { "ThreeOnACubic",
      CornersOf([](int x, int y, int z) { return 1000.0 * x * y * z - 700.0 * x * y + 130.0 * x; }),
      { 0, 0, 0 }, { 1, 1, 1 }, 5.0 },
    { "TangentFromBelow", saddle, { 0, 1, 0.5 }, diagonal, 25.0 },
    { "TangentFromAbove", valley, { 0, 1, 0.5 }, diagonal, 75.0 },
    // A face exactly at the iso-value: the crossing is on the face the ray
    // leaves the upper side on, once, and none on a face it reaches.
    { "EntryFaceAtIsoFalling", rampX, { 1, 0.5, 0.5 }, { -1, 0, 0 }, 100.0 },
    { "EntryFaceAtIsoRising", rampX, { 0, 0.5, 0.5 }, alongX, 0.0 },
    { "ExitFaceAtIsoRising", rampX, { 0, 0.5, 0.5 }, alongX, 100.0 },
    { "ExitFaceAtIsoFalling", rampX, { 1, 0.5, 0.5 }, { -1, 0, 0 }, 0.0 },
    { "RayInAFaceAtIso", rampX, { 0, 0, 0 }, { 0, 1, 1 }, 0.0 },
  };
  for (const CellCase& c : cases)
  {
    ExpectCrossingsAsBisection(c);
  }
  // The table means what it says.
  EXPECT_EQ(ReferenceCrossings(cases[6]).size(), 2u);
  EXPECT_EQ(ReferenceCrossings(cases[8]).size(), 3u);
  EXPECT_EQ(ReferenceCrossings(cases[11]).size(), 1u);
}

TEST(CellMath, CrossingsOfRandomCellsAgreeWithBisection)
{
  for (const CellCase& c : RandomCells(500, 1000.0))
  {
    ExpectCrossingsAsBisection(c);
  }
}

TEST(BlockRanges, KeysHoldEachBlocksVoxelsAndAnswerAsTheyWould)
{
  // Each type from its lowest value to its highest, those at voxels of the
  // volume's far faces and of faces that two blocks share; 32-bit ranges
  // wide and narrow, far from 0.
  struct Case
  {
    const char* Name;
    int Type;
    double Lowest, Highest;
    bool Exact;
  };
  const std::array<int, 3> dims{ 11, 9, 6 };
  for (const Case& c : { Case{ "uint8", VTK_UNSIGNED_CHAR, 0, 255, true },
         Case{ "int8", VTK_SIGNED_CHAR, -128, 127, true },
         Case{ "uint16", VTK_UNSIGNED_SHORT, 0, 65535, true },
         Case{ "int16", VTK_SHORT, -32768, 32767, true },
         Case{ "int32", VTK_INT, -2147483648.0, 2147483647.0, false },
         Case{ "int32 narrow", VTK_INT, -1.0e6, -1.0e6 + 65535, true },
         Case{ "uint32", VTK_UNSIGNED_INT, 0, 4294967295.0, false },
         Case{ "uint32 high", VTK_UNSIGNED_INT, 2.9e9, 3.0e9, false } })
  {
    std::mt19937 random(5);
    std::uniform_real_distribution<double> within(c.Lowest, c.Highest);
    std::vector<double> values(static_cast<std::size_t>(dims[0]) * dims[1] * dims[2]);
    for (double& v : values)
    {
      v = std::round(within(random));
    }
    auto at = [&](int x, int y, int z) -> double&
    { return values[x + dims[0] * (y + dims[1] * z)]; };
    at(10, 8, 5) = c.Highest;
    at(4, 3, 0) = c.Lowest;
    at(8, 0, 4) = c.Highest;
    const auto image = qarn::test::NewVolume(dims, c.Type, at);
    vtkQarnVolumeBlockRanges ranges;
    ranges.Update(image);
    double scalarRange[2];
    ranges.GetScalarRange(scalarRange);
    EXPECT_EQ(scalarRange[0], c.Lowest) << c.Name;
    EXPECT_EQ(scalarRange[1], c.Highest) << c.Name;

    const vtkQarnVolumeBlockRanges::Keys& keys = ranges.GetKeys();
    const double step = keys.ValueOf(1) - keys.ValueOf(0);
    // Thresholds at, between and past the voxels' values.
    std::vector<double> thresholds{ c.Lowest - 1, c.Lowest, c.Highest, c.Highest + 1,
      std::nan("") };
    const vtkQarnVolumeBlockRanges::Level& blocks = ranges.GetLevel(0);
    ASSERT_EQ(blocks.Counts[0], 3);
    int box[3];
    for (box[2] = 0; box[2] < blocks.Counts[2]; ++box[2])
      for (box[1] = 0; box[1] < blocks.Counts[1]; ++box[1])
        for (box[0] = 0; box[0] < blocks.Counts[0]; ++box[0])
        {
          double lo = std::numeric_limits<double>::infinity(), hi = -lo;
          for (int z = 4 * box[2]; z <= std::min(4 * box[2] + 4, dims[2] - 1); ++z)
            for (int y = 4 * box[1]; y <= std::min(4 * box[1] + 4, dims[1] - 1); ++y)
              for (int x = 4 * box[0]; x <= std::min(4 * box[0] + 4, dims[0] - 1); ++x)
              {
                lo = std::min(lo, at(x, y, z));
                hi = std::max(hi, at(x, y, z));
              }
          const Key* r = blocks.GetRange(box);
          const std::string where = std::string(c.Name) + ", block " + std::to_string(box[0]) +
            " " + std::to_string(box[1]) + " " + std::to_string(box[2]);
          EXPECT_LE(keys.ValueOf(r[0]), lo) << where;
          EXPECT_GE(keys.ValueOf(r[1]), hi) << where;
          EXPECT_LT(lo - keys.ValueOf(r[0]), c.Exact ? 1.0 : step) << where;
          EXPECT_LT(keys.ValueOf(r[1]) - hi, c.Exact ? 1.0 : step) << where;
          for (const double v : { lo, hi, lo - 0.5, hi + 0.5, lo + 0.25, hi - 0.25 })
          {
            thresholds.push_back(v);
          }
          for (const double v : thresholds)
          {
            // Wholly at most v, or at least it, by the keys: so by the
            // voxels; and for keys that are the voxels, the other way too.
            const bool atMost = r[1] <= keys.KeyAtOrBelow(v);
            const bool atLeast = r[0] >= keys.KeyAtOrAbove(v);
            EXPECT_TRUE(!atMost || hi <= v) << where << ", at most " << v;
            EXPECT_TRUE(!atLeast || lo >= v) << where << ", at least " << v;
            if (c.Exact)
            {
              EXPECT_EQ(atMost, hi <= v) << where << ", at most " << v;
              EXPECT_EQ(atLeast, lo >= v) << where << ", at least " << v;
            }
          }
        }
  }
}

// The frame of a volume of `dims` seen along `direction` in index space,
// orthographically: device coordinates (x, y) in [-1, 1] span the volume's
// shadow across the ray, and z in [-1, 1] runs from one side of the volume
// to the other.
struct WalkFrame
{
  vtkSmartPointer<vtkImageData> Image;
  vtkQarnVolumeBlockRanges Ranges;
  vtkQarnVolumeRayCastFrame Frame;

  WalkFrame(
    const std::array<int, 3>& dims, const Vec3& direction,
    std::function<double(int, int, int)> value = [](int, int, int) { return 0.0; })
    : Image(qarn::test::NewVolume(dims, VTK_UNSIGNED_CHAR, value))
  {
    this->Ranges.Update(this->Image);
    this->Frame.SetVolume(this->Image, this->Ranges);
    // Two unit directions across the ray.
    const Vec3 d = vtkQarnVolumeCellMath::Normalized(direction);
    const Vec3 helper = std::abs(d[0]) < 0.9 ? Vec3{ 1, 0, 0 } : Vec3{ 0, 1, 0 };
    Vec3 across{ d[1] * helper[2] - d[2] * helper[1], d[2] * helper[0] - d[0] * helper[2],
      d[0] * helper[1] - d[1] * helper[0] };
    across = vtkQarnVolumeCellMath::Normalized(across);
    const Vec3 up{ d[1] * across[2] - d[2] * across[1], d[2] * across[0] - d[0] * across[2],
      d[0] * across[1] - d[1] * across[0] };
    // Half the volume's extent along each.
    double halfAcross = 0.0, halfUp = 0.0, halfAlong = 0.0;
    for (int a = 0; a < 3; ++a)
    {
      halfAcross += 0.5 * (dims[a] - 1) * std::abs(across[a]);
      halfUp += 0.5 * (dims[a] - 1) * std::abs(up[a]);
      halfAlong += 0.5 * (dims[a] - 1) * std::abs(d[a]);
    }
    for (int r = 0; r < 3; ++r)
    {
      double* row = this->Frame.NdcToIndex + 4 * r;
      row[0] = halfAcross * across[r];
      row[1] = halfUp * up[r];
      row[2] = 1.1 * halfAlong * d[r];
      row[3] = 0.5 * (dims[r] - 1);
    }
    double* last = this->Frame.NdcToIndex + 12;
    last[0] = last[1] = last[2] = 0.0;
    last[3] = 1.0;
  }
};

struct VisitedCell
{
  double T0, T1;
  std::array<int, 3> Cell;
};

std::vector<VisitedCell> WalkCells(const vtkQarnVolumeRayCastFrame& frame,
  const vtkQarnVolumeRay& ray, const std::function<bool(const Key*)>& skipBox)
{
  std::vector<VisitedCell> visited;
  auto skip = [&](const Key* range) { return skipBox(range); };
  auto cell = [&](double t0, double t1, const int c[3])
  {
    visited.push_back({ t0, t1, { c[0], c[1], c[2] } });
    return true;
  };
  vtkQarnVolumeRayWalk::Walk(frame, ray, skip, cell);
  return visited;
}

struct WalkDirection
{
  const char* Name;
  Vec3 Direction;
};

void PrintTo(const WalkDirection& direction, std::ostream* out)
{
  *out << direction.Name;
}

class RayWalk : public testing::TestWithParam<WalkDirection>
{
};

// Volumes longer than a group of blocks along z, not a whole number of
// blocks: one whose coarsest level is too few boxes across for the walk to
// start on it, and one long enough that it does.
const std::array<int, 3> WalkShapes[] = { { 21, 12, 140 }, { 21, 12, 270 } };

TEST_P(RayWalk, VisitsContiguousCellsFromEntryToExit)
{
  const Vec3 direction = GetParam().Direction;
  for (const std::array<int, 3>& dims : WalkShapes)
  {
    WalkFrame w(dims, direction);
    const vtkQarnVolumeRayCastFrame& frame = w.Frame;
    int rays = 0;
    for (int i = -15; i <= 15; ++i)
    {
      for (int j = -15; j <= 15; ++j)
      {
        vtkQarnVolumeRay ray;
        // Off the cells' faces, and through some of their edges and corners.
        if (!vtkQarnVolumeRayWalk::StartRay(frame, i / 15.3, j / 14.1, ray))
        {
          continue;
        }
        ++rays;
        const std::string where = "volume of " + std::to_string(dims[2]) + " along z, ray " +
          std::to_string(i) + ", " + std::to_string(j);
        // Entry and exit on the box.
        for (const double t : { ray.Enter, ray.Exit })
        {
          const Vec3 p = ray.At(t);
          bool onFace = false;
          for (int a = 0; a < 3; ++a)
          {
            EXPECT_GE(p[a], -1e-9) << where;
            EXPECT_LE(p[a], dims[a] - 1 + 1e-9) << where;
            onFace = onFace || std::abs(p[a]) < 1e-9 || std::abs(p[a] - (dims[a] - 1)) < 1e-9;
          }
          EXPECT_TRUE(onFace || t == 0.0 || t == 1.0)
            << where << " enters or leaves inside the box";
        }

        const auto visited = WalkCells(frame, ray, [](const Key*) { return false; });
        ASSERT_FALSE(visited.empty()) << where;
        EXPECT_EQ(visited.front().T0, ray.Enter) << where;
        EXPECT_EQ(visited.back().T1, ray.Exit) << where;
        for (std::size_t k = 0; k < visited.size(); ++k)
        {
          const VisitedCell& v = visited[k];
          EXPECT_LT(v.T0, v.T1) << where << ", cell " << k;
          const Vec3 middle = ray.At(0.5 * (v.T0 + v.T1));
          for (int a = 0; a < 3; ++a)
          {
            EXPECT_GE(middle[a], v.Cell[a] - 1e-9) << where << ", cell " << k << ", axis " << a;
            EXPECT_LE(middle[a], v.Cell[a] + 1 + 1e-9) << where << ", cell " << k << ", axis " << a;
          }
          if (k == 0)
          {
            continue;
          }
          const VisitedCell& previous = visited[k - 1];
          EXPECT_EQ(v.T0, previous.T1) << where << ", cell " << k;
          // The next cell across a face, an edge or a corner, in the ray's
          // way: a box's walk ends on its own faces, where the next box's
          // walk takes over.
          int moved = 0;
          for (int a = 0; a < 3; ++a)
          {
            const int step = v.Cell[a] - previous.Cell[a];
            const int way = direction[a] > 0 ? 1 : (direction[a] < 0 ? -1 : 0);
            EXPECT_TRUE(step == 0 || step == way) << where << ", cell " << k << ", axis " << a;
            moved += step != 0;
          }
          EXPECT_GT(moved, 0) << where << ", cell " << k << " visited twice in a row";
        }
      }
    }
    EXPECT_GT(rays, 100) << "the rays must meet the volume";
  }
}

TEST_P(RayWalk, SkipsOnlyBoxesThatHoldNothing)
{
  // One bright voxel on the border of blocks and of groups of blocks: every
  // cell that has it as a corner must be visited when empty boxes are skipped.
  const Vec3 direction = GetParam().Direction;
  for (const std::array<int, 3>& dims : WalkShapes)
  {
    WalkFrame w(
      dims, direction, [](int x, int y, int z) { return x == 8 && y == 8 && z == 64 ? 1.0 : 0.0; });
    int throughTheVoxel = 0;
    for (int i = -40; i <= 40; ++i)
    {
      for (int j = -40; j <= 40; ++j)
      {
        vtkQarnVolumeRay ray;
        if (!vtkQarnVolumeRayWalk::StartRay(w.Frame, i / 40.3, j / 40.1, ray))
        {
          continue;
        }
        auto holdsVoxel = [](const VisitedCell& v)
        {
          return v.Cell[0] >= 7 && v.Cell[0] <= 8 && v.Cell[1] >= 7 && v.Cell[1] <= 8 &&
            v.Cell[2] >= 63 && v.Cell[2] <= 64;
        };
        const auto all = WalkCells(w.Frame, ray, [](const Key*) { return false; });
        const auto kept = WalkCells(w.Frame, ray, [](const Key* range) { return range[1] <= 0; });
        for (const VisitedCell& v : all)
        {
          if (!holdsVoxel(v))
          {
            continue;
          }
          ++throughTheVoxel;
          EXPECT_TRUE(std::any_of(kept.begin(), kept.end(),
            [&](const VisitedCell& k) { return k.Cell == v.Cell && k.T0 == v.T0 && k.T1 == v.T1; }))
            << dims[2] << " along z, ray " << i << ", " << j << " skips cell " << v.Cell[0] << ", "
            << v.Cell[1] << ", " << v.Cell[2];
        }
        EXPECT_LE(kept.size(), all.size());
      }
    }
    EXPECT_GT(throughTheVoxel, 0) << "no ray passes by the voxel";
  }
}

TEST_P(RayWalk, FromALaterStartVisitsTheCellsAfterIt)
{
  // A ray started inside the volume walks the blocks, not the groups: past
  // its start it must visit what the walk from its entry visits, at the same
  // t, with empty boxes skipped or not.
  const Vec3 direction = GetParam().Direction;
  for (const std::array<int, 3>& dims : WalkShapes)
  {
    WalkFrame w(dims, direction,
      [](int x, int y, int z) { return (x == 8 && y == 8 && z == 64) || z == 130 ? 1.0 : 0.0; });
    int compared = 0;
    for (int i = -30; i <= 30; i += 3)
    {
      for (int j = -30; j <= 30; j += 3)
      {
        vtkQarnVolumeRay ray;
        if (!vtkQarnVolumeRayWalk::StartRay(w.Frame, i / 30.3, j / 30.1, ray))
        {
          continue;
        }
        for (const auto& skip :
          std::vector<std::function<bool(const Key*)>>{
            [](const Key*) { return false; }, [](const Key* r) { return r[1] <= 0; } })
        {
          const auto all = WalkCells(w.Frame, ray, skip);
          vtkQarnVolumeRay later = ray;
          later.Start = ray.Enter + 0.37 * (ray.Exit - ray.Enter);
          const auto walked = WalkCells(w.Frame, later, skip);
          std::vector<VisitedCell> expected;
          for (const VisitedCell& v : all)
          {
            if (v.T1 > later.Start)
            {
              expected.push_back({ std::max(v.T0, later.Start), v.T1, v.Cell });
            }
          }
          ASSERT_EQ(walked.size(), expected.size())
            << dims[2] << " along z, ray " << i << ", " << j;
          for (std::size_t k = 0; k < walked.size(); ++k)
          {
            EXPECT_EQ(walked[k].Cell, expected[k].Cell) << "cell " << k;
            EXPECT_EQ(walked[k].T0, expected[k].T0) << "cell " << k;
            EXPECT_EQ(walked[k].T1, expected[k].T1) << "cell " << k;
          }
          compared += !walked.empty();
        }
      }
    }
    EXPECT_GT(compared, 20);
  }
}

INSTANTIATE_TEST_SUITE_P(Directions, RayWalk,
  testing::Values(WalkDirection{ "PlusX", { 1, 0, 0 } }, WalkDirection{ "MinusY", { 0, -1, 0 } },
    WalkDirection{ "PlusZ", { 0, 0, 1 } }, WalkDirection{ "MinusZ", { 0, 0, -1 } },
    WalkDirection{ "DiagonalXY", { 1, 1, 0 } }, WalkDirection{ "DiagonalMinusXYZ", { -1, -1, -1 } },
    WalkDirection{ "Oblique", { 0.3, -0.7, 0.5 } },
    WalkDirection{ "ObliqueMinus", { -0.45, 0.2, -0.9 } }),
  [](const testing::TestParamInfo<WalkDirection>& info) { return info.param.Name; });
}

namespace
{
// A view of `image` through a real camera, as the mapper sets its frame up
// from the renderer's: looking at the volume's centre from `from`, at
// `distance` times its radius, the near plane `near` radii before the
// centre.
struct StartView
{
  const char* Name;
  bool Parallel;
  Vec3 From;
  double Distance;
  double Near;
  int SampleDistance;
};

void PrintTo(const StartView& view, std::ostream* out)
{
  *out << view.Name;
}

void SetCameraView(vtkQarnVolumeRayCastFrame& frame, vtkImageData* image, const StartView& view,
  int width, int height)
{
  double bounds[6];
  image->GetBounds(bounds);
  const Vec3 centre{ 0.5 * (bounds[0] + bounds[1]), 0.5 * (bounds[2] + bounds[3]),
    0.5 * (bounds[4] + bounds[5]) };
  const double radius =
    0.5 * std::hypot(bounds[1] - bounds[0], bounds[3] - bounds[2], bounds[5] - bounds[4]);
  const Vec3 from = vtkQarnVolumeCellMath::Normalized(view.From);
  vtkNew<vtkCamera> camera;
  camera->SetFocalPoint(centre[0], centre[1], centre[2]);
  const double d = view.Distance * radius;
  camera->SetPosition(centre[0] + d * from[0], centre[1] + d * from[1], centre[2] + d * from[2]);
  camera->SetViewUp(std::abs(from[2]) < 0.9 ? 0 : 1, 0, std::abs(from[2]) < 0.9 ? 1 : 0);
  camera->SetParallelProjection(view.Parallel);
  camera->SetParallelScale(0.8 * radius);
  camera->SetViewAngle(30);
  camera->SetClippingRange(std::max(0.05 * radius, d - view.Near * radius), d + 1.2 * radius);
  vtkMatrix4x4* worldToNdc =
    camera->GetCompositeProjectionTransformMatrix(double(width) / height, -1, 1);
  vtkNew<vtkMatrix4x4> indexToWorld;
  for (int a = 0; a < 3; ++a)
  {
    indexToWorld->SetElement(a, a, image->GetSpacing()[a]);
    indexToWorld->SetElement(a, 3, image->GetOrigin()[a]);
  }
  vtkNew<vtkMatrix4x4> indexToNdc, ndcToIndex;
  vtkMatrix4x4::Multiply4x4(worldToNdc, indexToWorld, indexToNdc);
  vtkMatrix4x4::Invert(indexToNdc, ndcToIndex);
  std::copy(&indexToNdc->Element[0][0], &indexToNdc->Element[0][0] + 16, frame.IndexToNdc);
  std::copy(&ndcToIndex->Element[0][0], &ndcToIndex->Element[0][0] + 16, frame.NdcToIndex);
}

class RayStarts : public testing::TestWithParam<StartView>
{
};

TEST_P(RayStarts, NoRayMeetsAKeptBlockBeforeItsStartOrAfterItsEnd)
{
  // A hollow shell cut by the volume's faces, a voxel alone in a corner, on
  // anisotropic voxels: against the first and the last block that holds the
  // iso-value along each ray, found by walking every block.
  const StartView& view = GetParam();
  vtkSmartPointer<vtkImageData> image = qarn::test::NewVolume({ 40, 36, 30 }, VTK_UNSIGNED_CHAR,
    [](int x, int y, int z)
    {
      const double r = std::hypot(x - 20.0, y - 18.0, 2.0 * (z - 5.0));
      return (r > 9.0 && r < 12.0) || (x == 39 && y == 0 && z == 29) ? 200.0 : 0.0;
    });
  image->SetSpacing(1.0, 0.8, 2.0);
  vtkQarnVolumeBlockRanges ranges;
  ranges.Update(image);
  vtkQarnVolumeRayCastFrame frame;
  frame.SetVolume(image, ranges);
  const int width = 90, height = 70;
  SetCameraView(frame, image, view, width, height);
  double box[4];
  ASSERT_TRUE(frame.GetProjectedBox(width, height, box));
  vtkQarnRayCastImage rays;
  rays.Allocate(width, height, view.SampleDistance, box);
  const double iso = 100.0;
  const int below = frame.Keys.KeyAtOrBelow(iso), above = frame.Keys.KeyAtOrAbove(iso);
  auto holdsIso = [=](const Key* range) { return range[0] <= below && range[1] >= above; };
  vtkQarnRayStartImage starts;
  ASSERT_TRUE(starts.Build(frame, rays, holdsIso));

  int meeting = 0, missing = 0, movedOn = 0, endedEarly = 0;
  for (int row = 0; row < rays.GetImageInUseSize()[1]; ++row)
  {
    for (int column = 0; column < rays.GetImageInUseSize()[0]; ++column)
    {
      double x, y;
      rays.GetPixelCentre(column, row, x, y);
      vtkQarnVolumeRay ray;
      if (!vtkQarnVolumeRayWalk::StartRay(frame, x, y, ray))
      {
        continue;
      }
      double first = std::numeric_limits<double>::infinity(), last = -first;
      auto visit = [&](double t0, double t1, const int block[3])
      {
        if (holdsIso(frame.Levels[0].GetRange(block)))
        {
          first = std::min(first, t0);
          last = t1;
        }
        return true;
      };
      vtkQarnVolumeRayWalk::WalkGrid<vtkQarnVolumeBlockRanges::BlockSize>(
        ray, ray.Enter, ray.Exit, frame.Levels[0].Counts, visit);
      const double start = starts.GetStart(column, row), end = starts.GetEnd(column, row);
      if (std::isinf(first))
      {
        ++missing;
        continue;
      }
      ++meeting;
      EXPECT_LE(start, first) << "pixel " << column << ", " << row;
      EXPECT_GE(end, last) << "pixel " << column << ", " << row;
      const double margin = 0.01 * (ray.Exit - ray.Enter);
      movedOn += start > ray.Enter + margin;
      endedEarly += end < ray.Exit - margin;
    }
  }
  // Rays that meet nothing and rays that start and end well inside the
  // volume, so that each way a start or an end can go wrong is tried (the
  // shell lies at the far end of the view along z).
  EXPECT_GT(meeting, 50);
  EXPECT_GT(missing, 50);
  EXPECT_GT(movedOn, meeting / 4);
  EXPECT_GT(endedEarly, 0);
}

INSTANTIATE_TEST_SUITE_P(Views, RayStarts,
  testing::Values(StartView{ "ObliquePerspective", false, { 0.6, -0.5, 0.7 }, 3.0, 1.2, 1 },
    StartView{ "ObliquePerspectiveCoarse", false, { -0.3, 0.8, -0.4 }, 2.5, 1.2, 3 },
    StartView{ "NearPlaneInsideTheVolume", false, { 0.2, 0.3, 1.0 }, 1.5, 0.4, 1 },
    StartView{ "ParallelAlongZ", true, { 0, 0, 1 }, 3.0, 1.2, 1 },
    StartView{ "ParallelOblique", true, { -0.7, -0.6, 0.4 }, 2.0, 1.2, 2 }),
  [](const testing::TestParamInfo<StartView>& info) { return info.param.Name; });

TEST(RayStarts, RefusedWhereTheVolumeReachesBehindTheEye)
{
  vtkSmartPointer<vtkImageData> image =
    qarn::test::NewVolume({ 20, 20, 20 }, VTK_UNSIGNED_CHAR, [](int, int, int) { return 200.0; });
  vtkQarnVolumeBlockRanges ranges;
  ranges.Update(image);
  vtkQarnVolumeRayCastFrame frame;
  frame.SetVolume(image, ranges);
  SetCameraView(frame, image, StartView{ "Inside", false, { 0.3, 0.2, 1.0 }, 0.2, 1.2, 1 }, 40, 30);
  double box[4];
  ASSERT_TRUE(frame.GetProjectedBox(40, 30, box));
  vtkQarnRayCastImage rays;
  rays.Allocate(40, 30, 1, box);
  auto keepAll = [](const Key*) { return true; };
  vtkQarnRayStartImage starts;
  EXPECT_FALSE(starts.Build(frame, rays, keepAll));
}
}

namespace
{
// What the mapper says about inputs it ends a frame on before it needs a
// window: nothing for nothing to draw, an error for what it cannot draw.
struct MapperInput
{
  const char* Name;
  std::function<vtkSmartPointer<vtkImageData>()> Image;
  std::function<void(vtkQarnCPUVolumeRayCastMapper*, vtkVolumeProperty*)> Set;
  bool Error;
};

void PrintTo(const MapperInput& input, std::ostream* out)
{
  *out << input.Name;
}

class MapperInputs : public testing::TestWithParam<MapperInput>
{
};

TEST_P(MapperInputs, ErrorOnlyForWhatCannotBeDrawn)
{
  const MapperInput& input = GetParam();
  vtkNew<vtkQarnCPUVolumeRayCastMapper> mapper;
  mapper->SetBlendModeToIsoSurface();
  vtkNew<vtkVolumeProperty> property;
  property->GetIsoSurfaceValues()->SetValue(0, 1.0);
  input.Set(mapper, property);
  mapper->SetInputData(input.Image());
  vtkNew<vtkVolume> volume;
  volume->SetMapper(mapper);
  volume->SetProperty(property);
  vtkNew<vtkRenderer> renderer;
  int errors = 0;
  vtkNew<vtkCallbackCommand> counter;
  counter->SetClientData(&errors);
  counter->SetCallback(
    [](vtkObject*, unsigned long, void* count, void*) { ++*static_cast<int*>(count); });
  mapper->AddObserver(vtkCommand::ErrorEvent, counter);
  mapper->Render(renderer, volume);
  EXPECT_EQ(errors, input.Error ? 1 : 0);
}

vtkSmartPointer<vtkImageData> NewImage(const std::array<int, 3>& dims, int type, int components = 1)
{
  auto image = vtkSmartPointer<vtkImageData>::New();
  image->SetDimensions(dims.data());
  image->AllocateScalars(type, components);
  return image;
}

const auto Cube = [] { return NewImage({ 4, 4, 4 }, VTK_UNSIGNED_SHORT); };
const auto Unchanged = [](vtkQarnCPUVolumeRayCastMapper*, vtkVolumeProperty*) {};

INSTANTIATE_TEST_SUITE_P(Cpu, MapperInputs,
  testing::Values(MapperInput{ "EmptyImage", [] { return vtkSmartPointer<vtkImageData>::New(); },
                    Unchanged, false },
    MapperInput{ "OneSliceThick",
      [] {
        return NewImage({ 4, 4, 1 }, VTK_SHORT);
      },
      Unchanged, false },
    MapperInput{ "NoIsoValue", Cube,
      [](vtkQarnCPUVolumeRayCastMapper*, vtkVolumeProperty* p)
      { p->GetIsoSurfaceValues()->SetNumberOfContours(0); },
      false },
    MapperInput{ "TransparentSurface", Cube,
      [](vtkQarnCPUVolumeRayCastMapper*, vtkVolumeProperty* p)
      {
        vtkNew<vtkPiecewiseFunction> clear;
        clear->AddPoint(0.0, 0.0);
        p->SetScalarOpacity(clear);
      },
      false },
    MapperInput{ "FloatScalars",
      [] {
        return NewImage({ 4, 4, 4 }, VTK_FLOAT);
      },
      Unchanged, true },
    MapperInput{ "SixtyFourBitScalars",
      [] {
        return NewImage({ 4, 4, 4 }, VTK_LONG_LONG);
      },
      Unchanged, true },
    MapperInput{ "TwoComponents",
      [] {
        return NewImage({ 4, 4, 4 }, VTK_UNSIGNED_CHAR, 2);
      },
      Unchanged, true },
    MapperInput{ "NoScalars",
      []
      {
        auto image = vtkSmartPointer<vtkImageData>::New();
        image->SetDimensions(4, 4, 4);
        return image;
      },
      Unchanged, true },
    MapperInput{ "CompositeBlend", Cube,
      [](vtkQarnCPUVolumeRayCastMapper* m, vtkVolumeProperty*) { m->SetBlendModeToComposite(); },
      true },
    MapperInput{ "Cropping", Cube,
      [](vtkQarnCPUVolumeRayCastMapper* m, vtkVolumeProperty*) { m->CroppingOn(); }, true }),
  [](const testing::TestParamInfo<MapperInput>& info) { return info.param.Name; });
}
