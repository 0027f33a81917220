// qarn_mip(V, s, 'DisplayRange', range, 'RayCaster', caster, 'Colormap', M,
// 'OrientationMarker', tf): ray-cast maximum-intensity projection of an
// integer volume.
#include "MipKeyCallback.h"
#include "Options.h"
#include "TransferFunctions.h"
#include "ViewerCall.h"
#include "VolumeScene.h"

#include <vtkNew.h>

#include <memory>

#include <mex.h>

const qarn::ViewerForm Mip = { "qarn_mip", "qarn_mip(V, s)", 2, 0,
  qarn::DisplayRangeOption | qarn::RayCasterOption | qarn::ColormapOption |
    qarn::OrientationMarkerOption,
  false };

void mexFunction(int nlhs, mxArray*[], int nrhs, const mxArray* prhs[])
{
  qarn::RunGateway(
    [&]
    {
      // Check the call while nothing exists that an error could leave behind.
      qarn::ViewerCall call(Mip, nlhs, nrhs, prhs);

      // Trilinear sampling, each ray keeping its largest scalar value, shown
      // through the property's default transfer functions or, given a display
      // range, at the grey of a ramp over it, or a colour map's colours over
      // the display range or the default grey's: unless 'RayCaster' says
      // which, the GPU ray caster on hardware OpenGL, our CPU one on software
      // OpenGL or where the GPU one would lose the contrast shown.
      double range[2] = { qarn::DefaultGreyRange[0], qarn::DefaultGreyRange[1] };
      const bool ranged = qarn::GetDisplayRange(call.Options, call.Image, range);
      const qarn::RayCaster kind = qarn::ChooseRayCaster(call.Options.RayCaster,
        qarn::RayCaster::Cpu, call.Display, call.Image, ranged ? range : nullptr);
      auto scene = std::make_unique<qarn::mip::MipScene>(call.Image, kind, call.TakeConnection());
      if (!call.Options.Colormap.empty())
      {
        qarn::SetColormapRamp(scene->Property, range, call.Options.Colormap);
      }
      else if (ranged)
      {
        scene->SetDisplayRange(range);
      }

      // Until the window is closed.
      vtkNew<qarn::mip::vtkKeyCallback> keyCallback;
      qarn::ShowUntilClosed(call, scene, keyCallback);
    });
}
