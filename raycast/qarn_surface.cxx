// qarn_surface(V, s, iso, 'DisplayRange', range, 'Color', rgb, 'RayCaster',
// caster, 'OrientationMarker', tf): shaded ray-cast isosurface of an integer
// volume, with the iso-value changed from the keyboard.
#include "CallChecks.h"
#include "Options.h"
#include "SurfaceKeyCallback.h"
#include "TransferFunctions.h"
#include "ViewerCall.h"
#include "VolumeScene.h"

#include <vtkNew.h>

#include <memory>

#include <mex.h>

const qarn::ViewerForm Surface = { "qarn_surface", "qarn_surface(V, s, iso)", 3, 0,
  qarn::DisplayRangeOption | qarn::ColorOption | qarn::RayCasterOption |
    qarn::OrientationMarkerOption,
  false };

void mexFunction(int nlhs, mxArray*[], int nrhs, const mxArray* prhs[])
{
  qarn::RunGateway(
    [&]
    {
      // Check the call, reading iso, while nothing exists that an error could
      // leave behind.
      double iso = 0.0;
      qarn::ViewerCall call(
        Surface, nlhs, nrhs, prhs, [&] { iso = qarn::GetIsoValue(Surface.Module, prhs[2]); });

      // Trilinear sampling, shading, each ray stopping at the surface where the
      // volume takes the iso-value: unless 'RayCaster' says which, the GPU ray
      // caster on hardware OpenGL, our CPU one on software OpenGL or where the
      // GPU one would lose the data's contrast, and with it the surface.
      const qarn::RayCaster kind = qarn::ChooseRayCaster(
        call.Options.RayCaster, qarn::RayCaster::Cpu, call.Display, call.Image);
      auto scene =
        std::make_unique<qarn::surface::SurfaceScene>(call.Image, iso, kind, call.TakeConnection());

      // The surface's colour: the property's default grey ramp at the
      // iso-value, a grey ramp over the display range, or one colour.
      double range[2];
      if (call.Options.HasColor)
      {
        qarn::SetConstantColor(scene->Property, call.Options.Color);
      }
      else if (qarn::GetDisplayRange(call.Options, call.Image, range))
      {
        scene->SetDisplayRange(range);
      }

      // Until the window is closed, the key observer holding the iso-value.
      vtkNew<qarn::surface::vtkKeyCallback> keyCallback;
      keyCallback->Property = scene->Property;
      keyCallback->IsoValue = iso;
      qarn::ShowUntilClosed(call, scene, keyCallback);
    });
}
