// qarn_mip(V, s): ray-cast maximum-intensity projection of an integer volume.
#include "CallChecks.h"
#include "MipKeyCallback.h"
#include "MxArrayToImageData.h"
#include "RayCastMapper.h"
#include "ViewerWindow.h"

#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkSmartPointer.h>
#include <vtkVolume.h>
#include <vtkVolumeProperty.h>

#include <mex.h>

void mexFunction(int, mxArray*[], int nrhs, const mxArray* prhs[])
{
  // 0. Check the call while nothing exists that an error could leave behind.
  qarn::CheckInputCount("qarn_mip", nrhs, 2, "qarn_mip(V, s)");
  qarn::CheckVolume("qarn_mip", prhs[0]);
  const double s = qarn::GetSpacing("qarn_mip", prhs[1]);
  qarn::CheckDisplay("qarn_mip");

  // 1-2. The volume, in place in the host's memory, with z spacing s.
  const auto image = vtkSmartPointer<vtkImageData>::Take(MxArrayToImageData(prhs[0]));
  image->SetSpacing(1.0, 1.0, s);

  // 3. Window objects, and with them the call's X connection, which the ray
  // caster choice shares so that the OpenGL driver is loaded once.
  qarn::ViewerWindow window;

  // 4-8. Volume pipeline: trilinear sampling, the property's default transfer
  // functions, each ray keeping its largest scalar value. Locals are released
  // in reverse, yet the renderer holds the volume (and so the mapper and the
  // property) until the window objects go: they are destroyed after the
  // interactor, the render window and the renderer, and the image last.
  vtkNew<vtkVolumeProperty> property;
  property->SetInterpolationTypeToLinear();
  const auto mapper =
    qarn::NewRayCastMapper(qarn::ChooseRayCaster(image, window.Display.Get()));
  mapper->SetBlendModeToMaximumIntensity();
  qarn::SetRayCastInput(mapper, image);
  vtkNew<vtkVolume> volume;
  volume->SetMapper(mapper);
  volume->SetProperty(property);
  window.Renderer->AddVolume(volume);

  // 9. Start-up sequence.
  qarn::OpenWindow(window);
  qarn::StartInteraction(window);

  // 10-11. Key observer and event loop, until the window is closed.
  vtkNew<qarn::mip::vtkKeyCallback> keyCallback;
  qarn::RunEventLoop(window, keyCallback);
}
