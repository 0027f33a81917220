/*
 * Checks a viewer call's argument counts, volume, spacing, iso-value and display before a window
 * opens, and hands each refusal to Fail with the calling module's name, a short reason and a
 * message that shows what was given. The code after a Fail relies on it not returning. CheckVolume
 * belongs before GetSpacing, which reads the volume's dimensions unchecked, and CheckDisplay
 * before CheckGpuVolume, which takes the texture limit from its probe. FailDisplayLost covers the
 * later case, a display lost while the window was open.
 */
#include "CallChecks.h"

#include "Arguments.h"
#include "Messages.h"

#include <vtkRenderingOpenGLConfigure.h> // VTK_USE_X

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
// Spells out the classes IsAcceptedClass tests for; the two have to change together, or the
// message misleads.
const char* const AcceptedClasses = "uint8, int8, uint16, int16, uint32 or int32";
const char* const DisplayHint =
  "Run Octave or MATLAB under xvfb-run, or log in with ssh -X to show the window on your own "
  "display.";

// 64-bit integers, floating-point and logical arrays are refused here. Complex and sparse storage
// is not looked at, so CheckVolume tests for both itself.
bool IsAcceptedClass(const mxArray* array)
{
  return mxIsUint8(array) || mxIsInt8(array) || mxIsUint16(array) || mxIsInt16(array) ||
    mxIsUint32(array) || mxIsInt32(array);
}

// How to turn a refused array of numbers or truth values into an accepted
// one, as " convert it first, ...", or "" for the other classes. The host's
// integer conversions take neither sparse nor complex arrays.
std::string ConversionHint(const mxArray* volume)
{
  if (!mxIsDouble(volume) && !mxIsSingle(volume) && !mxIsLogical(volume))
  {
    return "";
  }
  // The conversions nest from the inside out: a sparse complex double gives "full(real(V))", and
  // so the hint int16(full(real(V))).
  std::string v = mxIsComplex(volume) ? "real(V)" : "V";
  if (mxIsSparse(volume))
  {
    v = "full(" + v + ")";
  }
  return " Convert it first, for example int16(" + v + "), or uint8(" + v + ") for a mask.";
}
}

