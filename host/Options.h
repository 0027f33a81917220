#ifndef qarn_Options_h
#define qarn_Options_h

#include "DisplayRange.h"

#include <mex.h>

namespace qarn
{
// The name-value options a viewer takes, as flags.
enum Option : unsigned
{
  DisplayRangeOption = 1u << 0,     // 'DisplayRange': every viewer
  ColorOption = 1u << 1,            // 'Color': qarn_surface
  RayCasterOption = 1u << 2,        // 'RayCaster': the ray-cast viewers
  ColormapOption = 1u << 3,         // 'Colormap': the plane viewers, qarn_mip
  OrientationMarkerOption = 1u << 4 // 'OrientationMarker': every viewer
};

// The name-value options after the `required` inputs, of those in `takes`:
// names matched in any case, a later value of one name replacing an earlier
// one; names and values may be MATLAB strings ("DisplayRange", "auto"), read
// as char. Inputs that are no such list end the call with "tooManyInputs"; an
// unknown name, a name without a value and a bad value with an error that
// names the option. `usage` is the calling form, as "qarn_mip(V, s)".
DisplayOptions GetDisplayOptions(const char* module, int nrhs, const mxArray* prhs[], int required,
  const char* usage, unsigned takes);
}

#endif
