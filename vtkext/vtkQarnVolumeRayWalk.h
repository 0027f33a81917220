#ifndef vtkQarnVolumeRayWalk_h
#define vtkQarnVolumeRayWalk_h

#include "vtkQarnRayCastImage.h"
#include "vtkQarnVolumeCellMath.h"
#include "vtkQarnVolumeRayCastFrame.h"

#include <vtkSMPTools.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

// One ray of a frame in index space: the points Origin + t Direction, t from
// 0 on the near plane to 1 on the far one, inside the volume's box for t in
// [Enter, Exit].
struct vtkQarnVolumeRay
{
  vtkQarnVolumeCellMath::Vec3 Origin;
  vtkQarnVolumeCellMath::Vec3 Direction;
  double Enter;
  double Exit;

  vtkQarnVolumeCellMath::Vec3 At(double t) const
  {
    return { this->Origin[0] + t * this->Direction[0], this->Origin[1] + t * this->Direction[1],
      this->Origin[2] + t * this->Direction[2] };
  }
};

// How the rays of a frame go through the volume: from the pixel through the
// volume's box, then front to back through the groups of blocks, the blocks
// and the cells that the ray function cannot skip.
class vtkQarnVolumeRayWalk
{
public:
  using Vec3 = vtkQarnVolumeCellMath::Vec3;

  // The point (x, y, z) of normalised device coordinates in index space,
  // through `ndcToIndex`; false at infinity.
  static bool Unproject(const double ndcToIndex[16], double x, double y, double z, Vec3& point);

  // The ray through (x, y) in normalised device coordinates; false when it
  // misses the volume's box.
  static bool StartRay(
    const vtkQarnVolumeRayCastFrame& frame, double x, double y, vtkQarnVolumeRay& ray);

  // Walks `ray` through the groups of blocks and, in each group and then each
  // block whose range skip(range) lets through, down to the cells, calling
  // cell(t0, t1, cell) for each cell, front to back. A box is left as soon as
  // what the ray has met makes it skippable. Stops as soon as cell returns
  // false.
  template <typename Skip, typename Cell>
  static void Walk(
    const vtkQarnVolumeRayCastFrame& frame, const vtkQarnVolumeRay& ray, Skip& skip, Cell& cell)
  {
    WalkLevel(frame, 1, nullptr, nullptr, ray, ray.Enter, ray.Exit, skip, cell);
  }

  // A grid walk (Amanatides and Woo) from tEnter to tExit through boxes of
  // `size` cells, those from `first` to `last` along each axis, calling
  // visit(t0, t1, box) for each box it passes through, in order, until visit
  // returns false. Each step's t is computed afresh from the plane it
  // crosses, so that a plane shared by two levels is crossed at the same t
  // in both and the finer walk ends exactly where its box does.
  template <typename Visit>
  static void WalkGrid(const Vec3& origin, const Vec3& direction, double tEnter, double tExit,
    int size, const int first[3], const int last[3], Visit& visit);

  // Casts the rays of `image`, a band of rows per task: for each pixel whose
  // ray meets the volume, castRay(cells, ray, pixel), where cells reads the
  // input's voxels in their own type. False, casting nothing, when the
  // scalar type is not an integer one.
  template <typename CastRay>
  static bool CastRays(const vtkQarnVolumeRayCastFrame& frame, const void* voxels, int scalarType,
    vtkQarnRayCastImage& image, const CastRay& castRay);

private:
  template <typename Skip, typename Cell>
  static bool WalkLevel(const vtkQarnVolumeRayCastFrame& frame, int level, const int* outerBox,
    const double* outer, const vtkQarnVolumeRay& ray, double tEnter, double tExit, Skip& skip,
    Cell& cell);
};

