// P = qarn_mpr(V, s, 'DisplayRange', range): three orthogonal image planes
// through an integer volume inside its outline; returns the points recorded
// with 'p'. Built a second time with QARN_SLICE defined as
// P = qarn_slice(V, s, ...), which opens with the Z plane alone.
#include "CallChecks.h"
#include "DisplayRange.h"
#include "HostWarnings.h"
#include "MxArrayToImageData.h"
#include "PlaneKeyCallback.h"
#include "PlaneScene.h"
#include "PointMatrix.h"
#include "ViewerWindow.h"

#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkSmartPointer.h>

#include <memory>

#include <mex.h>

#ifdef QARN_SLICE
#define QARN_MODULE "qarn_slice"
#else
#define QARN_MODULE "qarn_mpr"
#endif

void mexFunction(int, mxArray* plhs[], int nrhs, const mxArray* prhs[])
{
  // Check the call while nothing exists that an error could leave behind.
  qarn::CheckInputCount(QARN_MODULE, nrhs, 2, "P = " QARN_MODULE "(V, s)");
  qarn::CheckVolume(QARN_MODULE, prhs[0]);
  double spacing[3];
  qarn::GetSpacing(QARN_MODULE, prhs[1], prhs[0], spacing);
  const qarn::DisplayOptions options =
    qarn::GetDisplayOptions(QARN_MODULE, nrhs, prhs, 2, "P = " QARN_MODULE "(V, s)", false);
  // Held until the call ends, so that the OpenGL driver stays loaded for the
  // window; released last.
  auto checkedDisplay = qarn::CheckDisplay(QARN_MODULE, prhs[0]);

  // The volume, in place in the host's memory, with its spacing: the
  // recorded points come back in its units. Declared before the scene, so
  // that it is released after it.
  const auto image = vtkSmartPointer<vtkImageData>::Take(MxArrayToImageData(prhs[0]));
  image->SetSpacing(spacing);

  // Outline, window objects, the three planes and the annotation, with the
  // start window/level over the display range when one is given.
  auto scene = std::make_unique<qarn::planes::PlaneScene>(image);
  double range[2];
  if (qarn::GetDisplayRange(options, image, range))
  {
    qarn::planes::SetStartWindowLevel(*scene, range);
  }

  // Start-up sequence, the camera set to look at the Z plane.
  qarn::planes::StartPlaneWindow(*scene);
#ifdef QARN_SLICE
  // The planes' own activation keys switch X and Y off.
  qarn::Inject(scene->Window.Interactor, '1');
  qarn::Inject(scene->Window.Interactor, '2');
#endif

  // Key observer and event loop, until the window is closed. The observer
  // goes before the scene's point list and text actor rather than after
  // them: the interactor holds it to the end, so among these the order of
  // release is immaterial.
  vtkNew<qarn::planes::vtkKeyCallback> keyCallback;
  qarn::planes::ConnectKeyCallback(keyCallback, *scene);
  qarn::WarnOfFailedSnapshots(scene->Window);
  if (!qarn::RunEventLoop(scene->Window, keyCallback))
  {
    // The scene and the checked connection are left unreleased: they would
    // call the lost X server.
    scene.release();
    checkedDisplay.Abandon();
    qarn::FailDisplayLost(QARN_MODULE);
  }

  // The recorded points, in recording order.
  plhs[0] = qarn::planes::NewPointMatrix(scene->Points);
}
