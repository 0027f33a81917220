#ifndef vtkQarnRayStartImage_h
#define vtkQarnRayStartImage_h

#include "vtkQarnVolumeBlockRanges.h"
#include "vtkQarnVolumeRayCastFrame.h"

#include <algorithm>
#include <vector>

class vtkQarnRayCastImage;

// Where the rays of a frame can first meet a block that their ray function
// keeps, whatever the rays have met before: the kept blocks are projected
// onto tiles of the ray image, each tile taking the nearest depth of the
// blocks over any of its rays. A ray starts its walk there, and a ray that
// no kept block covers casts nothing: its walk would skip every box it met.
class vtkQarnRayStartImage
{
public:
  // The edge of a tile in image pixels.
  static constexpr int TileSize = 2;

  // Projects the blocks whose range keep(range) keeps, found through the
  // groups, which keep must keep wherever it keeps one of their blocks.
  // False, with no start for any ray, where a corner of the volume lies
  // behind the eye or the view is not one of the camera's projections.
  template <typename Keep>
  bool Build(const vtkQarnVolumeRayCastFrame& frame, const vtkQarnRayCastImage& image, Keep& keep);

  // The t from which the ray of pixel (column, row) can meet a kept block,
  // at or a little before the nearest; infinity where it meets none.
  double GetStart(int column, int row) const
  {
    return this->Starts[(row / TileSize) * this->Tiles[0] + column / TileSize];
  }

private:
  // Sets the view up for Project; false where it cannot be projected.
  bool Prepare(const vtkQarnVolumeRayCastFrame& frame, const vtkQarnRayCastImage& image);
  // Lowers the start of the tiles over `block` to its nearest depth.
  void Project(const vtkQarnVolumeRayCastFrame& frame, const int block[3]);

  template <int Level, typename Keep>
  void Visit(const vtkQarnVolumeRayCastFrame& frame, const int group[3], Keep& keep);

  int Tiles[2] = { 0, 0 };
  std::vector<float> Starts;
  // Index space to clip coordinates, rows x, y and z + w; image pixels per
  // normalised device unit and the image's corner; t per unit of z + w.
  double ToClip[12] = {};
  double PixelScale[2] = { 0, 0 };
  double PixelOrigin[2] = { 0, 0 };
  double TScale = 0.0;
  int Pixels[2] = { 0, 0 };
};

template <int Level, typename Keep>
void vtkQarnRayStartImage::Visit(
  const vtkQarnVolumeRayCastFrame& frame, const int group[3], Keep& keep)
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
          this->Project(frame, box);
        }
        else
        {
          this->Visit<Level - 1>(frame, box, keep);
        }
      }
}

template <typename Keep>
bool vtkQarnRayStartImage::Build(
  const vtkQarnVolumeRayCastFrame& frame, const vtkQarnRayCastImage& image, Keep& keep)
{
  if (!this->Prepare(frame, image))
  {
    return false;
  }
  constexpr int top = vtkQarnVolumeBlockRanges::NumberOfLevels - 1;
  const int* counts = frame.Levels[top].Counts;
  int group[3];
  for (group[2] = 0; group[2] < counts[2]; ++group[2])
    for (group[1] = 0; group[1] < counts[1]; ++group[1])
      for (group[0] = 0; group[0] < counts[0]; ++group[0])
      {
        this->Visit<top>(frame, group, keep);
      }
  return true;
}

#endif