// Through the boxes of `level` (-1: the cells) inside the box `outerBox` of
// the next coarser level, whose range is `outer` (null: the whole volume),
// their ranges tested by `skip`, and into the next finer level.
template <typename Skip, typename Cell>
bool vtkQarnVolumeRayWalk::WalkLevel(const vtkQarnVolumeRayCastFrame& frame, int level,
  const int* outerBox, const double* outer, const vtkQarnVolumeRay& ray, double tEnter,
  double tExit, Skip& skip, Cell& cell)
{
  const int cellCounts[3] = { frame.Dims[0] - 1, frame.Dims[1] - 1, frame.Dims[2] - 1 };
  const int size = level < 0 ? 1 : frame.Levels[level].Size;
  const int* counts = level < 0 ? cellCounts : frame.Levels[level].Counts;
  int first[3] = { 0, 0, 0 };
  int last[3] = { counts[0] - 1, counts[1] - 1, counts[2] - 1 };
  if (outerBox)
  {
    const int per = frame.Levels[level + 1].Size / size;
    for (int a = 0; a < 3; ++a)
    {
      first[a] = outerBox[a] * per;
      last[a] = std::min(first[a] + per - 1, last[a]);
    }
  }
  bool go = true;
  auto goOn = [&] { return go && !(outer && skip(outer)); };
  if (level < 0)
  {
    auto visit = [&](double t0, double t1, const int box[3]) {
      go = cell(t0, t1, box);
      return goOn();
    };
    WalkGrid(ray.Origin, ray.Direction, tEnter, tExit, size, first, last, visit);
    return go;
  }
  const vtkQarnVolumeBlockRanges::Level& l = frame.Levels[level];
  auto visit = [&](double t0, double t1, const int box[3]) {
    const double* range = l.GetRange(box);
    if (!skip(range))
    {
      go = WalkLevel(frame, level - 1, box, range, ray, t0, t1, skip, cell);
    }
    return goOn();
  };
  WalkGrid(ray.Origin, ray.Direction, tEnter, tExit, size, first, last, visit);
  return go;
}

template <typename Visit>
void vtkQarnVolumeRayWalk::WalkGrid(const Vec3& origin, const Vec3& direction, double tEnter,
  double tExit, int size, const int first[3], const int last[3], Visit& visit)
{
  const double tMid = tEnter + 1e-9 * (tExit - tEnter);
  int box[3];
  int step[3];
  double tNext[3];
  // The plane a ray leaves box b by along an axis, in cells: (b + ahead) size.
  double ahead[3];
  auto planeAt = [&](int a) {
    return ((box[a] + ahead[a]) * size - origin[a]) / direction[a];
  };
  for (int a = 0; a < 3; ++a)
  {
    const double p = origin[a] + tMid * direction[a];
    box[a] = std::clamp(static_cast<int>(std::floor(p / size)), first[a], last[a]);
    step[a] = direction[a] > 0.0 ? 1 : (direction[a] < 0.0 ? -1 : 0);
    ahead[a] = direction[a] > 0.0 ? 1.0 : 0.0;
    tNext[a] = step[a] != 0 ? planeAt(a) : std::numeric_limits<double>::infinity();
  }
  double t = tEnter;
  while (t < tExit)
  {
    const int a =
      tNext[0] < tNext[1] ? (tNext[0] < tNext[2] ? 0 : 2) : (tNext[1] < tNext[2] ? 1 : 2);
    const double tLeave = std::min(tNext[a], tExit);
    if (tLeave > t && !visit(t, tLeave, box))
    {
      return;
    }
    t = std::max(t, tLeave);
    box[a] += step[a];
    if (box[a] < first[a] || box[a] > last[a])
    {
      return;
    }
    tNext[a] = planeAt(a);
  }
}

template <typename CastRay>
bool vtkQarnVolumeRayWalk::CastRays(const vtkQarnVolumeRayCastFrame& frame, const void* voxels,
  int scalarType, vtkQarnRayCastImage& image, const CastRay& castRay)
{
  return vtkQarnDispatchIntegerType(scalarType, [&](auto* typed) {
    using T = std::remove_pointer_t<decltype(typed)>;
    const vtkQarnVolumeCells<T> cells(static_cast<const T*>(voxels), frame.Dims);
    const int columns = image.GetImageInUseSize()[0];
    vtkSMPTools::For(0, image.GetImageInUseSize()[1], 4, [&](vtkIdType rowBegin, vtkIdType rowEnd) {
      for (int row = static_cast<int>(rowBegin); row < rowEnd; ++row)
      {
        for (int column = 0; column < columns; ++column)
        {
          double x, y;
          image.GetPixelCentre(column, row, x, y);
          vtkQarnVolumeRay ray;
          if (StartRay(frame, x, y, ray))
          {
            castRay(cells, ray, image.GetPixel(column, row));
          }
        }
      }
    });
  });
}

#endif
