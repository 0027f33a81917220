// P = qarn_mpr(V, s, 'DisplayRange', range, 'Colormap', M,
// 'OrientationMarker', tf): three orthogonal image planes
// through an integer volume inside its outline; returns the points recorded
// with 'p'. Built a second time with QARN_SLICE defined as
// P = qarn_slice(V, s, ...), which opens with the Z plane alone.
#include "Options.h"
#include "PlaneKeyCallback.h"
#include "PlaneScene.h"
#include "PointMatrix.h"
#include "ViewerCall.h"

#include <vtkNew.h>

#include <memory>
#include <vector>

#include <mex.h>

#ifdef QARN_SLICE
#define QARN_MODULE "qarn_slice"
constexpr bool AxialOnly = true;
#else
#define QARN_MODULE "qarn_mpr"
constexpr bool AxialOnly = false;
#endif

const qarn::ViewerForm PlaneViewer = { QARN_MODULE, "P = " QARN_MODULE "(V, s)", 2, 1,
  qarn::DisplayRangeOption | qarn::ColormapOption | qarn::OrientationMarkerOption, true };

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[])
{
  // The host's matrix, which the host may fail to make (out of memory), is
  // made once everything the call made has been released.
  std::vector<double> points;
  qarn::RunGateway(
    [&]
    {
      // Check the call while nothing exists that an error could leave behind.
      qarn::ViewerCall call(PlaneViewer, nlhs, nrhs, prhs);

      // Outline, the three planes and the annotation, with the start
      // window/level over the display range when one is given, and the
      // planes' colours from the colour map.
      auto scene =
        std::make_unique<qarn::planes::PlaneScene>(call.Image, call.TakeConnection(), AxialOnly);
      double range[2];
      if (qarn::GetDisplayRange(call.Options, call.Image, range))
      {
        qarn::planes::SetStartWindowLevel(*scene, range);
      }
      if (!call.Options.Colormap.empty())
      {
        qarn::planes::SetColormap(*scene, call.Options.Colormap);
      }

      // Until the window is closed; then the recorded points, in recording
      // order. A lost display ends the call with them in its message.
      vtkNew<qarn::planes::vtkKeyCallback> keyCallback;
      qarn::planes::ConnectKeyCallback(keyCallback, *scene);
      qarn::ShowUntilClosed(call, scene, keyCallback,
        [](const qarn::planes::PlaneScene& s)
        { return qarn::planes::DescribePoints(qarn::planes::RecordedPoints(s.Points)); });
      points = qarn::planes::RecordedPoints(scene->Points);
    });
  plhs[0] = qarn::planes::NewPointMatrix(points);
}
