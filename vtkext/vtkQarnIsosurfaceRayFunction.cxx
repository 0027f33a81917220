#include "vtkQarnIsosurfaceRayFunction.h"

#include "vtkQarnRayCastImage.h"
#include "vtkQarnVolumeRayCastFrame.h"
#include "vtkQarnVolumeRayWalk.h"

#include <vtkColorTransferFunction.h>
#include <vtkContourValues.h>
#include <vtkImageData.h>
#include <vtkLight.h>
#include <vtkLightCollection.h>
#include <vtkPiecewiseFunction.h>
#include <vtkRenderer.h>
#include <vtkVolumeProperty.h>

#include <algorithm>
#include <cmath>
#include <limits>

bool vtkQarnIsosurfaceRayFunction::Prepare(vtkVolumeProperty* property, vtkRenderer* renderer)
{
  vtkContourValues* isoValues = property->GetIsoSurfaceValues();
  if (isoValues->GetNumberOfContours() < 1)
  {
    return false;
  }
  this->IsoValue = isoValues->GetValue(0);
  // Beyond every 32-bit voxel value either way; a value that is not a number
  // lets every cell through, as comparisons with it do.
  constexpr double bound = 1e12;
  const bool number = !std::isnan(this->IsoValue);
  this->IsoFloor = number
    ? static_cast<long long>(std::clamp(std::floor(this->IsoValue), -bound, bound))
    : std::numeric_limits<long long>::min();
  this->IsoCeiling = number
    ? static_cast<long long>(std::clamp(std::ceil(this->IsoValue), -bound, bound))
    : std::numeric_limits<long long>::max();
  if (property->GetColorChannels(0) == 1)
  {
    const double gray = property->GetGrayTransferFunction(0)->GetValue(this->IsoValue);
    this->IsoColor[0] = this->IsoColor[1] = this->IsoColor[2] = gray;
  }
  else
  {
    property->GetRGBTransferFunction(0)->GetColor(this->IsoValue, this->IsoColor);
  }
  this->IsoOpacity = std::clamp(property->GetScalarOpacity(0)->GetValue(this->IsoValue), 0.0, 1.0);
  if (this->IsoOpacity <= 0.0)
  {
    return false;
  }

  this->Shade = property->GetShade(0) != 0;
  this->Ambient = property->GetAmbient(0);
  this->Diffuse = property->GetDiffuse(0);
  this->Specular = property->GetSpecular(0);
  this->SpecularPower = property->GetSpecularPower(0);
  const bool whole = this->SpecularPower >= 0.0 && this->SpecularPower <= MaximumWholePower &&
    this->SpecularPower == std::floor(this->SpecularPower);
  this->WholeSpecularPower = whole ? static_cast<int>(this->SpecularPower) : -1;
  this->TwoSidedLighting = renderer->GetTwoSidedLighting() != 0;
  // The first light that is on stands for the headlight: the viewers have
  // VTK's default light, which follows the camera. With none, ambient only.
  std::fill(this->LightDiffuse, this->LightDiffuse + 3, 0.0);
  std::fill(this->LightSpecular, this->LightSpecular + 3, 0.0);
  vtkLightCollection* lights = renderer->GetLights();
  lights->InitTraversal();
  while (vtkLight* light = lights->GetNextItem())
  {
    if (light->GetSwitch())
    {
      const double intensity = light->GetIntensity();
      for (int c = 0; c < 3; ++c)
      {
        this->LightDiffuse[c] = light->GetDiffuseColor()[c] * intensity;
        this->LightSpecular[c] = light->GetSpecularColor()[c] * intensity;
      }
      break;
    }
  }
  return true;
}

namespace
{
// x^n by squaring: a call to pow costs as much as the rest of a hit's
// shading, and the property's specular power is most often a whole number.
double WholePower(double x, int n)
{
  double power = 1.0;
  for (; n > 0; n >>= 1, x *= x)
  {
    if (n & 1)
    {
      power *= x;
    }
  }
  return power;
}
}

void vtkQarnIsosurfaceRayFunction::CastRays(
  const vtkQarnVolumeRayCastFrame& frame, vtkImageData* input, vtkQarnRayCastImage& image)
{
  // Before its first block that holds the iso-value, a ray meets only blocks
  // wholly on one side of it, and the same side throughout: neighbouring
  // blocks share the voxels of their common faces. The walk would skip them
  // all, so it starts at that block. A value that is not a number keeps
  // every block, as the walk does.
  using Key = vtkQarnVolumeBlockRanges::Key;
  this->IsoBelowKey = frame.Keys.KeyAtOrBelow(static_cast<double>(this->IsoFloor));
  this->IsoAboveKey = frame.Keys.KeyAtOrAbove(static_cast<double>(this->IsoCeiling));
  const bool number = !std::isnan(this->IsoValue);
  const auto holdsIso = [number, below = this->IsoBelowKey, above = this->IsoAboveKey](
                          const Key* range)
  { return !number || (range[0] <= below && range[1] >= above); };
  const bool started = this->Starts.Build(frame, image, holdsIso);
  vtkQarnVolumeRayWalk::CastRays(frame, input->GetScalarPointer(), input->GetScalarType(), image,
    started ? &this->Starts : nullptr,
    [&](const auto& cells, const vtkQarnVolumeRay& ray, unsigned char* pixel)
    { this->CastRay(frame, cells, ray, pixel); });
}

