#include "IsosurfaceFunction.h"

#include <vtkContourValues.h>
#include <vtkVolumeMapper.h>
#include <vtkVolumeProperty.h>

#include <cmath>
#include <limits>

namespace qarn
{
IsosurfaceFunction::IsosurfaceFunction(
  RayCaster kind, vtkVolumeProperty* property, const double range[2])
  : Kind(kind)
  , Property(property)
  , Minimum(range[0])
{
  if (this->Kind == RayCaster::FixedPoint)
  {
    this->Property->SetScalarOpacity(this->OpacityStep);
  }
}

int IsosurfaceFunction::GetBlendMode() const
{
  return this->Kind == RayCaster::FixedPoint ? vtkVolumeMapper::COMPOSITE_BLEND
                                             : vtkVolumeMapper::ISOSURFACE_BLEND;
}

void IsosurfaceFunction::SetIsoValue(double isoValue)
{
  if (this->Kind != RayCaster::FixedPoint)
  {
    this->Property->GetIsoSurfaceValues()->SetValue(0, isoValue);
    return;
  }
  // The step's edge sits at the value, its lower node one representable
  // double below it, so every table entry below the value stays transparent
  // and every one at or above it is opaque. At or below the volume's minimum
  // no ray crosses the surface; a full step would turn the whole volume into
  // an opaque block, so the step is flat there and nothing is shown, as the
  // GPU ray caster shows nothing.
  const double height = isoValue > this->Minimum ? 1.0 : 0.0;
  const double below = std::nextafter(isoValue, -std::numeric_limits<double>::infinity());
  this->OpacityStep->RemoveAllPoints();
  this->OpacityStep->AddPoint(below, 0.0);
  this->OpacityStep->AddPoint(isoValue, height);
}
}
