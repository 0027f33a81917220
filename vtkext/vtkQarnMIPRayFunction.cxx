#include "vtkQarnMIPRayFunction.h"

#include "vtkQarnRayCastImage.h"
#include "vtkQarnVolumeRayCastFrame.h"
#include "vtkQarnVolumeRayWalk.h"

#include <vtkColorTransferFunction.h>
#include <vtkImageData.h>
#include <vtkPiecewiseFunction.h>
#include <vtkVolumeProperty.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

void vtkQarnMIPRayFunction::Prepare(vtkVolumeProperty* property, const double range[2])
{
  const int n = TableSize;
  std::vector<double> rgb(3 * n), opacity(n);
  if (property->GetColorChannels(0) == 1)
  {
    property->GetGrayTransferFunction(0)->GetTable(range[0], range[1], n, rgb.data(), 3);
    for (int i = 0; i < n; ++i)
    {
      rgb[3 * i + 1] = rgb[3 * i + 2] = rgb[3 * i];
    }
  }
  else
  {
    property->GetRGBTransferFunction(0)->GetTable(range[0], range[1], n, rgb.data());
  }
  property->GetScalarOpacity(0)->GetTable(range[0], range[1], n, opacity.data());
  this->Table.resize(4 * n);
  for (int i = 0; i < n; ++i)
  {
    const double alpha = std::clamp(opacity[i], 0.0, 1.0);
    for (int c = 0; c < 3; ++c)
    {
      this->Table[4 * i + c] = static_cast<float>(alpha * std::clamp(rgb[3 * i + c], 0.0, 1.0));
    }
    this->Table[4 * i + 3] = static_cast<float>(alpha);
  }
  this->TableMinimum = range[0];
  this->TableStep = (range[1] - range[0]) / (n - 1);
  int saturated = n - 1;
  while (saturated > 0 &&
    std::equal(
      &this->Table[4 * saturated - 4], &this->Table[4 * saturated], &this->Table[4 * n - 4]))
  {
    --saturated;
  }
  this->SaturationValue = this->TableMinimum + saturated * this->TableStep;
  int floor = 0;
  while (floor < n - 1 &&
    std::equal(&this->Table[4 * floor + 4], &this->Table[4 * floor + 8], &this->Table[0]))
  {
    ++floor;
  }
  this->FloorValue = this->TableMinimum + floor * this->TableStep;
}

namespace
{
// Where the rays of the row that this thread cast last had their maxima:
// inside a band, each ray of the next row seeds its own maximum where the
// ray above it had its own.
struct vtkQarnMIPRowSeeds
{
  std::vector<double> Above;
  std::vector<double> Here;
};
thread_local vtkQarnMIPRowSeeds RowSeeds;

// The boxes of level `Level` of the block ranges as the rays along one
// axis meet them: their edge in cells, the index strides along that axis
// and the two across it, and the last index along it.
template <int Level>
struct vtkQarnMIPBoxes
{
  static constexpr int Size = vtkQarnVolumeBlockRanges::LevelSize(Level);

  const vtkQarnVolumeBlockRanges::Key* Range;
  long Strides[3];
  int LastAlong;

  vtkQarnMIPBoxes(const vtkQarnVolumeRayCastFrame& frame, const int axes[3])
  {
    const vtkQarnVolumeBlockRanges::Level& level = frame.Levels[Level];
    const long strides[3] = { 1, level.Counts[0],
      static_cast<long>(level.Counts[0]) * level.Counts[1] };
    this->Range = level.Range;
    for (int i = 0; i < 3; ++i)
    {
      this->Strides[i] = strides[axes[i]];
    }
    this->LastAlong = level.Counts[axes[0]] - 1;
  }
};

// The grid planes of the axis along which one ray moves the most (x, y or z
// a whole number), and the interpolated values where it crosses them,
// bilinear in each plane from the voxels of the face that holds the point:
// samples no more than a voxel apart along that axis, as a ray caster
// takes them a voxel apart along the ray.
template <typename T>
class vtkQarnMIPGridPlanes
{
public:
  vtkQarnMIPGridPlanes() = default;