template <typename T>
void vtkQarnIsosurfaceRayFunction::CastRay(const vtkQarnVolumeRayCastFrame& frame,
  const vtkQarnVolumeCells<T>& cells, const vtkQarnVolumeRay& ray, unsigned char* pixel) const
{
  using Vec3 = vtkQarnVolumeCellMath::Vec3;
  const double iso = this->IsoValue;
  const Vec3& direction = ray.Direction;
  // The side the ray enters on: that of the whole block it enters, where
  // the block lies on one side, else of the value there.
  const Vec3 entry = ray.At(ray.Enter);
  const vtkQarnVolumeBlockRanges::Level& blocks = frame.Levels[0];
  int block[3];
  for (int a = 0; a < 3; ++a)
  {
    block[a] = vtkQarnVolumeCellMath::ClampedFloor(entry[a], frame.Dims[a] - 2) /
      vtkQarnVolumeBlockRanges::BlockSize;
  }
  const vtkQarnVolumeBlockRanges::Key* entered = blocks.GetRange(block);
  const int aboveKey = this->IsoAboveKey, belowKey = this->IsoBelowKey;
  bool above = entered[1] < aboveKey ? false
    : entered[0] >= aboveKey         ? true
                                     : cells.Interpolate(entry) >= iso;
  double rgba[4] = { 0, 0, 0, 0 };
  // Headlight: the light comes from the eye along the ray, in data space.
  const Vec3 toEye = vtkQarnVolumeCellMath::Normalized({ -direction[0] * frame.Spacing[0],
    -direction[1] * frame.Spacing[1], -direction[2] * frame.Spacing[2] });

  auto hit = [&](const Vec3& p)
  {
    double rgb[3] = { this->IsoColor[0], this->IsoColor[1], this->IsoColor[2] };
    if (this->Shade)
    {
      const Vec3 g = cells.Gradient(p);
      const Vec3 normal = vtkQarnVolumeCellMath::Normalized(
        { g[0] / frame.Spacing[0], g[1] / frame.Spacing[1], g[2] / frame.Spacing[2] });
      double nDotL = vtkQarnVolumeCellMath::Dot(normal, toEye);
      if (nDotL < 0.0 && this->TwoSidedLighting)
      {
        nDotL = -nDotL;
      }
      const double specular = this->Specular *
        (this->WholeSpecularPower >= 0 ? WholePower(std::max(nDotL, 0.0), this->WholeSpecularPower)
                                       : std::pow(std::max(nDotL, 0.0), this->SpecularPower));
      const double diffuse = std::max(nDotL, 0.0) * this->Diffuse;
      for (int c = 0; c < 3; ++c)
      {
        rgb[c] = std::clamp(this->Ambient * rgb[c] + diffuse * this->LightDiffuse[c] * rgb[c] +
            specular * this->LightSpecular[c],
          0.0, 1.0);
      }
    }
    const double weight = (1.0 - rgba[3]) * this->IsoOpacity;
    for (int c = 0; c < 3; ++c)
    {
      rgba[c] += weight * rgb[c];
    }
    rgba[3] += weight;
    return rgba[3] < 1.0 - 1.0 / 255.0;
  };

  // The crossings of a cell that may hold some, apart from the test that
  // most cells fail, which the walk then runs in its own loop.
  auto cross = [&](double t0, double t1, const int c[3])
  {
    // Read again: the test before it then keeps its corners in registers.
    T voxels[8];
    cells.Corners(c, voxels);
    double corners[8];
    std::copy(voxels, voxels + 8, corners);
    const double length = t1 - t0;
    const Vec3 start = ray.At(t0);
    const Vec3 q{ start[0] - c[0], start[1] - c[1], start[2] - c[2] };
    const Vec3 d{ direction[0] * length, direction[1] * length, direction[2] * length };
    vtkQarnVolumeCellMath::Cubic g = vtkQarnVolumeCellMath::AlongRay(corners, q, d);
    g.D -= iso;
    double crossings[3];
    const int n = vtkQarnVolumeCellMath::Crossings(g, above, crossings);
    for (int i = 0; i < n; ++i)
    {
      if (!hit(ray.At(t0 + crossings[i] * length)))
      {
        return false;
      }
      above = !above;
    }
    return true;
  };
  auto cell = [&](double t0, double t1, const int c[3])
  {
    T voxels[8];
    cells.Corners(c, voxels);
    T lo, hi;
    vtkQarnVolumeCells<T>::Range(voxels, lo, hi);
    return (above ? lo >= this->IsoCeiling : hi <= this->IsoFloor) || cross(t0, t1, c);
  };

  // A box wholly on the ray's side of the iso-value holds no crossing.
  auto skip = [&](const vtkQarnVolumeBlockRanges::Key* range)
  { return above ? range[0] >= aboveKey : range[1] <= belowKey; };
  vtkQarnVolumeRayWalk::Walk(frame, ray, skip, cell);

  for (int c = 0; c < 4; ++c)
  {
    pixel[c] = vtkQarnRayCastImage::ToByte(rgba[c]);
  }
}
