#include "FixedPointIsosurface.h"

#include <vtkCallbackCommand.h>
#include <vtkCommand.h>
#include <vtkContourValues.h>
#include <vtkRenderer.h>
#include <vtkVolumeMapper.h>
#include <vtkVolumeProperty.h>

#include <cmath>
#include <limits>

namespace qarn::bench
{
FixedPointIsosurface::FixedPointIsosurface(
  vtkVolumeMapper* mapper, vtkVolumeProperty* property, double minimum, vtkRenderer* renderer)
  : Property(property)
  , Renderer(renderer)
  , Minimum(minimum)
  , Follow(vtkSmartPointer<vtkCallbackCommand>::New())
{
  mapper->SetBlendModeToComposite();
  this->Property->SetScalarOpacity(this->OpacityStep);
  this->Update();
  this->Follow->SetClientData(this);
  this->Follow->SetCallback([](vtkObject*, unsigned long, void* step, void*)
    { static_cast<FixedPointIsosurface*>(step)->Update(); });
  this->FollowTag = this->Renderer->AddObserver(vtkCommand::StartEvent, this->Follow);
}

FixedPointIsosurface::~FixedPointIsosurface()
{
  this->Renderer->RemoveObserver(this->FollowTag);
}

void FixedPointIsosurface::Update()
{
  // The step's edge sits at the value, its lower node one representable
  // double below it, so every table entry below the value stays transparent
  // and every one at or above it is opaque. At or below the volume's minimum
  // no ray crosses the surface; a full step would turn the whole volume into
  // an opaque block, so the step is flat there and nothing is shown, as the
  // GPU ray caster shows nothing.
  const double isoValue = this->Property->GetIsoSurfaceValues()->GetValue(0);
  const double height = isoValue > this->Minimum ? 1.0 : 0.0;
  const double below = std::nextafter(isoValue, -std::numeric_limits<double>::infinity());
  this->OpacityStep->RemoveAllPoints();
  this->OpacityStep->AddPoint(below, 0.0);
  this->OpacityStep->AddPoint(isoValue, height);
}
}