  vtkQarnMIPGridPlanes(const vtkQarnVolumeRayCastFrame& frame, const vtkQarnVolumeCells<T>& cells,
    const T* voxels, const vtkQarnVolumeRay& ray)
    : Voxels(voxels)
  {
    const std::ptrdiff_t strides[3] = { cells.Offset(1, 0, 0), cells.Offset(0, 1, 0),
      cells.Offset(0, 0, 1) };
    const vtkQarnVolumeCellMath::Vec3& d = ray.Direction;
    const int a = std::abs(d[0]) >= std::abs(d[1]) ? (std::abs(d[0]) >= std::abs(d[2]) ? 0 : 2)
                                                   : (std::abs(d[1]) >= std::abs(d[2]) ? 1 : 2);
    const int b = (a + 1) % 3, c = (a + 2) % 3;
    this->Axes[0] = a;
    this->Axes[1] = b;
    this->Axes[2] = c;
    Axis& axis = this->Along;
    axis.Origin = ray.Origin[a];
    axis.Direction = d[a];
    axis.OriginB = ray.Origin[b];
    axis.OriginC = ray.Origin[c];
    axis.Up = d[a] > 0.0;
    axis.Step = axis.Up ? 1 : -1;
    axis.TStep = axis.Step / d[a];
    // Per unit along the axis, then from plane to plane: the same for each
    // box the ray samples.
    const double slopeB = d[b] / d[a], slopeC = d[c] / d[a];
    axis.SlopeB = slopeB;
    axis.SlopeC = slopeC;
    axis.StepB = axis.Step * slopeB;
    axis.StepC = axis.Step * slopeC;
    axis.FixedStepB = static_cast<long long>(axis.StepB * FixedOne);
    axis.FixedStepC = static_cast<long long>(axis.StepC * FixedOne);
    axis.Last = frame.Dims[a] - 1;
    axis.LastB = frame.Dims[b] - 2;
    axis.LastC = frame.Dims[c] - 2;
    axis.Stride = strides[a];
    axis.StrideB = strides[b];
    axis.StrideC = strides[c];
  }

  // The axis the ray moves along the most, then the two across it.
  const int* GetAxes() const { return this->Axes; }
  bool GoesUp() const { return this->Along.Up; }

  // The planes that the ray crosses after t0 up to t1, the lowest and the
  // highest; none where lowest > highest.
  void GetPlanes(double t0, double t1, int& lowest, int& highest) const
  {
    const Axis& x = this->Along;
    const double p0 = x.Origin + t0 * x.Direction, p1 = x.Origin + t1 * x.Direction;
    const int first = std::clamp(
      x.Up ? vtkQarnVolumeCellMath::Floor(p0) + 1 : vtkQarnVolumeCellMath::Ceil(p0) - 1, 0, x.Last);
    const int last = std::clamp(
      x.Up ? vtkQarnVolumeCellMath::Floor(p1) : vtkQarnVolumeCellMath::Ceil(p1), 0, x.Last);
    lowest = x.Up ? first : last;
    highest = x.Up ? last : first;
  }

  // The largest key of the boxes of `boxes` whose voxels the ray's samples
  // on the planes from lowest to highest read, all in the boxes at `along`
  // on the ray's axis.
  template <typename Boxes>
  vtkQarnVolumeBlockRanges::Key GetLargestKey(
    const Boxes& boxes, int lowest, int highest, int along) const
  {
    const Axis& x = this->Along;
    auto across = [&](double origin, double slope, int last, int& from, int& to)
    {
      const double p0 = origin + (lowest - x.Origin) * slope;
      const double p1 = origin + (highest - x.Origin) * slope;
      from = vtkQarnVolumeCellMath::ClampedFloor(std::min(p0, p1), last) / Boxes::Size;
      to = vtkQarnVolumeCellMath::ClampedFloor(std::max(p0, p1), last) / Boxes::Size;
    };
    int b0, b1, c0, c1;
    across(x.OriginB, x.SlopeB, x.LastB, b0, b1);
    across(x.OriginC, x.SlopeC, x.LastC, c0, c1);
    const vtkQarnVolumeBlockRanges::Key* largest =
      boxes.Range + 2 * std::min(along, boxes.LastAlong) * boxes.Strides[0] + 1;
    vtkQarnVolumeBlockRanges::Key key = 0;
    for (int b = b0; b <= b1; ++b)
    {
      for (int c = c0; c <= c1; ++c)
      {
        key = std::max(key, largest[2 * (b * boxes.Strides[1] + c * boxes.Strides[2])]);
      }
    }
    return key;
  }

