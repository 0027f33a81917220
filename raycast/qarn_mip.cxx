// qarn_mip(V, s, 'DisplayRange', range): ray-cast maximum-intensity
// projection of an integer volume.
#include "CallChecks.h"
#include "DisplayRange.h"
#include "HostWarnings.h"
#include "MipKeyCallback.h"
#include "MxArrayToImageData.h"
#include "TransferFunctions.h"
#include "VolumeScene.h"

#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkSmartPointer.h>

#include <memory>

#include <mex.h>

void mexFunction(int, mxArray*[], int nrhs, const mxArray* prhs[])
{
  // Check the call while nothing exists that an error could leave behind.
  qarn::CheckInputCount("qarn_mip", nrhs, 2, "qarn_mip(V, s)");
  qarn::CheckVolume("qarn_mip", prhs[0]);
  double spacing[3];
  qarn::GetSpacing("qarn_mip", prhs[1], prhs[0], spacing);
  const qarn::DisplayOptions options =
    qarn::GetDisplayOptions("qarn_mip", nrhs, prhs, 2, "qarn_mip(V, s)", false);
  // Held until the call ends, so that the OpenGL driver stays loaded for the
  // window; released last.
  auto checkedDisplay = qarn::CheckDisplay("qarn_mip");

  // The volume, in place in the host's memory, with its spacing. Declared
  // before the scene, so that it is released after everything that reads it.
  const auto image = vtkSmartPointer<vtkImageData>::Take(MxArrayToImageData(prhs[0]));
  image->SetSpacing(spacing);

  // Window objects and volume pipeline: trilinear sampling, each ray keeping
  // its largest scalar value, shown through the property's default transfer
  // functions or, given a display range, grey and opacity ramps over it.
  auto scene = std::make_unique<qarn::mip::MipScene>(image);
  double range[2];
  if (qarn::GetDisplayRange(options, image, range))
  {
    qarn::SetGreyRamp(scene->Property, range);
    qarn::SetOpacityRamp(scene->Property, range);
  }

  // Start-up sequence.
  qarn::OpenWindow(scene->Window);
  qarn::StartInteraction(scene->Window);

  // Key observer and event loop, until the window is closed.
  vtkNew<qarn::mip::vtkKeyCallback> keyCallback;
  qarn::WarnOfFailedSnapshots(scene->Window);
  if (!qarn::RunEventLoop(scene->Window, keyCallback))
  {
    // The scene and the checked connection are left unreleased: they would
    // call the lost X server.
    scene.release();
    checkedDisplay.Abandon();
    qarn::FailDisplayLost("qarn_mip");
  }
}
