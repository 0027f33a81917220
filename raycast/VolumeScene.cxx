#include "VolumeScene.h"

#include <vtkImageData.h>

namespace qarn
{
VolumeScene::VolumeScene(vtkImageData* image, std::optional<RayCaster> kind, RayCaster software)
{
  this->Build(image, kind ? *kind : ChooseRayCaster(software, image, this->Window.Display.Get()));
}

void VolumeScene::Build(vtkImageData* image, RayCaster kind)
{
  this->Kind = kind;
  this->Property->SetInterpolationTypeToLinear();
  this->Mapper = NewRayCastMapper(kind);
  SetRayCastInput(this->Mapper, image);
  this->Volume->SetMapper(this->Mapper);
  this->Volume->SetProperty(this->Property);
  this->Window.Renderer->AddVolume(this->Volume);
}

namespace mip
{
MipScene::MipScene(vtkImageData* image)
  : VolumeScene(image, std::nullopt, RayCaster::FixedPoint)
{
  this->Mapper->SetBlendModeToMaximumIntensity();
}

MipScene::MipScene(vtkImageData* image, RayCaster kind)
  : VolumeScene(image, kind, kind)
{
  this->Mapper->SetBlendModeToMaximumIntensity();
}
}

namespace surface
{
SurfaceScene::SurfaceScene(vtkImageData* image, double isoValue)
  : VolumeScene(image, std::nullopt, RayCaster::Cpu)
  , IsoFunction(this->Kind, this->Property, image->GetScalarRange())
{
  this->ShowSurfaceAt(isoValue);
}

SurfaceScene::SurfaceScene(vtkImageData* image, double isoValue, RayCaster kind)
  : VolumeScene(image, kind, kind)
  , IsoFunction(this->Kind, this->Property, image->GetScalarRange())
{
  this->ShowSurfaceAt(isoValue);
}

void SurfaceScene::ShowSurfaceAt(double isoValue)
{
  this->Property->ShadeOn(0);
  this->IsoFunction.SetIsoValue(isoValue);
  this->Mapper->SetBlendMode(this->IsoFunction.GetBlendMode());
}
}
}
