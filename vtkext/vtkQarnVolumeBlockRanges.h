#ifndef vtkQarnVolumeBlockRanges_h
#define vtkQarnVolumeBlockRanges_h

#include <vtkTimeStamp.h>

#include <vector>

class vtkImageData;

// The smallest and largest voxel value of each block of BlockSize^3 cells of
// a volume, and of each group of GroupSize^3 blocks, the coarser level that a
// ray walks first: a ray skips every box whose range cannot change what it
// shows. Built once for an input, again only when the input changes.
class vtkQarnVolumeBlockRanges
{
public:
  static constexpr int BlockSize = 8;
  static constexpr int GroupSize = 8;

  // One level of boxes: their edge in cells, their number along each axis,
  // and their ranges (minimum, maximum) interleaved, x fastest.
  struct Level
  {
    int Size;
    int Counts[3];
    const double* Range;

    const double* GetRange(const int box[3]) const
    {
      return this->Range + 2 * (box[0] + this->Counts[0] * (box[1] + this->Counts[1] * box[2]));
    }
  };

  // Builds the ranges of `input`, an image of one integer scalar component
  // and at least two voxels along each axis, unless they were built for it
  // since it last changed.
  void Update(vtkImageData* input);

  // Blocks (0) and groups of blocks (1).
  const Level& GetLevel(int level) const { return this->Levels[level]; }

  // The smallest and largest voxel value of the volume.
  void GetScalarRange(double range[2]) const;

private:
  void Build(vtkImageData* input);

  std::vector<double> BlockRange;
  std::vector<double> GroupRange;
  Level Levels[2] = {};
  vtkTimeStamp BuildTime;
  vtkImageData* Input = nullptr;
};

#endif
