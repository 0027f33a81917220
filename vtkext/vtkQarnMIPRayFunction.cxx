#include "vtkQarnMIPRayFunction.h"

#include "vtkQarnRayCastImage.h"
#include "vtkQarnVolumeRayCastFrame.h"
#include "vtkQarnVolumeRayWalk.h"

#include <vtkColorTransferFunction.h>
#include <vtkImageData.h>
#include <vtkPiecewiseFunction.h>
#include <vtkVolumeProperty.h>

#include <algorithm>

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
}

void vtkQarnMIPRayFunction::CastRays(
  const vtkQarnVolumeRayCastFrame& frame, vtkImageData* input, vtkQarnRayCastImage& image) const
{
  vtkQarnVolumeRayWalk::CastRays(frame, input->GetScalarPointer(), input->GetScalarType(), image,
    [&](const auto& cells, const vtkQarnVolumeRay& ray, unsigned char* pixel)
    { this->CastRay(frame, cells, ray, pixel); });
}

template <typename T>
void vtkQarnMIPRayFunction::CastRay(const vtkQarnVolumeRayCastFrame& frame,
  const vtkQarnVolumeCells<T>& cells, const vtkQarnVolumeRay& ray, unsigned char* pixel) const
{
  // The largest of the ray's values where it enters and leaves the volume
  // and where it crosses the faces between cells.
  double maximum =
    std::max(cells.Interpolate(ray.At(ray.Enter)), cells.Interpolate(ray.At(ray.Exit)));
  auto box = [&](double t0, double t1, const int*)
  {
    maximum = std::max(maximum, cells.MaximumOnGridPlanes(ray.Origin, ray.Direction, t0, t1));
    return maximum < this->SaturationValue;
  };
  // A box whose largest voxel cannot raise the maximum is skipped.
  auto skip = [&](const float* range) { return range[1] <= maximum; };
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
}
