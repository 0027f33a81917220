#include "CallChecks.h"

#include "XDisplay.h"

#include <vtkRenderingOpenGLConfigure.h> // VTK_USE_X

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#ifdef VTK_USE_X
#include <X11/Xlib.h>
#endif

namespace
{
const char* const AcceptedClasses = "uint8, int8, uint16, int16, uint32 or int32";

[[noreturn]] void Fail(const char* module, const char* reason, const std::string& message)
{
  const std::string id = std::string(module) + ":" + reason;
  mexErrMsgIdAndTxt(id.c_str(), "%s", message.c_str());
  std::abort(); // mexErrMsgIdAndTxt does not return
}

// "4x5x0" for the dimensions of an array.
std::string SizeOf(const mxArray* array)
{
  const mwSize n = mxGetNumberOfDimensions(array);
  const mwSize* dims = mxGetDimensions(array);
  std::string size;
  for (mwSize i = 0; i < n; ++i)
  {
    size += (i ? "x" : "") + std::to_string(dims[i]);
  }
  return size;
}

// A value as the host prints it: NaN, Inf, -Inf, or %g.
std::string ValueText(double value)
{
  if (std::isnan(value))
  {
    return "NaN";
  }
  if (std::isinf(value))
  {
    return value > 0 ? "Inf" : "-Inf";
  }
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

bool IsAcceptedClass(const mxArray* array)
{
  return mxIsUint8(array) || mxIsInt8(array) || mxIsUint16(array) || mxIsInt16(array) ||
    mxIsUint32(array) || mxIsInt32(array);
}
}

namespace qarn
{
void CheckInputCount(const char* module, int nrhs, int required, const char* usage)
{
  if (nrhs < required)
  {
    Fail(module, "notEnoughInputs",
      "expected " + std::to_string(required) + " inputs, as in " + usage + "; got " +
        std::to_string(nrhs) + ".");
  }
}

void CheckVolume(const char* module, const mxArray* volume)
{
  if (!IsAcceptedClass(volume) || mxIsSparse(volume))
  {
    Fail(module, "volumeClass",
      std::string("V must be an integer array of class ") + AcceptedClasses + "; got " +
        (mxIsSparse(volume) ? "a sparse " : "an array of class ") + mxGetClassName(volume) +
        ".");
  }
  if (mxGetNumberOfDimensions(volume) > 3)
  {
    Fail(module, "volumeDimensions",
      "V must be a 2-D or 3-D array; got a " +
        std::to_string(mxGetNumberOfDimensions(volume)) + "-D array of size " +
        SizeOf(volume) + ".");
  }
  if (mxIsEmpty(volume))
  {
    Fail(module, "emptyVolume",
      "V must have at least one element along each dimension; got an array of size " +
        SizeOf(volume) + ".");
  }
  const mwSize* dims = mxGetDimensions(volume);
  if (std::any_of(dims, dims + mxGetNumberOfDimensions(volume),
        [](mwSize d) { return d > static_cast<mwSize>(INT_MAX); }))
  {
    Fail(module, "volumeTooLarge",
      "V can have at most " + std::to_string(INT_MAX) +
        " elements along each dimension; got an array of size " + SizeOf(volume) + ".");
  }
  if (mxIsComplex(volume))
  {
    Fail(module, "complexVolume",
      std::string("V must be real; got a complex ") + mxGetClassName(volume) +
        " array. Pass real(V) or abs(V) to view one part.");
  }
}

double GetRealScalar(const char* module, const mxArray* value, const char* name,
  const char* reason)
{
  if (!mxIsNumeric(value) || mxIsComplex(value) || mxGetNumberOfElements(value) != 1)
  {
    std::string given;
    if (!mxIsNumeric(value))
    {
      given = std::string("a value of class ") + mxGetClassName(value);
    }
    else if (mxIsComplex(value))
    {
      given = "a complex number";
    }
    else
    {
      given = "a numeric array of size " + SizeOf(value);
    }
    Fail(module, reason, std::string(name) + " must be a real numeric scalar; got " + given + ".");
  }
  return mxGetScalar(value);
}

double GetSpacing(const char* module, const mxArray* value, const mxArray* volume)
{
  const double s = GetRealScalar(module, value, "the slice spacing s", "spacingNotScalar");
  const mwSize slices =
    mxGetNumberOfDimensions(volume) > 2 ? mxGetDimensions(volume)[2] : 1;
  CheckSpacingValue(module, s, slices, "the slice spacing s");
  return s;
}

void CheckSpacingValue(const char* module, double spacing, mwSize length, const char* name)
{
  // A one-voxel axis still spans one spacing: the ray casters repeat it.
  const double steps = static_cast<double>(std::max<mwSize>(length, 2) - 1);
  if (!std::isfinite(spacing) || std::abs(spacing) < MinSpacing ||
    std::abs(spacing) * steps > MaxExtent)
  {
    Fail(module, "spacingValue",
      std::string(name) + " must be finite, with " + ValueText(MinSpacing) + " <= |s| <= " +
        ValueText(MaxExtent / steps) + " for an axis of " + std::to_string(length) +
        (length == 1 ? " voxel" : " voxels") + " (|s| times the axis length less one at most " + ValueText(MaxExtent) +
        "); got " + ValueText(spacing) + ".");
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

void CheckDisplay(const char* module, const mxArray* planeVolume)
{
#ifdef VTK_USE_X
  const char* name = std::getenv("DISPLAY");
  if (!name || !*name)
  {
    Fail(module, "noDisplay",
      "cannot open a window: no X display is set (the DISPLAY environment variable is empty).");
  }
  Display* display = static_cast<Display*>(OpenXDisplay(name));
  if (!display)
  {
    Fail(module, "noDisplay",
      std::string("cannot open a window: the X display \"") + name + "\" does not answer.");
  }
  const bool hasOpenGL = HasOpenGLWindows(display);
  const int maxTextureSize = hasOpenGL && planeVolume ? MaxTextureSize(display) : 0;
  XCloseDisplay(display);
  if (!hasOpenGL)
  {
    Fail(module, "noOpenGL",
      std::string("cannot open a window: the X display \"") + name +
        "\" offers no OpenGL (GLX) windows.");
  }
  if (maxTextureSize > 0)
  {
    const mwSize* dims = mxGetDimensions(planeVolume);
    if (std::any_of(dims, dims + mxGetNumberOfDimensions(planeVolume),
          [=](mwSize d) { return d > static_cast<mwSize>(maxTextureSize); }))
    {
      Fail(module, "planeTooLarge",
        "each dimension of V must be at most " + std::to_string(maxTextureSize) +
          ", the largest texture of this display's OpenGL driver; got an array of size " +
          SizeOf(planeVolume) + ".");
    }
  }
#else
  (void)module;
  (void)planeVolume;
#endif
}

void FailDisplayLost(const char* module)
{
  const char* name = std::getenv("DISPLAY");
  Fail(module, "displayLost",
    std::string("the X display \"") + (name ? name : "") +
      "\" went away while the window was open; the window is gone.");
}
}
