// qarn_mip(V, s, 'DisplayRange', range): ray-cast maximum-intensity
// projection of an integer volume.
#include "MipKeyCallback.h"
#include "Options.h"
#include "TransferFunctions.h"
#include "ViewerCall.h"
#include "VolumeScene.h"

#include <vtkNew.h>

#include <memory>

#include <mex.h>

const qarn::ViewerForm Mip = { "qarn_mip", "qarn_mip(V, s)", 2, 0, qarn::DisplayRangeOption,
  false };

void mexFunction(int nlhs, mxArray*[], int nrhs, const mxArray* prhs[])
{
  qarn::RunGateway([&] {
    // Check the call while nothing exists that an error could leave behind.
    qarn::ViewerCall call(Mip, nlhs, nrhs, prhs);

    // Trilinear sampling, each ray keeping its largest scalar value, shown
    // through the property's default transfer functions or, given a display
    // range, grey and opacity ramps over it: the GPU ray caster on hardware
    // OpenGL, our CPU one on software OpenGL or where the GPU one would lose
    // the contrast shown.
    double range[2];
    const bool hasRange = qarn::GetDisplayRange(call.Options, call.Image, range);
    const qarn::RayCaster kind = qarn::ChooseRayCaster(
      qarn::RayCaster::Cpu, call.Display, call.Image, hasRange ? range : nullptr);
    auto scene = std::make_unique<qarn::mip::MipScene>(call.Image, kind, call.TakeConnection());
    if (hasRange)
    {
      qarn::SetGreyRamp(scene->Property, range);
      qarn::SetOpacityRamp(scene->Property, range);
    }

    // Until the window is closed.
    vtkNew<qarn::mip::vtkKeyCallback> keyCallback;
    qarn::ShowUntilClosed(call, scene, keyCallback);
  });
}
