// qarn_surface(V, s, iso, 'DisplayRange', range, 'Color', rgb): shaded
// ray-cast isosurface of an integer volume, with the iso-value changed from
// the keyboard.
#include "CallChecks.h"
#include "DisplayRange.h"
#include "HostWarnings.h"
#include "MxArrayToImageData.h"
#include "SurfaceKeyCallback.h"
#include "TransferFunctions.h"
#include "VolumeScene.h"

#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkSmartPointer.h>

#include <memory>

#include <mex.h>

void mexFunction(int, mxArray*[], int nrhs, const mxArray* prhs[])
{
  // Check the call, reading s and iso, while nothing exists that an error
  // could leave behind.
  qarn::CheckInputCount("qarn_surface", nrhs, 3, "qarn_surface(V, s, iso)");
  qarn::CheckVolume("qarn_surface", prhs[0]);
  double spacing[3];
  qarn::GetSpacing("qarn_surface", prhs[1], prhs[0], spacing);
  const double iso = qarn::GetIsoValue("qarn_surface", prhs[2]);
  const qarn::DisplayOptions options =
    qarn::GetDisplayOptions("qarn_surface", nrhs, prhs, 3, "qarn_surface(V, s, iso)", true);
  // Held until the call ends, so that the OpenGL driver stays loaded for the
  // window; released last.
  auto checkedDisplay = qarn::CheckDisplay("qarn_surface");

  // The volume, in place in the host's memory, with its spacing. Declared
  // before the scene, so that it is released after everything that reads it.
  const auto image = vtkSmartPointer<vtkImageData>::Take(MxArrayToImageData(prhs[0]));
  image->SetSpacing(spacing);

  // Window objects and volume pipeline: trilinear sampling, shading, each
  // ray stopping at the surface where the volume takes the iso-value: the
  // GPU ray caster on hardware OpenGL, our CPU one on software OpenGL, where
  // it draws the same surface many times faster (bench/surface_bench).
  auto scene = std::make_unique<qarn::surface::SurfaceScene>(image, iso);

  // The surface's colour: the property's default grey ramp at the
  // iso-value, a grey ramp over the display range, or one colour.
  double range[2];
  if (options.HasColor)
  {
    qarn::SetConstantColor(scene->Property, options.Color);
  }
  else if (qarn::GetDisplayRange(options, image, range))
  {
    qarn::SetGreyRamp(scene->Property, range);
  }

  // Start-up sequence.
  qarn::OpenWindow(scene->Window);
  qarn::StartInteraction(scene->Window);

  // Key observer holding the current iso-value, and the event loop until
  // the window is closed.
  vtkNew<qarn::surface::vtkKeyCallback> keyCallback;
  keyCallback->IsoFunction = &scene->IsoFunction;
  keyCallback->IsoValue = iso;
  qarn::WarnOfFailedSnapshots(scene->Window);
  if (!qarn::RunEventLoop(scene->Window, keyCallback))
  {
    // The scene and the checked connection are left unreleased: they would
    // call the lost X server.
    scene.release();
    checkedDisplay.Abandon();
    qarn::FailDisplayLost("qarn_surface");
  }
}