  // Raises `maximum` to the largest value where the ray crosses the planes
  // from lowest to highest, and `at` to the t there.
  void Raise(int lowest, int highest, double& maximum, double& at) const
  {
    const Axis& x = this->Along;
    const int first = x.Up ? lowest : highest;
    const int count = highest - lowest + 1;
    if (count <= 0)
    {
      return;
    }
    // From the ray's slopes, without a division per box: t is needed only
    // where the box raises the maximum.
    const double along = first - x.Origin;
    const double pb = x.OriginB + along * x.SlopeB, pc = x.OriginC + along * x.SlopeC;
    const double db = x.StepB, dc = x.StepC;
    // Where the points stay inside the faces' grid, their cells need no
    // clamp; clear of its edges, by more than fixed point's rounding, they
    // are found in fixed point.
    const double pbLast = pb + (count - 1) * db, pcLast = pc + (count - 1) * dc;
    const double b0 = std::min(pb, pbLast), b1 = std::max(pb, pbLast);
    const double c0 = std::min(pc, pcLast), c1 = std::max(pc, pcLast);
    const bool inside = b0 > -0.5 && b1 < x.LastB + 0.999 && c0 > -0.5 && c1 < x.LastC + 0.999;
    constexpr double margin = 1.0 / 4096.0;
    const bool fixed = sizeof(T) <= 2 && count < (1 << 20) && b0 >= margin &&
      b1 <= x.LastB + 1 - margin && c0 >= margin && c1 <= x.LastC + 1 - margin;
    // In a register, not through the reference.
    double raisedTo = maximum;
    const std::ptrdiff_t plane = first * x.Stride;
    const int raised = fixed
      ? (x.StrideB == 1      ? this->SampleFixed<1>(x, plane, count, pb, pc, raisedTo)
            : x.StrideC == 1 ? this->SampleFixed<2>(x, plane, count, pb, pc, raisedTo)
                             : this->SampleFixed<0>(x, plane, count, pb, pc, raisedTo))
      : inside ? this->Sample<false>(x, plane, count, pb, pc, db, dc, raisedTo)
               : this->Sample<true>(x, plane, count, pb, pc, db, dc, raisedTo);
    if (raised >= 0)
    {
      maximum = raisedTo;
      at = along / x.Direction + raised * x.TStep;
    }
  }

private:
  struct Axis;

  // The values at `count` planes along `x` from the one at offset `plane`,
  // where the ray meets it at (pb, pc) and moves by (db, dc) from plane to
  // plane: raises `maximum` and returns the index of the last plane that
  // did, or -1.
  template <bool Clamp>
  int Sample(const Axis& x, std::ptrdiff_t plane, int count, double pb, double pc, double db,
    double dc, double& maximum) const
  {
    const std::ptrdiff_t sb = x.StrideB, sc = x.StrideC, planeStep = x.Step * x.Stride;
    int raised = -1;
    for (int n = 0; n < count; ++n, pb += db, pc += dc, plane += planeStep)
    {
      const int jb =
        Clamp ? vtkQarnVolumeCellMath::ClampedFloor(pb, x.LastB) : static_cast<int>(pb);
      const int jc =
        Clamp ? vtkQarnVolumeCellMath::ClampedFloor(pc, x.LastC) : static_cast<int>(pc);
      const T* v = this->Voxels + plane + jb * sb + jc * sc;
      const double wb = pb - jb, wc = pc - jc;
      const double v0 = v[0], v2 = v[sc];
      const double e0 = v0 + wb * (static_cast<double>(v[sb]) - v0);
      const double e1 = v2 + wb * (static_cast<double>(v[sc + sb]) - v2);
      const double value = e0 + wc * (e1 - e0);
      if (value > maximum)
      {
        maximum = value;
        raised = n;
      }
    }
    return raised;
  }

