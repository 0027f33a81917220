/*
 * Passes the calling interactor's window to WriteSnapshot on 'd'; the cast requires registration
 * on a vtkRenderWindowInteractor.
 */
#include "MipKeyCallback.h"

#include "Snapshot.h"
#include "ViewerWindow.h"

#include <vtkRenderWindowInteractor.h>

namespace qarn::mip
{
void vtkKeyCallback::Execute(vtkObject* caller, unsigned long, void*)
{
  auto* interactor = static_cast<vtkRenderWindowInteractor*>(caller);
  if (KeyOf(interactor) == 'd')
  {
    WriteSnapshot(interactor->GetRenderWindow());
  }
}
}
