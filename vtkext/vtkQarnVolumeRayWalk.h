#ifndef vtkQarnVolumeRayWalk_h
#define vtkQarnVolumeRayWalk_h

#include "vtkQarnRayCastImage.h"
#include "vtkQarnRayStartImage.h"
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
  // 1 / Direction along each axis where it is not 0, else 0.
  vtkQarnVolumeCellMath::Vec3 Inverse;
  // The sign of Direction along each axis (-1, 0 or 1), and 1 where it is
  // positive, else 0: how a grid walk steps, the same at every level.
  int Step[3];
  int Ahead[3];
  double Enter;
  double Exit;
  // Where the walk begins and ends: Enter and Exit, or later and earlier
  // where no box before or after them can change what the ray shows.
  double Start;
  double End;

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

  // The ray through (x, y) in normalised device coordinates; false when it
  // misses the volume's box.
  static bool StartRay(
    const vtkQarnVolumeRayCastFrame& frame, double x, double y, vtkQarnVolumeRay& ray);

  // Walks `ray` through the coarsest groups of blocks and, in each box
  // whose range skip(range) lets through, the next finer level, down to the
  // cells, calling cell(t0, t1, cell) for each cell, front to back. A box
  // that skip lets through is walked whole: the isosurface's boxes never
  // turn skippable once entered, since a box that holds a crossing holds
  // both sides of the iso-value. Stops as soon as cell returns false.
  template <typename Skip, typename Cell>
  static void Walk(
    const vtkQarnVolumeRayCastFrame& frame, const vtkQarnVolumeRay& ray, Skip& skip, Cell& cell)
  {
    // A ray that starts later than its entry starts next to a block that
    // matters, and most often ends near it: there the coarser levels would
    // only add their setups, so it walks the blocks.
    if (ray.Start > ray.Enter)
    {
      WalkBlockCells(frame, ray, ray.Start, ray.End, skip, cell);
      return;
    }
    WalkFromTop(frame, ray, skip, cell);
  }

  // A grid walk (Amanatides and Woo) along `ray` from tEnter to tExit
  // through boxes of Size cells, `counts` of them along each axis, calling
  // visit(t0, t1, box) for each box it passes through, in order, until visit
  // returns false.
  template <int Size, typename Visit>
  static void WalkGrid(
    const vtkQarnVolumeRay& ray, double tEnter, double tExit, const int counts[3], Visit& visit);

  // Casts the rows of `image` in bands of BandRows rows, a band per task
  // and its rows in order: castRow(cells, row, first), where cells reads the
  // input's voxels in their own type and `first` tells the first row of a
  // band. The bands are the same whatever thread casts them. False, casting
  // nothing, when the scalar type is not an integer one.
  template <typename CastRow>
  static bool CastRows(const vtkQarnVolumeRayCastFrame& frame, const void* voxels, int scalarType,
    vtkQarnRayCastImage& image, const CastRow& castRow);

  static constexpr int BandRows = 4;

  // As CastRows, ray by ray: for each pixel whose ray meets the volume,
  // castRay(cells, ray, pixel). With `starts`, only the rays that meet a
  // kept block, each from its start to its end.
  template <typename CastRay>
  static bool CastRays(const vtkQarnVolumeRayCastFrame& frame, const void* voxels, int scalarType,
    vtkQarnRayCastImage& image, const vtkQarnRayStartImage* starts, const CastRay& castRay);

