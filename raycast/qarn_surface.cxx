// qarn_surface(V, s, iso): shaded ray-cast isosurface of an integer volume,
// with the iso-value changed from the keyboard.
#include "CallChecks.h"
#include "IsosurfaceFunction.h"
#include "MxArrayToImageData.h"
#include "RayCastMapper.h"
#include "SurfaceKeyCallback.h"
#include "ViewerWindow.h"

#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkSmartPointer.h>
#include <vtkVolume.h>
#include <vtkVolumeProperty.h>

#include <mex.h>

void mexFunction(int, mxArray*[], int nrhs, const mxArray* prhs[])
{
  // 0. Check the call, reading s and iso (step 3), while nothing exists that
  // an error could leave behind.
  qarn::CheckInputCount("qarn_surface", nrhs, 3, "qarn_surface(V, s, iso)");
  qarn::CheckVolume("qarn_surface", prhs[0]);
  const double s = qarn::GetSpacing("qarn_surface", prhs[1]);
  const double iso = qarn::GetIsoValue("qarn_surface", prhs[2]);
  qarn::CheckDisplay("qarn_surface");

  // 1-2. The volume, in place in the host's memory, with z spacing s.
  const auto image = vtkSmartPointer<vtkImageData>::Take(MxArrayToImageData(prhs[0]));
  image->SetSpacing(1.0, 1.0, s);

  // 4. Window objects, and with them the call's X connection, which the ray
  // caster choice shares so that the OpenGL driver is loaded once.
  qarn::ViewerWindow window;

  // 5-9. Volume pipeline: trilinear sampling, shading, the property's default
  // colour, each ray stopping at the surface where the volume takes the
  // iso-value. Locals are released in reverse, yet the renderer holds the
  // volume (and so the mapper and the property) until the window objects go:
  // they are destroyed after the interactor, the render window and the
  // renderer, and the image last.
  vtkNew<vtkVolumeProperty> property;
  property->SetInterpolationTypeToLinear();
  property->ShadeOn(0);
  // On software OpenGL the fixed-point caster draws the isosurface about ten
  // times faster than the GPU one (bench/surface_bench), with some banding
  // from its quantised normals; on hardware the GPU one is fast and smooth.
  const qarn::RayCaster kind = qarn::ChooseRayCaster(image, window.Display.Get());
  qarn::IsosurfaceFunction isoFunction(kind, property, image->GetScalarRange());
  isoFunction.SetIsoValue(iso);
  const auto mapper = qarn::NewRayCastMapper(kind);
  mapper->SetBlendMode(isoFunction.GetBlendMode());
  qarn::SetRayCastInput(mapper, image);
  vtkNew<vtkVolume> volume;
  volume->SetMapper(mapper);
  volume->SetProperty(property);
  window.Renderer->AddVolume(volume);

  // 10. Start-up sequence.
  qarn::OpenWindow(window);
  qarn::StartInteraction(window);

  // 11-12. Key observer holding the current iso-value, and the event loop
  // until the window is closed.
  vtkNew<qarn::surface::vtkKeyCallback> keyCallback;
  keyCallback->IsoFunction = &isoFunction;
  keyCallback->IsoValue = iso;
  qarn::RunEventLoop(window, keyCallback);
}
