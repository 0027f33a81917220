#ifndef qarn_CallChecks_h
#define qarn_CallChecks_h

#include "DisplayProbe.h"

#include <mex.h>

#include <string>

// Checks of a viewer call, made before the call creates any object. Each
// ends the call with the error "<module>:<reason>" (Messages.h) that says
// what was expected and what was given; on success it returns normally.
namespace qarn
{
// At least `required` inputs; `usage` is the calling form, as "qarn_mip(V, s)".
void CheckInputCount(const char* module, int nrhs, int required, const char* usage);

// At most `outputs` outputs asked for.
void CheckOutputCount(const char* module, int nlhs, int outputs, const char* usage);

// V is what the volume import accepts, and a volume a window can show:
// real, of an accepted class, 2-D or 3-D, with no dimension of length 0 and
// none longer than VTK's int image extents hold (2^31 - 1).
void CheckVolume(const char* module, const mxArray* volume);

// A real, non-empty, numeric scalar (any numeric class), returned as a double.
double GetRealScalar(
  const char* module, const mxArray* value, const char* name, const char* reason);

// The image spacing from s, for `volume`: a real numeric scalar, the slice
// spacing, gives (1, 1, s); a real 1x3 or 3x1 vector gives (s(1), s(2),
// s(3)), the voxel size along x, y and z. Each entry passes
// CheckSpacingValue for its axis of `volume`.
void GetSpacing(const char* module, const mxArray* value, const mxArray* volume, double spacing[3]);

// The smallest spacing, and the largest world extent (spacing times the
// axis length less one, at least one spacing) along one axis. VTK's geometry
// is single precision in places (points, the ray casters' and the planes'
// sampling); with these bounds an extent and its square stay normal floats.
constexpr double MinSpacing = 1e-18;
constexpr double MaxExtent = 1e18;

// One axis's spacing, for an axis of `length` voxels; `name` says which (as
// "the slice spacing s"). Ends the call with "<module>:spacingValue" unless
// the spacing is finite, at least MinSpacing in size, and its world extent at
// most MaxExtent.
void CheckSpacingValue(const char* module, double spacing, mwSize length, const char* name);

// The starting iso-value: a real numeric scalar that is finite. Neither ray
// caster shows anything at NaN or Inf, and no key step brings it back.
double GetIsoValue(const char* module, const mxArray* value);

// A window can be opened: on X11, the display named by DISPLAY answers and
// offers OpenGL windows. Given the volume of a plane viewer, also each axis of
// V fits in one texture of the display's OpenGL driver: the image-plane
// widget's texture has the next power of two at or above the plane's size,
// and a larger one is resampled in memory many times the slice's size.
// Returns the probe, whose connection the call's window then takes: one X
// connection a call. On an error the probe is released before the error is
// raised.
[[nodiscard]] DisplayProbe CheckDisplay(const char* module, const mxArray* planeVolume = nullptr);

// 'RayCaster', 'gpu' on `volume`: each axis of V fits in one 3-D texture of
// the display's OpenGL driver (`display`, as CheckDisplay returned it). VTK's
// GPU caster draws nothing of a larger volume, which the CPU casters draw.
void CheckGpuVolume(const char* module, const mxArray* volume, const DisplayProbe& display);

// Ends a call whose X connection broke while its window was open
// ("<module>:displayLost"): the display went away, or, when it still
// answers, the connection was closed (xkill). Called once the event loop has
// been left. `kept` ends the message with what the call would have
// returned, so that nothing the user made in the window is lost with it.
[[noreturn]] void FailDisplayLost(const char* module, const std::string& kept);
}

#endif