private:
  static constexpr int TopLevel = vtkQarnVolumeBlockRanges::NumberOfLevels - 1;

  // From Start to End through the levels. Where the coarsest level is only
  // a few boxes across, nearly every ray enters every box of it that it
  // meets: its walk only adds a setup to each ray, and the walk starts a
  // level down.
  template <typename Skip, typename Cell>
  static void WalkFromTop(
    const vtkQarnVolumeRayCastFrame& frame, const vtkQarnVolumeRay& ray, Skip& skip, Cell& cell)
  {
    const int* top = frame.Levels[TopLevel].Counts;
    if (std::max({ top[0], top[1], top[2] }) < 4)
    {
      WalkLevel<TopLevel - 1>(frame, ray, ray.Start, ray.End, skip, cell);
    }
    else
    {
      WalkLevel<TopLevel>(frame, ray, ray.Start, ray.End, skip, cell);
    }
  }

  template <int Level, typename Skip, typename Cell>
  static bool WalkLevel(const vtkQarnVolumeRayCastFrame& frame, const vtkQarnVolumeRay& ray,
    double tEnter, double tExit, Skip& skip, Cell& cell);

  // WalkLevel through the blocks down to the cells.
  template <typename Skip, typename Cell>
  static bool WalkBlockCells(const vtkQarnVolumeRayCastFrame& frame, const vtkQarnVolumeRay& ray,
    double tEnter, double tExit, Skip& skip, Cell& cell);
};

// Through the boxes of Level, their range tested by `skip`, and into the
// next finer level, down to the cells.
template <int Level, typename Skip, typename Cell>
bool vtkQarnVolumeRayWalk::WalkLevel(const vtkQarnVolumeRayCastFrame& frame,
  const vtkQarnVolumeRay& ray, double tEnter, double tExit, Skip& skip, Cell& cell)
{
  if constexpr (Level == 0)
  {
    return WalkBlockCells(frame, ray, tEnter, tExit, skip, cell);
  }
  else
  {
    bool go = true;
    const vtkQarnVolumeBlockRanges::Level& l = frame.Levels[Level];
    auto visit = [&](double t0, double t1, const int box[3])
    {
      const vtkQarnVolumeBlockRanges::Key* range = l.GetRange(box);
      if (!skip(range))
      {
        go = WalkLevel<Level - 1>(frame, ray, t0, t1, skip, cell);
      }
      return go;
    };
    WalkGrid<vtkQarnVolumeBlockRanges::LevelSize(Level)>(ray, tEnter, tExit, l.Counts, visit);
    return go;
  }
}

