#ifndef qarn_CallChecks_h
#define qarn_CallChecks_h

#include <mex.h>

// Checks of a viewer call, made before the call creates any object. Each
// ends the call with a MATLAB error "<module>:<reason>" that says what was
// expected and what was given; on success it returns normally.
namespace qarn
{
// At least `required` inputs; `usage` is the calling form, as "qarn_mip(V, s)".
void CheckInputCount(const char* module, int nrhs, int required, const char* usage);

// V is what the volume import accepts, and a volume a window can show:
// real, of an accepted class, 2-D or 3-D, with no dimension of length 0.
void CheckVolume(const char* module, const mxArray* volume);

// A real, non-empty, numeric scalar (any numeric class), returned as a double.
double GetRealScalar(const char* module, const mxArray* value, const char* name,
  const char* reason);

// The slice spacing s: a real numeric scalar that is finite and not zero.
double GetSpacing(const char* module, const mxArray* value);

// The starting iso-value: a real numeric scalar that is finite. Neither ray
// caster shows anything at NaN or Inf, and no key step brings it back.
double GetIsoValue(const char* module, const mxArray* value);

// A window can be opened: on X11, the display named by DISPLAY answers.
void CheckDisplay(const char* module);
}

#endif
