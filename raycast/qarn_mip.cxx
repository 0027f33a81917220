// qarn_mip(V, s): ray-cast maximum-intensity projection of an integer volume.
#include "CallChecks.h"
#include "HostWarnings.h"
#include "MipKeyCallback.h"
#include "MxArrayToImageData.h"
#include "VolumeScene.h"

#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkSmartPointer.h>

#include <memory>

#include <mex.h>

void mexFunction(int, mxArray*[], int nrhs, const mxArray* prhs[])
{
  // 0. Check the call while nothing exists that an error could leave behind.
  qarn::CheckInputCount("qarn_mip", nrhs, 2, "qarn_mip(V, s)");
  qarn::CheckVolume("qarn_mip", prhs[0]);
  const double s = qarn::GetSpacing("qarn_mip", prhs[1], prhs[0]);
  qarn::CheckDisplay("qarn_mip");

  // 1-2. The volume, in place in the host's memory, with z spacing s.
  const auto image = vtkSmartPointer<vtkImageData>::Take(MxArrayToImageData(prhs[0]));
  image->SetSpacing(1.0, 1.0, s);

  // 3-8. Window objects and volume pipeline: trilinear sampling, the
  // property's default transfer functions, each ray keeping its largest
  // scalar value.
  auto scene = std::make_unique<qarn::mip::MipScene>(image);

  // 9. Start-up sequence.
  qarn::OpenWindow(scene->Window);
  qarn::StartInteraction(scene->Window);

  // 10-11. Key observer and event loop, until the window is closed.
  vtkNew<qarn::mip::vtkKeyCallback> keyCallback;
  qarn::WarnOfFailedSnapshots(scene->Window);
  if (!qarn::RunEventLoop(scene->Window, keyCallback))
  {
    // The scene is left unreleased: its objects would call the lost X server.
    scene.release();
    qarn::FailDisplayLost("qarn_mip");
  }
}
