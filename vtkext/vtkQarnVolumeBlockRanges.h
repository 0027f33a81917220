#ifndef vtkQarnVolumeBlockRanges_h
#define vtkQarnVolumeBlockRanges_h

#include <vtkTimeStamp.h>

#include <vector>

class vtkImageData;

// The smallest and largest voxel value of each block of BlockSize^3 cells of
// a volume, and of each group of GroupSize^3 boxes of the level below, for
// NumberOfLevels levels: a ray walks the coarsest level first and skips
// every box whose range cannot change what it shows. Ranges are floats,
// rounded outward where a 32-bit value has no float of its own, so that
// the table takes a sixteenth of 16-bit voxels' bytes. Built once for an
// input, again only when the input changes.
class vtkQarnVolumeBlockRanges
{
public:
  static constexpr int BlockSize = 4;
  static constexpr int GroupSize = 4;
  static constexpr int NumberOfLevels = 3;

  // One level of boxes: their edge in cells, their number along each axis,
  // and their ranges (minimum, maximum) interleaved, x fastest.
  struct Level
  {
    int Size;
    int Counts[3];
    const float* Range;

    const float* GetRange(const int box[3]) const
    {
      return this->Range + 2 * (box[0] + this->Counts[0] * (box[1] + this->Counts[1] * box[2]));
    }
  };

  // Builds the ranges of `input`, an image of one integer scalar component
  // and at least two voxels along each axis, unless they were built for it
  // since it last changed.
  void Update(vtkImageData* input);

  // Blocks (0) and the groups above them (1, 2).
  const Level& GetLevel(int level) const { return this->Levels[level]; }

  // The smallest and largest voxel value of the volume, exactly.
  void GetScalarRange(double range[2]) const
  {
    range[0] = this->ScalarRange[0];
    range[1] = this->ScalarRange[1];
  }

private:
  void Build(vtkImageData* input);

  std::vector<float> Ranges[NumberOfLevels];
  Level Levels[NumberOfLevels] = {};
  double ScalarRange[2] = { 0, 0 };
  vtkTimeStamp BuildTime;
  vtkImageData* Input = nullptr;
};

#endif
