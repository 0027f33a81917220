#ifndef qarn_IsosurfaceFunction_h
#define qarn_IsosurfaceFunction_h

#include "RayCastMapper.h"

#include <vtkNew.h>
#include <vtkPiecewiseFunction.h>

class vtkVolumeProperty;

namespace qarn
{
// The isosurface ray function of the ray casters from NewRayCastMapper: the
// one place that holds the rendered iso-value, and SetIsoValue moves the
// surface there. VTK 9's ray casters have no pluggable ray function, so each
// kind shows the surface in its own way:
// - GPU ray caster and our CPU ray caster: isosurface blend mode, the value
//   held as the volume property's first isosurface value;
// - fixed-point ray caster (no isosurface mode): composite blend mode with a
//   scalar opacity that steps from 0 to 1 at the value, so that each ray turns
//   opaque at its first sample at or above the value. That is not the
//   isosurface (a ray entering above the value stops at the volume's face),
//   and only the benchmarks draw it, for comparison.
// Colour stays the property's default transfer function in both.
class IsosurfaceFunction
{
public:
  // For ray caster `kind` on `property`, for a volume whose scalars span
  // `range` (the fixed-point step needs it, see SetIsoValue).
  IsosurfaceFunction(RayCaster kind, vtkVolumeProperty* property, const double range[2]);
  IsosurfaceFunction(const IsosurfaceFunction&) = delete;
  IsosurfaceFunction& operator=(const IsosurfaceFunction&) = delete;

  // The blend mode that the mapper must use to show this function's surface.
  int GetBlendMode() const;

  void SetIsoValue(double isoValue);

private:
  const RayCaster Kind;
  vtkVolumeProperty* const Property;
  const double Minimum;
  vtkNew<vtkPiecewiseFunction> OpacityStep;
};
}

#endif
