/*
 * Turns a typed key into a new iso-value, stores it in the volume property and redraws the window.
 */
#include "SurfaceKeyCallback.h"

#include "Snapshot.h"
#include "ViewerWindow.h"

#include <vtkContourValues.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkVolumeProperty.h>

namespace qarn::surface
{
void vtkKeyCallback::Execute(vtkObject* caller, unsigned long, void*)
{
  // The cast is unchecked, so this observer must be registered on an interactor.
  auto* interactor = static_cast<vtkRenderWindowInteractor*>(caller);
  switch (KeyOf(interactor))
  {
    case '4':
      this->IsoValue = 500.0;
      break;
    case '5':
      this->IsoValue = 1000.0;
      break;
    case '6':
      this->IsoValue = 2000.0;
      break;
    case '7':
      this->IsoValue -= 10.0;
      break;
    case '8':
      this->IsoValue += 10.0;
      break;
    case '9':
      this->IsoValue -= 100.0;
      break;
    case '0':
      this->IsoValue += 100.0;
      break;
    case 'd':
      WriteSnapshot(interactor->GetRenderWindow());
      return;
    default:
      return;
  }
  // Only keys that set the iso-value get here; '4', '8', '0' in turn give 500, 510, 610.
  this->Property->GetIsoSurfaceValues()->SetValue(0, this->IsoValue);
  interactor->GetRenderWindow()->Render();
}
}