// The blocks as WalkGrid walks them, and the cells of the kept ones in one
// walk for each run of kept blocks: a walk of the cells set up again in
// every kept block costs the rays that start at their first kept block,
// and keep most of the blocks they meet after it, a setup for each. Each
// plane's t as WalkGrid takes it, the same at both sizes, so that the cells
// and their t are those of a walk of the cells block by block.
template <typename Skip, typename Cell>
bool vtkQarnVolumeRayWalk::WalkBlockCells(const vtkQarnVolumeRayCastFrame& frame,
  const vtkQarnVolumeRay& ray, double tEnter, double tExit, Skip& skip, Cell& cell)
{
  constexpr int Size = vtkQarnVolumeBlockRanges::BlockSize;
  const vtkQarnVolumeBlockRanges::Level& blocks = frame.Levels[0];
  const Vec3& origin = ray.Origin;
  const Vec3& direction = ray.Direction;
  const int* step = ray.Step;
  auto planeAt = [&](int a, int size, int at)
  { return ((at + ray.Ahead[a]) * static_cast<double>(size) - origin[a]) * ray.Inverse[a]; };
  constexpr double infinity = std::numeric_limits<double>::infinity();
  int block[3], lastBlock[3];
  double tBlock[3];
  const double tMid = tEnter + 1e-9 * (tExit - tEnter);
  for (int a = 0; a < 3; ++a)
  {
    const double p = origin[a] + tMid * direction[a];
    block[a] = vtkQarnVolumeCellMath::ClampedFloor(p * (1.0 / Size), blocks.Counts[a] - 1);
    lastBlock[a] = ray.Ahead[a] * (blocks.Counts[a] - 1);
    tBlock[a] = step[a] != 0 ? planeAt(a, Size, block[a]) : infinity;
  }
  using X = std::integral_constant<int, 0>;
  using Y = std::integral_constant<int, 1>;
  using Z = std::integral_constant<int, 2>;
  double t = tEnter;
  const vtkQarnVolumeBlockRanges::Key* range = blocks.GetRange(block);
  bool kept = !skip(range);
  while (t < tExit)
  {
    if (!kept)
    {
      // Through the block to its plane along axis a: false past the last.
      auto leave = [&](auto axis)
      {
        constexpr int a = decltype(axis)::value;
        if (block[a] == lastBlock[a])
        {
          return false;
        }
        t = std::min(tBlock[a], tExit);
        block[a] += step[a];
        tBlock[a] = planeAt(a, Size, block[a]);
        return true;
      };
      const bool more = tBlock[0] < tBlock[1] ? (tBlock[0] < tBlock[2] ? leave(X()) : leave(Z()))
                                              : (tBlock[1] < tBlock[2] ? leave(Y()) : leave(Z()));
      if (!more)
      {
        return true;
      }
      range = blocks.GetRange(block);
      kept = !skip(range);
      continue;
    }

    // The cells from t, the first found where the ray is in the block;
    // beyond, the first cell along each axis past the block.
    const double tCell = t + 1e-9 * (std::min({ tBlock[0], tBlock[1], tBlock[2], tExit }) - t);
    int box[3], beyond[3], lastBox[3];
    double tNext[3];
    for (int a = 0; a < 3; ++a)
    {
      const int first = block[a] * Size;
      box[a] = std::clamp(static_cast<int>(origin[a] + tCell * direction[a]), first,
        std::min(first + Size - 1, frame.Dims[a] - 2));
      beyond[a] = first + (step[a] > 0 ? Size : -1);
      lastBox[a] = ray.Ahead[a] * (frame.Dims[a] - 2);
      tNext[a] = step[a] != 0 ? planeAt(a, 1, box[a]) : infinity;
    }
    bool ended = false, stopped = false;
    // Into the next block along axis a: whether its cells are walked.
    auto enter = [&](int a)
    {
      block[a] += step[a];
      tBlock[a] = planeAt(a, Size, block[a]);
      beyond[a] += step[a] * Size;
      range = blocks.GetRange(block);
      kept = !skip(range);
      return kept;
    };
    // Through the cell to its plane along axis a: false where the cells'
    // walk ends.
    auto advance = [&](auto axis)
    {
      constexpr int a = decltype(axis)::value;
      const bool last = box[a] == lastBox[a];
      const double tLeave = last ? tExit : std::min(tNext[a], tExit);
      if (tLeave > t)
      {
        stopped = !cell(t, tLeave, box);
        if (stopped)
        {
          ended = true;
          return false;
        }
      }
      if (last)
      {
        ended = true;
        return false;
      }
      t = tLeave;
      box[a] += step[a];
      tNext[a] = planeAt(a, 1, box[a]);
      if (box[a] == beyond[a])
      {
        return enter(a);
      }
      return true;
    };
    while (t < tExit)
    {
      const bool more = tNext[0] < tNext[1] ? (tNext[0] < tNext[2] ? advance(X()) : advance(Z()))
                                            : (tNext[1] < tNext[2] ? advance(Y()) : advance(Z()));
      if (!more)
      {
        break;
      }
    }
    if (ended)
    {
      return !stopped;
    }
  }
  return true;
}

