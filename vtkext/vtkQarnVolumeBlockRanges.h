#ifndef vtkQarnVolumeBlockRanges_h
#define vtkQarnVolumeBlockRanges_h

#include <vtkTimeStamp.h>

#include <cstdint>
#include <limits>
#include <vector>

class vtkImageData;

// The smallest and largest voxel value of each block of BlockSize^3 cells of
// a volume, and of each group of GroupSize^3 boxes of the level below, for
// NumberOfLevels levels: a ray walks the coarsest level first and skips
// every box whose range cannot change what it shows. Built once for an
// input, again only when the input changes.
//
// A range is two 16-bit keys, which the ray functions compare with keys of
// their own thresholds, so that the table takes a thirty-second of 16-bit
// voxels' bytes and no test converts it. Key k stands for the value
// Base + k * 2^Shift: 8- and 16-bit voxels are their own keys, up from
// their type's lowest value; 32-bit ones are rounded outward, the minimum
// down and the maximum up, in steps just large enough for the volume's
// range.
class vtkQarnVolumeBlockRanges
{
public:
  static constexpr int BlockSize = 4;
  static constexpr int GroupSize = 4;
  static constexpr int NumberOfLevels = 3;

  // The edge in cells of the boxes of `level`. Known when compiled, so that
  // a walk through a level multiplies by it.
  static constexpr int LevelSize(int level)
  {
    return level == 0 ? BlockSize : GroupSize * LevelSize(level - 1);
  }

  using Key = std::uint16_t;
  static constexpr int LastKey = std::numeric_limits<Key>::max();

  // How keys stand for values, and the keys of a ray function's thresholds.
  // Keys' values are whole numbers: the whole number next to v on the side
  // asked for decides, in integers, so that rounding cannot cross a key.
  class Keys
  {
  public:
    void Set(long long base, int shift)
    {
      this->Base = base;
      this->Shift = shift;
      this->First = this->ValueOf(0);
      this->Last = this->ValueOf(LastKey);
    }

    // The value that key stands for.
    double ValueOf(int key) const
    {
      return static_cast<double>(this->Base + (static_cast<long long>(key) << this->Shift));
    }

    // The largest key whose value is at most v: a box whose maximum key is
    // at most KeyAtOrBelow(v) has no voxel above v. -1 where no key's value
    // is, or v is not a number.
    int KeyAtOrBelow(double v) const
    {
      if (!(v >= this->First))
      {
        return -1;
      }
      if (v >= this->Last)
      {
        return LastKey;
      }
      // v's floor.
      long long w = static_cast<long long>(v);
      if (w > v)
      {
        --w;
      }
      return static_cast<int>((w - this->Base) >> this->Shift);
    }

    // The smallest key whose value is at least v: a box whose minimum key
    // is at least KeyAtOrAbove(v) has no voxel below v. LastKey + 1 where
    // no key's value is, or v is not a number.
    int KeyAtOrAbove(double v) const
    {
      if (!(v <= this->Last))
      {
        return LastKey + 1;
      }
      if (v <= this->First)
      {
        return 0;
      }
      // v's ceiling.
      long long w = static_cast<long long>(v);
      if (w < v)
      {
        ++w;
      }
      return static_cast<int>((w - this->Base + (1LL << this->Shift) - 1) >> this->Shift);
    }

  private:
    long long Base = 0;
    int Shift = 0;
    // The values of the first and the last key, which the thresholds' keys
    // are clamped to.
    double First = 0.0;
    double Last = LastKey;
  };

  // One level of boxes (their edge in cells is LevelSize): their number
  // along each axis, and their ranges (minimum, maximum) interleaved, x
  // fastest.
  struct Level
  {
    int Counts[3];
    const Key* Range;

    const Key* GetRange(const int box[3]) const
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

  const Keys& GetKeys() const { return this->KeysOfValues; }

  // The smallest and largest voxel value of the volume, exactly.
  void GetScalarRange(double range[2]) const
  {
    range[0] = this->ScalarRange[0];
    range[1] = this->ScalarRange[1];
  }

private:
  void Build(vtkImageData* input);

  std::vector<Key> Ranges[NumberOfLevels];
  Level Levels[NumberOfLevels] = {};
  Keys KeysOfValues;
  double ScalarRange[2] = { 0, 0 };
  vtkTimeStamp BuildTime;
  vtkImageData* Input = nullptr;
};

#endif
