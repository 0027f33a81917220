#include "RayCastMapper.h"

#include "vtkQarnCPUVolumeRayCastMapper.h"

#include <vtkFixedPointVolumeRayCastMapper.h>
#include <vtkGPUVolumeRayCastMapper.h>
#include <vtkImageData.h>
#include <vtkImageMirrorPad.h>
#include <vtkNew.h>

#include <algorithm>
#include <string>

namespace qarn
{
RayCaster ChooseRayCaster(RayCaster software, const DisplayProbe& display, const int* dims)
{
  return ChooseRayCaster(software, display.Renderer, display.Max3DTextureSize, dims);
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
