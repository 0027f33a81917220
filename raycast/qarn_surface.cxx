// qarn_surface(V, s, iso): shaded ray-cast isosurface of an integer volume,
// with the iso-value changed from the keyboard.
#include "CallChecks.h"
#include "HostWarnings.h"
#include "MxArrayToImageData.h"
#include "SurfaceKeyCallback.h"
#include "VolumeScene.h"

#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkSmartPointer.h>

#include <memory>

#include <mex.h>

void mexFunction(int, mxArray*[], int nrhs, const mxArray* prhs[])
{
  // 0. Check the call, reading s and iso (step 3), while nothing exists that
  // an error could leave behind.
  qarn::CheckInputCount("qarn_surface", nrhs, 3, "qarn_surface(V, s, iso)");
  qarn::CheckVolume("qarn_surface", prhs[0]);
  const double s = qarn::GetSpacing("qarn_surface", prhs[1], prhs[0]);
  const double iso = qarn::GetIsoValue("qarn_surface", prhs[2]);
  qarn::CheckDisplay("qarn_surface");

  // 1-2. The volume, in place in the host's memory, with z spacing s.
  const auto image = vtkSmartPointer<vtkImageData>::Take(MxArrayToImageData(prhs[0]));
  image->SetSpacing(1.0, 1.0, s);

  // 4-9. Window objects and volume pipeline: trilinear sampling, shading,
  // the property's default colour, each ray stopping at the surface where the
  // volume takes the iso-value: the GPU ray caster on hardware OpenGL, our
  // CPU one on software OpenGL, where it draws the same surface many times
  // faster (bench/surface_bench).
  auto scene = std::make_unique<qarn::surface::SurfaceScene>(image, iso);

  // 10. Start-up sequence.
  qarn::OpenWindow(scene->Window);
  qarn::StartInteraction(scene->Window);

  // 11-12. Key observer holding the current iso-value, and the event loop
  // until the window is closed.
  vtkNew<qarn::surface::vtkKeyCallback> keyCallback;
  keyCallback->IsoFunction = &scene->IsoFunction;
  keyCallback->IsoValue = iso;
  qarn::WarnOfFailedSnapshots(scene->Window);
  if (!qarn::RunEventLoop(scene->Window, keyCallback))
  {
    // The scene is left unreleased: its objects would call the lost X server.
    scene.release();
    qarn::FailDisplayLost("qarn_surface");
  }
}
