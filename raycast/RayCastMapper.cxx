#include "RayCastMapper.h"

#include "vtkQarnCPUVolumeRayCastMapper.h"

#include <vtkFixedPointVolumeRayCastMapper.h>
#include <vtkGPUVolumeRayCastMapper.h>
#include <vtkDataArray.h>
#include <vtkImageData.h>
#include <vtkImageMirrorPad.h>
#include <vtkNew.h>
#include <vtkPointData.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace qarn
{
RayCaster ChooseRayCaster(
  RayCaster software, const DisplayProbe& display, vtkImageData* image, const double* displayRange)
{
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
  const double spacing = exponent > 24 ? std::ldexp(1.0, exponent - 24) : 0.0;
  return spacing <= shown / 1024.0;
}

RayCaster ChooseRayCaster(
  RayCaster software, const std::string& renderer, int max3DTextureSize, const int* dims)
{
  if (renderer.empty() || IsSoftwareRenderer(renderer) || (dims && std::max({ dims[0], dims[1], dims[2] }) > max3DTextureSize))
  {
    return software;
  }
  return RayCaster::Gpu;
}

vtkSmartPointer<vtkVolumeMapper> NewRayCastMapper(RayCaster kind)
{
  switch (kind)
  {
    case RayCaster::Gpu: return vtkSmartPointer<vtkGPUVolumeRayCastMapper>::New();
    case RayCaster::Cpu: return vtkSmartPointer<vtkQarnCPUVolumeRayCastMapper>::New();
    case RayCaster::FixedPoint: break;
  }
  return vtkSmartPointer<vtkFixedPointVolumeRayCastMapper>::New();
}

void SetRayCastInput(vtkVolumeMapper* mapper, vtkImageData* image)
{
  const int* dims = image->GetDimensions();
  if (dims[0] > 1 && dims[1] > 1 && dims[2] > 1)
  {
    mapper->SetInputData(image);
    return;
  }
  // The mapper's input connection keeps the filter alive.
  vtkNew<vtkImageMirrorPad> thicken;
  thicken->SetInputData(image);
  thicken->SetOutputWholeExtent(
    0, std::max(dims[0] - 1, 1), 0, std::max(dims[1] - 1, 1), 0, std::max(dims[2] - 1, 1));
  mapper->SetInputConnection(thicken->GetOutputPort());
}
}