  // As Sample<false>, for voxels of up to 16 bits, in fixed point as VTK's
  // fixed-point caster samples: the points' places with 32 fractional bits,
  // and the weights with 16, so that each value is exact in a 64-bit
  // integer, without converting a voxel to floating point. Unit names the
  // face's axis whose stride is one voxel (1 for B, 2 for C, else 0): known
  // when compiled, its offsets cost no multiplication, and the loop's state
  // stays in registers.
  template <int Unit>
  int SampleFixed(
    const Axis& x, std::ptrdiff_t plane, int count, double pb, double pc, double& maximum) const
  {
    if (!(maximum < std::numeric_limits<T>::max()))
    {
      return -1;
    }
    const double floorAt = std::max(maximum, std::numeric_limits<T>::lowest() - 1.0) * FixedOne;
    long long top = static_cast<long long>(floorAt);
    top -= floorAt < top;
    const std::ptrdiff_t sb = Unit == 1 ? 1 : x.StrideB, sc = Unit == 2 ? 1 : x.StrideC;
    const std::ptrdiff_t planeStep = x.Step * x.Stride;
    long long fb = static_cast<long long>(pb * FixedOne),
              fc = static_cast<long long>(pc * FixedOne);
    const long long stepB = x.FixedStepB, stepC = x.FixedStepC;
    // The pointer steps only between planes that are sampled, never past
    // the volume's first or last.
    const T* at = this->Voxels + plane;
    // The planes left to sample, counted down, and how many were left at
    // the last that raised the maximum.
    int left = count, raisedAt = 0;
    for (;; at += planeStep, fb += stepB, fc += stepC)
    {
      const T* v = at + (fb >> 32) * sb + (fc >> 32) * sc;
      const long long wb = (fb >> 16) & 0xFFFF, wc = (fc >> 16) & 0xFFFF;
      const long long v0 = v[0], v2 = v[sc];
      const long long e0 = v0 * 65536 + wb * (v[sb] - v0);
      const long long e1 = v2 * 65536 + wb * (v[sc + sb] - v2);
      const long long value = e0 * 65536 + wc * (e1 - e0);
      if (value > top)
      {
        top = value;
        raisedAt = left;
      }
      if (--left == 0)
      {
        break;
      }
    }
    if (raisedAt == 0)
    {
      return -1;
    }
    maximum = static_cast<double>(top) / FixedOne;
    return count - raisedAt;
  }

  // An axis along which the ray moves, and the other two, B and C.
  struct Axis
  {
    double Origin, Direction, OriginB, OriginC, TStep, SlopeB, SlopeC, StepB, StepC;
    long long FixedStepB, FixedStepC;
    bool Up;
    int Step, Last, LastB, LastC;
    std::ptrdiff_t Stride, StrideB, StrideC;
  };

  static constexpr double FixedOne = 4294967296.0;

  // Set by the constructor; a run's rays are set up before they are read.
  const T* Voxels;
  Axis Along;
  int Axes[3];
};
}

void vtkQarnMIPRayFunction::CastRays(
  const vtkQarnVolumeRayCastFrame& frame, vtkImageData* input, vtkQarnRayCastImage& image)
{
  const int columns = image.GetImageInUseSize()[0];
  const void* voxels = input->GetScalarPointer();
  vtkQarnVolumeRayWalk::CastRows(frame, voxels, input->GetScalarType(), image,
    [&](const auto& cells, int row, bool firstOfBand)
    {
      // A band's rows are cast in order on one thread: inside it the row
      // before is this thread's last. Across bands the picture would depend
      // on which thread cast which band.
      vtkQarnMIPRowSeeds& seeds = RowSeeds;
      seeds.Above.resize(columns);
      seeds.Here.resize(columns);
      using T = typename std::decay_t<decltype(cells)>::ValueType;
      for (int column = 0; column < columns; column += RunLength)
      {
        this->CastRun(frame, cells, static_cast<const T*>(voxels), image, row, column,
          std::min(columns, column + RunLength), firstOfBand ? nullptr : seeds.Above.data(),
          seeds.Here.data());
      }
      std::swap(seeds.Above, seeds.Here);
    });
}

