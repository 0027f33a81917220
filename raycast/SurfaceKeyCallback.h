#ifndef qarn_SurfaceKeyCallback_h
#define qarn_SurfaceKeyCallback_h

#include <vtkCommand.h>

class vtkVolumeProperty;

namespace qarn::surface
{
// The isosurface viewer's key observer. '4' '5' '6' set the iso-value to
// 500, 1000, 2000; '7' '8' step it by -10 and +10, '9' '0' by -100 and +100,
// unbounded and unrounded; each change is written to the volume property,
// the one holder of the rendered iso-value, and rendered once. 'd' writes the snapshot. Other keys
// are left to VTK.
class vtkKeyCallback : public vtkCommand
{
public:
  static vtkKeyCallback* New() { return new vtkKeyCallback; }

  void Execute(vtkObject* caller, unsigned long eventId, void* callData) override;

  // The property whose first isosurface value is rendered; not owned.
  vtkVolumeProperty* Property = nullptr;
  // The current iso-value: the keys step from this record and never read the
  // value back from the property.
  double IsoValue = 0.0;
};
}

#endif
