#ifndef qarn_FixedPointIsosurface_h
#define qarn_FixedPointIsosurface_h

#include <vtkNew.h>
#include <vtkPiecewiseFunction.h>
#include <vtkSmartPointer.h>

class vtkCallbackCommand;
class vtkRenderer;
class vtkVolumeMapper;
class vtkVolumeProperty;

namespace qarn::bench
{
// VTK's fixed-point ray caster has no isosurface blend mode; for comparison
// the benchmarks draw a surface with it in composite blend mode, with a
// scalar opacity that steps from 0 to 1 at the property's first isosurface
// value, so that each ray turns opaque at its first sample at or above the
// value. That is not the isosurface (a ray entering above the value stops
// at the volume's face). The step follows the iso-value as the key
// observer moves it in the property: it is set again as each frame of the
// renderer starts (the property's iso-values announce a change before they
// make it).
class FixedPointIsosurface
{
public:
  // On `mapper` (the fixed-point caster) and `property`, for a volume whose
  // smallest scalar is `minimum`, drawn by `renderer`.
  FixedPointIsosurface(
    vtkVolumeMapper* mapper, vtkVolumeProperty* property, double minimum, vtkRenderer* renderer);
  ~FixedPointIsosurface();
  FixedPointIsosurface(const FixedPointIsosurface&) = delete;
  FixedPointIsosurface& operator=(const FixedPointIsosurface&) = delete;

private:
  void Update();

  vtkVolumeProperty* const Property;
  vtkRenderer* const Renderer;
  const double Minimum;
  vtkNew<vtkPiecewiseFunction> OpacityStep;
  vtkSmartPointer<vtkCallbackCommand> Follow;
  unsigned long FollowTag = 0;
};
}

#endif