namespace qarn
{
// Sets a lower bound only; surplus inputs pass.
void CheckInputCount(const char* module, int nrhs, int required, const char* usage)
{
  if (nrhs < required)
  {
    Fail(module, "notEnoughInputs",
      "expected " + std::to_string(required) + " inputs, as in " + usage + "; got " +
        std::to_string(nrhs) + ".");
  }
}

void CheckOutputCount(const char* module, int nlhs, int outputs, const char* usage)
{
  // The wording fits an `outputs` of 0 or 1 only: any other value would read "at most one output".
  if (nlhs > outputs)
  {
    Fail(module, "tooManyOutputs",
      std::string("expected ") + (outputs == 0 ? "no output" : "at most one output") + ", as in " +
        usage + "; asked for " + std::to_string(nlhs) + ".");
  }
}

void CheckVolume(const char* module, const mxArray* volume)
{
  if (!IsAcceptedClass(volume) || mxIsSparse(volume))
  {
    Fail(module, "volumeClass",
      std::string("V must be an integer array of class ") + AcceptedClasses + "; got " +
        (mxIsSparse(volume) ? "a sparse " : "an array of class ") + mxGetClassName(volume) + "." +
        ConversionHint(volume));
  }
  if (mxGetNumberOfDimensions(volume) > 3)
  {
    Fail(module, "volumeDimensions",
      "V must be a 2-D or 3-D array; got a " + std::to_string(mxGetNumberOfDimensions(volume)) +
        "-D array of size " + SizeOf(volume) + ".");
  }
  // A single zero dimension is enough to make an array empty, so 5x0x3 is refused too.
  if (mxIsEmpty(volume))
  {
    Fail(module, "emptyVolume",
      "V must have at least one element along each dimension; got an array of size " +
        SizeOf(volume) + ".");
  }
  // VTK counts an image's points along each axis in int, so a longer dimension would not fit.
  const mwSize* dims = mxGetDimensions(volume);
  if (std::any_of(dims, dims + mxGetNumberOfDimensions(volume),
        [](mwSize d) { return d > static_cast<mwSize>(INT_MAX); }))
  {
    Fail(module, "volumeTooLarge",
      "V can have at most " + std::to_string(INT_MAX) +
        " elements along each dimension; got an array of size " + SizeOf(volume) + ".");
  }
  // Complex double and single arrays were already refused by class, with real(V) in their hint;
  // what arrives here is a complex array of an accepted integer class.
  if (mxIsComplex(volume))
  {
    Fail(module, "complexVolume",
      std::string("V must be real; got a complex ") + mxGetClassName(volume) +
        " array. Pass real(V) or abs(V) to view one part.");
  }
}

// Logical and char values are not numeric to the host and are refused. NaN and Inf pass, so a
// caller that needs a finite number tests for it, as GetIsoValue does.
double GetRealScalar(const char* module, const mxArray* value, const char* name, const char* reason)
{
  if (!mxIsNumeric(value) || mxIsComplex(value) || mxGetNumberOfElements(value) != 1)
  {
    Fail(module, reason,
      std::string(name) + " must be a real numeric scalar; got " + TypeText(value) + ".");
  }
  return mxGetScalar(value);
}

void GetSpacing(const char* module, const mxArray* value, const mxArray* volume, double spacing[3])
{
  const mwSize* dims = mxGetDimensions(volume);
  // The host drops trailing dimensions of length 1, so a 2-D volume has only two entries in dims
  // and reading a third would run past the end. Its z length counts as 1.
  const mwSize lengths[3] = { dims[0], dims[1], mxGetNumberOfDimensions(volume) > 2 ? dims[2] : 1 };
  // A row or a column of three is accepted. mxGetN multiplies all dimensions after the first, so a
  // 1x1x3 array would also look like 1x3 without the test for two dimensions.
  const bool isVector = IsRealNumeric(value) && mxGetNumberOfDimensions(value) == 2 &&
    mxGetM(value) * mxGetN(value) == 3 && (mxGetM(value) == 1 || mxGetN(value) == 1);
  if (!isVector)
  {
    if (!IsRealNumeric(value) || mxGetNumberOfElements(value) != 1)
    {
      Fail(module, "spacingNotScalar",
        "the slice spacing s must be a real numeric scalar, or the voxel size a real 1x3 "
        "vector [sx sy sz]; got " +
          TypeText(value) + ".");
    }
    // A scalar sets only the z spacing: s = 2.5 gives [1 1 2.5].
    spacing[0] = spacing[1] = 1.0;
    spacing[2] = mxGetScalar(value);
    CheckSpacingValue(module, spacing[2], lengths[2], "the slice spacing s");
    return;
  }
  const std::vector<double> entries = RealValues(value);
  for (int i = 0; i < 3; ++i)
  {
    spacing[i] = entries[i];
    // For i = 1 this reads "s(2), the voxel size along y,"; the closing comma leads into the "
    // must be finite" that CheckSpacingValue appends.
    const std::string name =
      "s(" + std::to_string(i + 1) + "), the voxel size along " + "xyz"[i] + ",";
    CheckSpacingValue(module, spacing[i], lengths[i], name.c_str());
  }
}

void CheckSpacingValue(const char* module, double spacing, mwSize length, const char* name)
{
  // A one-voxel axis still spans one spacing: the ray casters repeat it.
  const double steps = static_cast<double>(std::max<mwSize>(length, 2) - 1);
  // Only the magnitude is limited, so a negative spacing passes. An axis of 101 voxels has 100
  // steps, which allows |s| up to MaxExtent / 100; NaN and Inf are caught first by isfinite.
  if (!std::isfinite(spacing) || std::abs(spacing) < MinSpacing ||
    std::abs(spacing) * steps > MaxExtent)
  {
    Fail(module, "spacingValue",
      std::string(name) + " must be finite, with " + ValueText(MinSpacing) +
        " <= |s| <= " + ValueText(MaxExtent / steps) + " for an axis of " + std::to_string(length) +
        (length == 1 ? " voxel" : " voxels") + " (|s| times the axis length less one at most " +
        ValueText(MaxExtent) + "); got " + ValueText(spacing) + ".");
  }
}

double GetIsoValue(const char* module, const mxArray* value)
{
  const double iso = GetRealScalar(module, value, "the iso-value iso", "isoNotScalar");
  if (!std::isfinite(iso))
  {
    Fail(module, "isoValue", "the iso-value iso must be finite; got " + ValueText(iso) + ".");
  }
  return iso;
}

// A null planeVolume skips the texture limit, for callers that draw no planes from the volume.
DisplayProbe CheckDisplay(const char* module, const mxArray* planeVolume)
{
  const char* name = std::getenv("DISPLAY");
#ifdef VTK_USE_X
  // Has to come before the messages below, which append name to a std::string; a null pointer
  // there is undefined behaviour.
  if (!name || !*name)
  {
    Fail(module, "noDisplay",
      "cannot open a window: no X display is set (the DISPLAY environment variable is empty). " +
        std::string(DisplayHint));
  }
#endif
  DisplayProbe probe = ProbeDisplay(name);
#ifdef VTK_USE_X
  if (!probe.Connection.Get())
  {
    Fail(module, "noDisplay",
      std::string("cannot open a window: the X display \"") + name +
        (probe.Refusal.empty() ? "\" does not answer. "
                               : "\" refused the connection: " + probe.Refusal + ". ") +
        DisplayHint);
  }
  if (!probe.HasOpenGLWindows)
  {
    Fail(module, "noOpenGL",
      std::string("cannot open a window: the X display \"") + name +
        "\" offers no OpenGL (GLX) windows. Mesa's GLX comes with the Debian package "
        "libglx-mesa0 (apt-get install libglx-mesa0); the X server needs its GLX extension.");
  }
#endif
  // A limit of zero or less is taken as unknown, and the volume is then let through.
  if (planeVolume && probe.MaxTextureSize > 0)
  {
    const mwSize* dims = mxGetDimensions(planeVolume);
    const mwSize largest = static_cast<mwSize>(probe.MaxTextureSize);
    if (std::any_of(
          dims, dims + mxGetNumberOfDimensions(planeVolume), [=](mwSize d) { return d > largest; }))
    {
      Fail(module, "planeTooLarge",
        "each dimension of V must be at most " + std::to_string(largest) +
          ", the largest texture of this display's OpenGL driver; got an array of size " +
          SizeOf(planeVolume) + ".");
    }
  }
  return probe;
}

void CheckGpuVolume(const char* module, const mxArray* volume, const DisplayProbe& display)
{
  // As with the plane textures, without a known limit there is nothing to compare against.
  if (display.Max3DTextureSize <= 0)
  {
    return;
  }
  const mwSize* dims = mxGetDimensions(volume);
  const mwSize largest = static_cast<mwSize>(display.Max3DTextureSize);
  if (std::any_of(
        dims, dims + mxGetNumberOfDimensions(volume), [=](mwSize d) { return d > largest; }))
  {
    Fail(module, "gpuVolumeTooLarge",
      "with 'RayCaster', 'gpu' each dimension of V must be at most " + std::to_string(largest) +
        ", the largest 3-D texture of this display's OpenGL driver; got an array of size " +
        SizeOf(volume) + ". 'RayCaster', 'cpu' draws it.");
  }
}

void FailDisplayLost(const char* module, const std::string& kept)
{
  const char* name = std::getenv("DISPLAY");
  const std::string display = std::string("the X display \"") + (name ? name : "") + "\"";
  // A server that still answers means only this window's connection was closed; otherwise the
  // display itself is gone. `kept` follows the full stop directly in both cases, so it has to
  // bring its own leading space.
  Fail(module, "displayLost",
    (XServerAnswers(name) ? "the connection to " + display +
          " was closed while the window was open (the window was killed); the window is gone."
                          : display + " went away while the window was open; the window is gone.") +
      kept);
}
}
