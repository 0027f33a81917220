/*
 * Joins a property, a mapper and a volume into one ray-cast pipeline in the window's renderer, and
 * leaves drawing to Start. The derived scenes run that shared constructor first, then set the
 * blend mode and other details on the mapper, volume or property it made, so these are in place
 * before Start renders the first frame.
 */
#include "VolumeScene.h"

#include "TransferFunctions.h"
#include "vtkQarnGPUMaximumIntensitySampling.h"

#include <vtkContourValues.h>
#include <vtkImageData.h>

#include <utility>

namespace qarn
{
VolumeScene::VolumeScene(vtkImageData* image, RayCaster kind, XDisplayConnection display)
  : Window(std::move(display))
  , Kind(kind)
{
  this->Property->SetInterpolationTypeToLinear();
  this->Mapper = NewRayCastMapper(kind);
  this->Volume->SetMapper(this->Mapper);
  SetRayCastInput(this->Volume, this->Mapper, image);
  this->Volume->SetProperty(this->Property);
  this->Window.Renderer->AddVolume(this->Volume);
}

void VolumeScene::Start()
{
  OpenWindow(this->Window);
  StartInteraction(this->Window);
}

void VolumeScene::SetDisplayRange(const double range[2])
{
  SetGreyRamp(this->Property, range);
}

namespace mip
{
MipScene::MipScene(vtkImageData* image, RayCaster kind, XDisplayConnection display)
  : VolumeScene(image, kind, std::move(display))
{
  this->Mapper->SetBlendModeToMaximumIntensity();
  if (kind == RayCaster::Gpu)
  {
    vtkQarnGPUMaximumIntensitySampling::Apply(this->Volume);
  }
}
}

namespace surface
{
SurfaceScene::SurfaceScene(
  vtkImageData* image, double isoValue, RayCaster kind, XDisplayConnection display)
  : VolumeScene(image, kind, std::move(display))
{
  this->Property->ShadeOn(0);
  // Setting entry 0 also grows an empty value list to one entry.
  this->Property->GetIsoSurfaceValues()->SetValue(0, isoValue);
  this->Mapper->SetBlendModeToIsoSurface();
}
}
}
