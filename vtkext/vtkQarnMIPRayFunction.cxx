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
// Where the ray function's last ray, on this thread, left its maximum: the
// next pixel of its row seeds its own maximum there.
struct vtkQarnMIPNeighbour
{
  const void* Function = nullptr;
  unsigned long Frame = 0;
  const unsigned char* NextPixel = nullptr;
  double T = 0.0;
};
thread_local vtkQarnMIPNeighbour Neighbour;

// The grid planes of the axis along which one ray moves the most (x, y or z
// a whole number), and the interpolated values where it crosses them,
// bilinear in each plane from the voxels of the face that holds the point:
// samples no more than a voxel apart along that axis, as a ray caster
// takes them a voxel apart along the ray.
template <typename T>
class vtkQarnMIPGridPlanes
{
public:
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

  // Raises `maximum` to the largest value where the ray crosses a plane for
  // t in (t0, t1], and `at` to that t.
  void Raise(double t0, double t1, double& maximum, double& at) const
  {
    const Axis& x = this->Along;
    // The planes after t0 up to t1, in the ray's direction along the axis.
    const double p0 = x.Origin + t0 * x.Direction, p1 = x.Origin + t1 * x.Direction;
    const int first = std::clamp(
      x.Up ? vtkQarnVolumeCellMath::Floor(p0) + 1 : vtkQarnVolumeCellMath::Ceil(p0) - 1, 0, x.Last);
    const int last = std::clamp(
      x.Up ? vtkQarnVolumeCellMath::Floor(p1) : vtkQarnVolumeCellMath::Ceil(p1), 0, x.Last);
    const int count = (last - first) * x.Step + 1;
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

  const T* Voxels;
  Axis Along;
};
}

void vtkQarnMIPRayFunction::CastRays(
  const vtkQarnVolumeRayCastFrame& frame, vtkImageData* input, vtkQarnRayCastImage& image)
{
  const unsigned long serial = ++this->Frames;
  const unsigned char* first = image.GetImage();
  const long columns = image.GetImageInUseSize()[0];
  const void* voxels = input->GetScalarPointer();
  vtkQarnVolumeRayWalk::CastRays(frame, voxels, input->GetScalarType(), image, nullptr,
    [&](const auto& cells, const vtkQarnVolumeRay& ray, unsigned char* pixel)
    {
      vtkQarnMIPNeighbour& n = Neighbour;
      const bool seeded = n.Function == this && n.Frame == serial && n.NextPixel == pixel &&
        (pixel - first) / 4 % columns != 0;
      using T = typename std::decay_t<decltype(cells)>::ValueType;
      n = { this, serial, pixel + 4,
        this->CastRay(frame, cells, static_cast<const T*>(voxels), ray, seeded, n.T, pixel) };
    });
}

template <typename T>
double vtkQarnMIPRayFunction::CastRay(const vtkQarnVolumeRayCastFrame& frame,
  const vtkQarnVolumeCells<T>& cells, const T* voxels, const vtkQarnVolumeRay& ray, bool seeded,
  double seedT, unsigned char* pixel) const
{
  // The largest of the ray's values where it enters and leaves the volume
  // and where it crosses the grid planes of its main axis, and where it
  // lies. Up to the floor every value shows the same, so the maximum starts
  // there.
  double maximum = this->FloorValue;
  double at = ray.Enter;
  // The value at t, read only where the block that holds it has a voxel
  // above the maximum: the entry and exit faces are most often air, and
  // their voxels are the first of the ray's reads to miss the caches.
  const vtkQarnVolumeBlockRanges::Level& blocks = frame.Levels[0];
  auto raiseAt = [&](double t)
  {
    const vtkQarnVolumeCellMath::Vec3 p = ray.At(t);
    int block[3];
    for (int a = 0; a < 3; ++a)
    {
      block[a] = vtkQarnVolumeCellMath::ClampedFloor(p[a], frame.Dims[a] - 2) /
        vtkQarnVolumeBlockRanges::BlockSize;
    }
    if (frame.Keys.ValueOf(blocks.GetRange(block)[1]) > maximum)
    {
      const double value = cells.Interpolate(p);
      if (value > maximum)
      {
        maximum = value;
        at = t;
      }
    }
  };
  raiseAt(ray.Enter);
  raiseAt(ray.Exit);
  // Any value of the ray bounds its maximum from below: at the depth where
  // the previous ray of the row had its maximum, next to it, this ray's
  // value is most often close to its own maximum, and lets the walk skip
  // the boxes that cannot reach it from the start.
  if (seeded)
  {
    raiseAt(std::clamp(seedT, ray.Enter, ray.Exit));
  }
  const vtkQarnMIPGridPlanes<T> planes(frame, cells, voxels, ray);
  // A box whose largest voxel cannot raise the maximum is skipped: the
  // maximum's key, kept with it, is what the boxes' ranges are tested with.
  int maximumKey = frame.Keys.KeyAtOrBelow(maximum);
  auto box = [&](double t0, double t1, const int*)
  {
    const double before = maximum;
    planes.Raise(t0, t1, maximum, at);
    if (maximum > before)
    {
      maximumKey = frame.Keys.KeyAtOrBelow(maximum);
    }
    return maximum < this->SaturationValue;
  };
  auto skip = [&](const vtkQarnVolumeBlockRanges::Key* range) { return range[1] <= maximumKey; };
  // On noisy data a box's range rarely lets a ray skip it, and each box the
  // ray samples costs it a setup: sampled by groups of 16^3 cells, a ray
  // costs less than by blocks.
  if (maximum < this->SaturationValue)
  {
    vtkQarnVolumeRayWalk::WalkBoxes<1>(frame, ray, skip, box);
  }

  const double entry =
    this->TableStep > 0.0 ? (maximum - this->TableMinimum) / this->TableStep : 0.0;
  const int i = std::clamp(static_cast<int>(entry), 0, TableSize - 2);
  const double w = std::clamp(entry - i, 0.0, 1.0);
  const float* table = this->Table.data();
  for (int c = 0; c < 4; ++c)
  {
    const double value = table[4 * i + c] + w * (table[4 * i + 4 + c] - table[4 * i + c]);
    pixel[c] = vtkQarnRayCastImage::ToByte(value);
  }
  return at;
}