template <int Size, typename Visit>
void vtkQarnVolumeRayWalk::WalkGrid(
  const vtkQarnVolumeRay& ray, double tEnter, double tExit, const int counts[3], Visit& visit)
{
  const Vec3& origin = ray.Origin;
  const Vec3& direction = ray.Direction;
  const double tMid = tEnter + 1e-9 * (tExit - tEnter);
  constexpr double perSize = 1.0 / Size;
  const int* step = ray.Step;
  int box[3];
  // The box along each axis past which the walk leaves the grid.
  int lastBox[3];
  double tNext[3];
  // Each crossing from the plane it lies on, not a sum of steps: a box's
  // walk and the walk of its finer boxes then meet at the same t.
  auto planeAt = [&](int a)
  { return ((box[a] + ray.Ahead[a]) * static_cast<double>(Size) - origin[a]) * ray.Inverse[a]; };
  for (int a = 0; a < 3; ++a)
  {
    const double p = origin[a] + tMid * direction[a];
    box[a] = vtkQarnVolumeCellMath::ClampedFloor(p * perSize, counts[a] - 1);
    lastBox[a] = ray.Ahead[a] * (counts[a] - 1);
    tNext[a] = step[a] != 0 ? planeAt(a) : std::numeric_limits<double>::infinity();
  }
  double t = tEnter;
  // Through the box to the plane along axis a: false where the walk ends.
  auto advance = [&](auto axis)
  {
    constexpr int a = decltype(axis)::value;
    // The last box along the ray takes it to tExit, which the clip to the
    // volume's bounds may put a rounding past that box's face.
    const bool last = box[a] == lastBox[a];
    const double tLeave = last ? tExit : std::min(tNext[a], tExit);
    if ((tLeave > t && !visit(t, tLeave, box)) || last)
    {
      return false;
    }
    t = tLeave;
    box[a] += step[a];
    tNext[a] = planeAt(a);
    return true;
  };
  // Each axis in its own branch, known when compiled.
  using X = std::integral_constant<int, 0>;
  using Y = std::integral_constant<int, 1>;
  using Z = std::integral_constant<int, 2>;
  while (t < tExit)
  {
    const bool more = tNext[0] < tNext[1] ? (tNext[0] < tNext[2] ? advance(X()) : advance(Z()))
                                          : (tNext[1] < tNext[2] ? advance(Y()) : advance(Z()));
    if (!more)
    {
      return;
    }
  }
}

template <typename CastRow>
bool vtkQarnVolumeRayWalk::CastRows(const vtkQarnVolumeRayCastFrame& frame, const void* voxels,
  int scalarType, vtkQarnRayCastImage& image, const CastRow& castRow)
{
  return vtkQarnDispatchIntegerType(scalarType,
    [&](auto* typed)
    {
      using T = std::remove_pointer_t<decltype(typed)>;
      const vtkQarnVolumeCells<T> cells(static_cast<const T*>(voxels), frame.Dims);
      const int rows = image.GetImageInUseSize()[1];
      vtkSMPTools::For(0, (rows + BandRows - 1) / BandRows, 1,
        [&](vtkIdType bandBegin, vtkIdType bandEnd)
        {
          for (int row = static_cast<int>(bandBegin) * BandRows;
               row < std::min(rows, static_cast<int>(bandEnd) * BandRows); ++row)
          {
            castRow(cells, row, row % BandRows == 0);
          }
        });
    });
}

template <typename CastRay>
bool vtkQarnVolumeRayWalk::CastRays(const vtkQarnVolumeRayCastFrame& frame, const void* voxels,
  int scalarType, vtkQarnRayCastImage& image, const vtkQarnRayStartImage* starts,
  const CastRay& castRay)
{
  const int columns = image.GetImageInUseSize()[0];
  return CastRows(frame, voxels, scalarType, image,
    [&](const auto& cells, int row, bool)
    {
      for (int column = 0; column < columns; ++column)
      {
        const double start = starts ? starts->GetStart(column, row) : 0.0;
        if (start == std::numeric_limits<double>::infinity())
        {
          continue;
        }
        double x, y;
        image.GetPixelCentre(column, row, x, y);
        vtkQarnVolumeRay ray;
        if (StartRay(frame, x, y, ray))
        {
          if (starts)
          {
            ray.Start = std::max(ray.Enter, start);
            ray.End = std::min(ray.Exit, starts->GetEnd(column, row));
          }
          if (ray.Start < ray.End)
          {
            castRay(cells, ray, image.GetPixel(column, row));
          }
        }
      }
    });
}

#endif
