#include "RayCastMapper.h"

#include "vtkQarnCPUVolumeRayCastMapper.h"

#include <vtkFixedPointVolumeRayCastMapper.h>
#include <vtkGPUVolumeRayCastMapper.h>
#include <vtkImageData.h>
#include <vtkImageMirrorPad.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkVolume.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace qarn
{
RayCaster ChooseRayCaster(RayCaster software, const DisplayProbe& display, const int* dims)
{
  return ChooseRayCaster(software, display.Renderer, display.Max3DTextureSize, dims);
}

RayCaster ChooseRayCaster(
  RayCasterChoice choice, RayCaster software, const DisplayProbe& display, const int* dims)
{
  switch (choice)
  {
    case RayCasterChoice::Cpu: return RayCaster::Cpu;
    case RayCasterChoice::Gpu: return RayCaster::Gpu;
    case RayCasterChoice::Auto: break;
  }
  return ChooseRayCaster(software, display, dims);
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
    input->ShallowCopy(image);
    double positive[3], mirroredOrigin[3];
    vtkNew<vtkMatrix4x4> mirror;
    for (int a = 0; a < 3; ++a)
    {
      const double sign = spacing[a] < 0.0 ? -1.0 : 1.0;
      positive[a] = std::abs(spacing[a]);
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
  thicken->SetOutputWholeExtent(
    0, std::max(dims[0] - 1, 1), 0, std::max(dims[1] - 1, 1), 0, std::max(dims[2] - 1, 1));
  mapper->SetInputConnection(thicken->GetOutputPort());
}
}
