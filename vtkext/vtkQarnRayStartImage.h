#ifndef vtkQarnRayStartImage_h
#define vtkQarnRayStartImage_h

#include "vtkQarnVolumeBlockRanges.h"
#include "vtkQarnVolumeRayCastFrame.h"

#include <vtkSMPTools.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>

class vtkQarnRayCastImage;

// Where the rays of a frame can first and last meet a block that their ray
// function keeps, whatever the rays have met before: the kept blocks are
// projected onto tiles of the ray image, each tile taking the nearest and
// the farthest depth of the blocks over any of its rays. A ray walks from
// the one to the other, and a ray that no kept block covers casts nothing:
// its walk would skip every box it met.
class vtkQarnRayStartImage
{
public:
  // The edge of a tile in image pixels.
  static constexpr int TileSize = 2;

  // Projects the blocks whose range keep(range) keeps, found through the
  // groups, which keep must keep wherever it keeps one of their blocks; the
  // groups of the coarsest level in parallel. False, with no start for any
  // ray, where the blocks reach behind the eye or the view is not one of the
  // camera's projections.
  template <typename Keep>
  bool Build(
    const vtkQarnVolumeRayCastFrame& frame, const vtkQarnRayCastImage& image, const Keep& keep);

  // The t from which the ray of pixel (column, row) can meet a kept block,
  // at or a little before the nearest, and not below 0; infinity where it
  // meets none.
  double GetStart(int column, int row) const { return this->Get(this->Starts, column, row); }

  // The t up to which the ray of pixel (column, row) can meet a kept block,
  // at or a little past the farthest; 0 where it meets none.
  double GetEnd(int column, int row) const { return this->Get(this->Ends, column, row); }

private:
  // Sets the view up for Project; false where it cannot be projected.
  bool Prepare(const vtkQarnVolumeRayCastFrame& frame, const vtkQarnRayCastImage& image);
  // Lowers the start of the tiles over `block` to its nearest depth and
  // raises their end to its farthest.
  void Project(const int block[3]);

  using TileDepths = std::unique_ptr<std::atomic<std::uint32_t>[]>;
  double Get(const TileDepths& depths, int column, int row) const
  {
    const std::uint32_t bits =
      depths[(row / TileSize) * this->Tiles[0] + column / TileSize].load(std::memory_order_relaxed);
    float depth;
    std::memcpy(&depth, &bits, sizeof depth);
    return depth;
  }

  template <int Level, typename Keep>
  void Visit(const vtkQarnVolumeRayCastFrame& frame, const int group[3], const Keep& keep);

  int Tiles[2] = { 0, 0 };
  // Each tile's start and end, floats that are not negative, as their
  // bits: those of such floats order as the floats do, so that one
  // compare-and-swap lowers a start, or raises an end, that several threads
  // may move at once.
  TileDepths Starts;
  TileDepths Ends;
  long Capacity = 0;
  // Index space to clip coordinates, rows x, y, w and z + w; from a block's
  // first corner to each of its corners in x, y and w; t per unit of z + w,
  // and the least and the greatest of z + w over a block past its first
  // corner.
  double ToClip[16] = {};
  double CornerOffsets[8][3] = {};
  double TScale = 0.0;
  double NearestOffset = 0.0;
  double FarthestOffset = 0.0;
  // Image pixels per normalised device unit and the image's corner.
  double PixelScale[2] = { 0, 0 };
  double PixelOrigin[2] = { 0, 0 };
  int Pixels[2] = { 0, 0 };
};

template <int Level, typename Keep>
void vtkQarnRayStartImage::Visit(
  const vtkQarnVolumeRayCastFrame& frame, const int group[3], const Keep& keep)
{
  const vtkQarnVolumeBlockRanges::Level& l = frame.Levels[Level];
  const int g =
    Level == vtkQarnVolumeBlockRanges::NumberOfLevels - 1 ? 1 : vtkQarnVolumeBlockRanges::GroupSize;
  int box[3];
  for (box[2] = group[2] * g; box[2] < std::min((group[2] + 1) * g, l.Counts[2]); ++box[2])
    for (box[1] = group[1] * g; box[1] < std::min((group[1] + 1) * g, l.Counts[1]); ++box[1])
      for (box[0] = group[0] * g; box[0] < std::min((group[0] + 1) * g, l.Counts[0]); ++box[0])
      {
        if (!keep(l.GetRange(box)))
        {
          continue;
        }
        if constexpr (Level == 0)
        {
          this->Project(box);
        }
        else
        {
          this->Visit<Level - 1>(frame, box, keep);
        }
      }
}

template <typename Keep>
bool vtkQarnRayStartImage::Build(
  const vtkQarnVolumeRayCastFrame& frame, const vtkQarnRayCastImage& image, const Keep& keep)
{
  if (!this->Prepare(frame, image))
  {
    return false;
  }
  constexpr int top = vtkQarnVolumeBlockRanges::NumberOfLevels - 1;
  const int* counts = frame.Levels[top].Counts;
  vtkSMPTools::For(0, static_cast<vtkIdType>(counts[0]) * counts[1] * counts[2],
    [&](vtkIdType begin, vtkIdType end)
    {
      for (vtkIdType i = begin; i < end; ++i)
      {
        const int group[3] = { static_cast<int>(i % counts[0]),
          static_cast<int>(i / counts[0] % counts[1]),
          static_cast<int>(i / counts[0] / counts[1]) };
        this->Visit<top>(frame, group, keep);
      }
    });
  return true;
}

#endif