template <typename T>
void vtkQarnMIPRayFunction::CastRun(const vtkQarnVolumeRayCastFrame& frame,
  const vtkQarnVolumeCells<T>& cells, const T* voxels, vtkQarnRayCastImage& image, int row,
  int begin, int end, const double* seedsAbove, double* seeds) const
{
  struct RunRay
  {
    vtkQarnVolumeRay Ray;
    vtkQarnMIPGridPlanes<T> Planes;
    int Column;
    // The largest of the ray's values where it enters and leaves the volume
    // and where it crosses the grid planes of its main axis, where it lies,
    // and its key, which the boxes' ranges are tested with.
    double Maximum;
    double At;
    int MaximumKey;
    // The planes it crosses, and the largest key of the group of 64^3 cells
    // whose planes the run is sampling.
    int Lowest, Highest;
    vtkQarnVolumeBlockRanges::Key GroupKey;
  };
  RunRay rays[RunLength];
  int count = 0;

  // Each ray's start. Up to the floor every value shows the same, so the
  // maximum starts there; the values where the ray enters and leaves the
  // volume and where the ray above had its maximum raise it, each read
  // only where its block has a voxel above the maximum: the entry and exit
  // faces are most often air, and their voxels are the first of the ray's
  // reads to miss the caches.
  const vtkQarnVolumeBlockRanges::Level& blocks = frame.Levels[0];
  auto raiseAt = [&](RunRay& r, double t)
  {
    const vtkQarnVolumeCellMath::Vec3 p = r.Ray.At(t);
    int block[3];
    for (int a = 0; a < 3; ++a)
    {
      block[a] = vtkQarnVolumeCellMath::ClampedFloor(p[a], frame.Dims[a] - 2) /
        vtkQarnVolumeBlockRanges::BlockSize;
    }
    if (frame.Keys.ValueOf(blocks.GetRange(block)[1]) > r.Maximum)
    {
      const double value = cells.Interpolate(p);
      if (value > r.Maximum)
      {
        r.Maximum = value;
        r.At = t;
      }
    }
  };
  // Where the ray above gives no seed, the last ray of the run before,
  // cast already, gives one.
  const double seedLeft = begin > 0 ? seeds[begin - 1] : -1.0;
  for (int column = begin; column < end; ++column)
  {
    RunRay& r = rays[count];
    double x, y;
    image.GetPixelCentre(column, row, x, y);
    if (!vtkQarnVolumeRayWalk::StartRay(frame, x, y, r.Ray))
    {
      // No seed for the ray below: what the column held came from another
      // row, of this frame or an earlier one, and another thread.
      seeds[column] = -1.0;
      continue;
    }
    r.Column = column;
    r.Maximum = this->FloorValue;
    r.At = r.Ray.Enter;
    raiseAt(r, r.Ray.Enter);
    raiseAt(r, r.Ray.Exit);
    const double seed = seedsAbove && seedsAbove[column] >= 0.0 ? seedsAbove[column] : seedLeft;
    if (seed >= 0.0)
    {
      raiseAt(r, std::clamp(seed, r.Ray.Enter, r.Ray.Exit));
    }
    r.MaximumKey = frame.Keys.KeyAtOrBelow(r.Maximum);
    r.Planes = vtkQarnMIPGridPlanes<T>(frame, cells, voxels, r.Ray);
    r.Planes.GetPlanes(r.Ray.Enter, r.Ray.Exit, r.Lowest, r.Highest);
    ++count;
  }

  // The rays of a run that move along the same axis the same way sample
  // it together, by groups of its planes: where the volume's planes lie a
  // power of two apart, the samples of one ray on successive planes evict
  // each other from the caches, and the next ray finds its voxels in them
  // only if it reads them before. A ray skips a box whose largest voxel
  // cannot raise its maximum, by the groups of 64^3 cells and then of 16^3,
  // and stops once its maximum reaches the saturation value.
  for (int first = 0, last; first < count; first = last)
  {
    const vtkQarnMIPGridPlanes<T>& planes = rays[first].Planes;
    const int axis = planes.GetAxes()[0];
    const bool up = planes.GoesUp();
    int lowest = rays[first].Lowest, highest = rays[first].Highest;
    for (last = first + 1;
         last < count && rays[last].Planes.GetAxes()[0] == axis && rays[last].Planes.GoesUp() == up;
         ++last)
    {
      lowest = std::min(lowest, rays[last].Lowest);
      highest = std::max(highest, rays[last].Highest);
    }
    if (lowest > highest)
    {
      continue;
    }
    const vtkQarnMIPBoxes<1> boxes(frame, planes.GetAxes());
    const vtkQarnMIPBoxes<2> groups(frame, planes.GetAxes());
    constexpr int boxSize = vtkQarnMIPBoxes<1>::Size, groupSize = vtkQarnMIPBoxes<2>::Size;
    constexpr int boxesPerGroup = groupSize / boxSize;
    const int lowGroup = lowest / groupSize, highGroup = highest / groupSize;
    for (int g = 0; g <= highGroup - lowGroup; ++g)
    {
      const int group = up ? lowGroup + g : highGroup - g;
      int sampling[RunLength];
      int n = 0;
      for (int i = first; i < last; ++i)
      {
        RunRay& r = rays[i];
        const int from = std::max(r.Lowest, group * groupSize);
        const int to = std::min(r.Highest, group * groupSize + groupSize - 1);
        if (from > to || !(r.Maximum < this->SaturationValue))
        {
          continue;
        }
        r.GroupKey = r.Planes.GetLargestKey(groups, from, to, group);
        if (r.GroupKey > r.MaximumKey)
        {
          sampling[n++] = i;
        }
      }
      for (int b = 0; n > 0 && b < boxesPerGroup; ++b)
      {
        const int box = group * boxesPerGroup + (up ? b : boxesPerGroup - 1 - b);
        for (int k = 0; k < n; ++k)
        {
          RunRay& r = rays[sampling[k]];
          const int from = std::max(r.Lowest, box * boxSize);
          const int to = std::min(r.Highest, box * boxSize + boxSize - 1);
          if (from > to || r.GroupKey <= r.MaximumKey || !(r.Maximum < this->SaturationValue) ||
            r.Planes.GetLargestKey(boxes, from, to, box) <= r.MaximumKey)
          {
            continue;
          }
          const double before = r.Maximum;
          r.Planes.Raise(from, to, r.Maximum, r.At);
          if (r.Maximum > before)
          {
            r.MaximumKey = frame.Keys.KeyAtOrBelow(r.Maximum);
          }
        }
      }
    }
  }

  // A ray's maximum may lie between the planes, where its neighbours'
  // maxima lie more often than not: their values raise it there.
  double ats[RunLength], maxima[RunLength];
  for (int i = 0; i < count; ++i)
  {
    ats[i] = rays[i].At;
    maxima[i] = rays[i].Maximum;
  }
  for (int i = 0; i < count; ++i)
  {
    RunRay& r = rays[i];
    for (const int j : { i - 1, i + 1 })
    {
      if (j >= 0 && j < count && maxima[j] > r.Maximum)
      {
        raiseAt(r, std::clamp(ats[j], r.Ray.Enter, r.Ray.Exit));
      }
    }
  }

  // Each ray's pixel, and where its maximum lies for the row below.
  const float* table = this->Table.data();
  for (int i = 0; i < count; ++i)
  {
    const RunRay& r = rays[i];
    seeds[r.Column] = r.At;
    const double entry =
      this->TableStep > 0.0 ? (r.Maximum - this->TableMinimum) / this->TableStep : 0.0;
    const int e = std::clamp(static_cast<int>(entry), 0, TableSize - 2);
    const double w = std::clamp(entry - e, 0.0, 1.0);
    unsigned char* pixel = image.GetPixel(r.Column, row);
    for (int c = 0; c < 4; ++c)
    {
      const double value = table[4 * e + c] + w * (table[4 * e + 4 + c] - table[4 * e + c]);
      pixel[c] = vtkQarnRayCastImage::ToByte(value);
    }
  }
}
