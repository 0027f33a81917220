#ifndef qarn_SurfaceKeyCallback_h
#define qarn_SurfaceKeyCallback_h

#include <vtkCommand.h>

namespace qarn
{
class IsosurfaceFunction;
}

namespace qarn::surface
{
// The isosurface viewer's key observer. '4' '5' '6' set the iso-value to
// 500, 1000, 2000; '7' '8' step it by -10 and +10, '9' '0' by -100 and +100,
// unbounded and unrounded; each change is handed to IsoFunction and rendered
// once. 'd' writes the snapshot. Other keys are left to VTK.
class vtkKeyCallback : public vtkCommand
{
public:
  static vtkKeyCallback* New() { return new vtkKeyCallback; }

  void Execute(vtkObject* caller, unsigned long eventId, void* callData) override;

  // Where the rendered iso-value is held; not owned.
  IsosurfaceFunction* IsoFunction = nullptr;
  // The current iso-value: the keys step from this record and never read the
  // value back from IsoFunction.
  double IsoValue = 0.0;
};
}

#endif
