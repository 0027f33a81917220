/*
 * Picks the ray caster for an image and connects the image to a mapper. A forced choice returns at
 * once; otherwise the renderer name, the texture limit and then the float precision are tested,
 * and the first one to fail gives the caller's `software` caster. NewRayCastMapper turns the
 * resulting kind into a mapper, which SetRayCastInput feeds, handling negative spacing before
 * one-voxel axes. No state is kept between calls.
 */
#include "RayCastMapper.h"

#include "vtkQarnCPUVolumeRayCastMapper.h"

#include <vtkDataArray.h>
#include <vtkFixedPointVolumeRayCastMapper.h>
#include <vtkGPUVolumeRayCastMapper.h>
#include <vtkImageData.h>
#include <vtkImageMirrorPad.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkVolume.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace qarn
{
RayCaster ChooseRayCaster(
  RayCaster software, const DisplayProbe& display, vtkImageData* image, const double* displayRange)
{
  // The contrast test comes last and only for the GPU, because finding the range can mean a pass
  // over all voxels.
  const RayCaster kind = ChooseRayCaster(
    software, display.Renderer, display.Max3DTextureSize, image ? image->GetDimensions() : nullptr);
  return kind == RayCaster::Gpu && image && !GpuHoldsContrast(image, displayRange) ? software
                                                                                   : kind;
}

bool GpuHoldsContrast(vtkImageData* image, const double* displayRange)
{
  vtkDataArray* scalars = image->GetPointData()->GetScalars();
  const int type = image->GetScalarType();
  if (!scalars || (type != VTK_INT && type != VTK_UNSIGNED_INT))
  {
    return true;
  }
  double range[2];
  scalars->GetFiniteRange(range, 0);
  double magnitude = std::max(std::abs(range[0]), std::abs(range[1]));
  double shown = range[1] - range[0];
  if (displayRange)
  {
    magnitude = std::max({ magnitude, std::abs(displayRange[0]), std::abs(displayRange[1]) });
    shown = displayRange[1] - displayRange[0];
  }
  // The float spacing at that magnitude: 2^(exponent - 24), for a mantissa
  // in [0.5, 1).
  int exponent = 0;
  std::frexp(magnitude, &exponent);
  // For 2^26 + 4, frexp gives exponent 27 and so a spacing of 8; data spanning 4 allows only
  // 4/1024, so the answer is false. Up to exponent 24 integers are exact and the spacing counts as
  // 0, which lets even a constant image pass.
  const double spacing = exponent > 24 ? std::ldexp(1.0, exponent - 24) : 0.0;
  return spacing <= shown / 1024.0;
}

RayCaster ChooseRayCaster(RayCasterChoice choice, RayCaster software, const DisplayProbe& display,
  vtkImageData* image, const double* displayRange)
{
  // A forced choice ignores the display, the image and `software`, so Gpu is returned even for an
  // image over the texture limit.
  switch (choice)
  {
    case RayCasterChoice::Cpu:
      return RayCaster::Cpu;
    case RayCasterChoice::Gpu:
      return RayCaster::Gpu;
    case RayCasterChoice::Auto:
      break;
  }
  return ChooseRayCaster(software, display, image, displayRange);
}

RayCaster ChooseRayCaster(
  RayCaster software, const std::string& renderer, int max3DTextureSize, const int* dims)
{
  // An axis exactly as long as the limit still fits.
  if (renderer.empty() || IsSoftwareRenderer(renderer) ||
    (dims && std::max({ dims[0], dims[1], dims[2] }) > max3DTextureSize))
  {
    return software;
  }
  return RayCaster::Gpu;
}

vtkSmartPointer<vtkVolumeMapper> NewRayCastMapper(RayCaster kind)
{
  switch (kind)
  {
    case RayCaster::Gpu:
      return vtkSmartPointer<vtkGPUVolumeRayCastMapper>::New();
    case RayCaster::Cpu:
      return vtkSmartPointer<vtkQarnCPUVolumeRayCastMapper>::New();
    case RayCaster::FixedPoint:
      break;
  }
  return vtkSmartPointer<vtkFixedPointVolumeRayCastMapper>::New();
}

void SetRayCastInput(vtkVolume* volume, vtkVolumeMapper* mapper, vtkImageData* image)
{
  const double* spacing = image->GetSpacing();
  vtkSmartPointer<vtkImageData> input = image;
  if (spacing[0] < 0.0 || spacing[1] < 0.0 || spacing[2] < 0.0)
  {
    // Voxel i of an axis lies at origin + i * spacing. Its mirror image has
    // spacing |spacing| and origin -origin along a mirrored axis, and the
    // matrix's -1 there takes each voxel back to where the image has it.
    const double* origin = image->GetOrigin();
    input = vtkSmartPointer<vtkImageData>::New();
    // Spacing and origin change on this copy only, so the caller's image keeps its own geometry.
    input->ShallowCopy(image);
    double positive[3], mirroredOrigin[3];
    vtkNew<vtkMatrix4x4> mirror;
    for (int a = 0; a < 3; ++a)
    {
      const double sign = spacing[a] < 0.0 ? -1.0 : 1.0;
      positive[a] = std::abs(spacing[a]);
      // With origin 10 and spacing -2, voxel 3 lies at 4; mirrored, it lies at -10 + 3 * 2 = -4,
      // which the matrix turns back into 4.
      mirroredOrigin[a] = sign * origin[a];
      mirror->SetElement(a, a, sign);
    }
    input->SetSpacing(positive);
    input->SetOrigin(mirroredOrigin);
    volume->SetUserMatrix(mirror);
  }
  const int* dims = input->GetDimensions();
  if (dims[0] > 1 && dims[1] > 1 && dims[2] > 1)
  {
    mapper->SetInputData(input);
    return;
  }
  // The mapper's input connection keeps the filter alive.
  vtkNew<vtkImageMirrorPad> thicken;
  thicken->SetInputData(input);
  // A 512 x 512 x 1 image gets the extent 0..511, 0..511, 0..1; longer axes keep their size.
  thicken->SetOutputWholeExtent(
    0, std::max(dims[0] - 1, 1), 0, std::max(dims[1] - 1, 1), 0, std::max(dims[2] - 1, 1));
  mapper->SetInputConnection(thicken->GetOutputPort());
}
}
