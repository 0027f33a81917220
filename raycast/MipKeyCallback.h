#ifndef qarn_MipKeyCallback_h
#define qarn_MipKeyCallback_h

#include <vtkCommand.h>

namespace qarn::mip
{
// The maximum-intensity viewer's key observer: 'd' writes the snapshot, every
// other key is left to VTK. It never renders and holds no data: what it needs
// comes from the interactor that fires the event.
class vtkKeyCallback : public vtkCommand
{
public:
  static vtkKeyCallback* New() { return new vtkKeyCallback; }

  void Execute(vtkObject* caller, unsigned long eventId, void* callData) override;
};
}

#endif
