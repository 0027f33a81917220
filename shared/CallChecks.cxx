/*
 * Turns the raw mxArray inputs of a viewer call into plain C++ values, or ends the call through
 * Fail with an identifier and a message quoting what was given. The helpers in the unnamed
 * namespace classify arrays, copy them into doubles and describe them in words; the checks in qarn
 * are built from them. The option reader walks name-value pairs into one DisplayOptions, and
 * CheckDisplay opens an X connection, tests it and returns it. Type tests come before reads of the
 * data, because the raw pointers are cast to an element type.
 */
#include "CallChecks.h"

#include "XDisplay.h"

#include <vtkRenderingOpenGLConfigure.h> // VTK_USE_X

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#ifdef VTK_USE_X
#include <X11/Xlib.h>
#endif

namespace
{
// Quoted in the volumeClass message; it has to list the same classes as IsAcceptedClass tests.
const char* const AcceptedClasses = "uint8, int8, uint16, int16, uint32 or int32";

// Does not come back to its caller, so the checks need no return after it, and the code below a
// check can rely on the condition tested.
[[noreturn]] void Fail(const char* module, const char* reason, const std::string& message)
{
  const std::string id = std::string(module) + ":" + reason;
  // The message goes in as an argument of "%s" because it can hold text from the call; a percent
  // sign in it would otherwise be read as a format.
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
  // %g gives six significant digits, so even a result such as -1.23457e-308 fits well within 32
  // characters.
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

// What was given in place of a real numeric scalar.
std::string TypeText(const mxArray* value)
{
  // The mismatch is named by class first, then complexity, then shape, so a real 2x2 matrix reads
  // as "a numeric array of size 2x2".
  if (!mxIsNumeric(value))
  {
    return std::string("a value of class ") + mxGetClassName(value);
  }
  if (mxIsComplex(value))
  {
    return "a complex number";
  }
  return "a numeric array of size " + SizeOf(value);
}

// T has to be the array's actual element type, as the raw pointer is cast to it unchecked. 64-bit
// integers beyond 2^53 can be rounded when they become doubles.
template <typename T>
std::vector<double> ValuesOf(const mxArray* value)
{
  const T* data = static_cast<const T*>(mxGetData(value));
  return std::vector<double>(data, data + mxGetNumberOfElements(value));
}

// The elements of a real numeric array as doubles, in storage order.
std::vector<double> RealValues(const mxArray* value)
{
  switch (mxGetClassID(value))
  {
    case mxDOUBLE_CLASS: return ValuesOf<double>(value);
    case mxSINGLE_CLASS: return ValuesOf<float>(value);
    case mxINT8_CLASS: return ValuesOf<std::int8_t>(value);
    case mxUINT8_CLASS: return ValuesOf<std::uint8_t>(value);
    case mxINT16_CLASS: return ValuesOf<std::int16_t>(value);
    case mxUINT16_CLASS: return ValuesOf<std::uint16_t>(value);
    case mxINT32_CLASS: return ValuesOf<std::int32_t>(value);
    case mxUINT32_CLASS: return ValuesOf<std::uint32_t>(value);
    case mxINT64_CLASS: return ValuesOf<std::int64_t>(value);
    case mxUINT64_CLASS: return ValuesOf<std::uint64_t>(value);
    // Other classes give no elements. The callers test IsRealNumeric first, so for them an empty
    // result means an empty array.
    default: return {};
  }
}

// Sparse arrays are excluded because they store only their nonzero elements, whereas ValuesOf
// reads mxGetNumberOfElements values, a count that includes the zeros.
bool IsRealNumeric(const mxArray* value)
{
  return mxIsNumeric(value) && !mxIsComplex(value) && !mxIsSparse(value);
}

// The text of a character row vector (a name or a keyword), or "" for
// anything else.
std::string TextOf(const mxArray* value)
{
  if (!mxIsChar(value) || mxGetM(value) != 1 || mxGetNumberOfDimensions(value) != 2)
  {
    return "";
  }
  // One character more than the text, for the terminating null that mxGetString writes.
  std::vector<char> text(mxGetN(value) + 1);
  mxGetString(value, text.data(), text.size());
  return text.data();
}

// Compares the whole of both names without regard to case: "displayrange" matches "DisplayRange",
// but "Color" does not match "Colormap", as the loop ends after five letters with name[5] still
// set. An empty text matches no option name.
bool SameName(const std::string& given, const char* name)
{
  std::size_t i = 0;
  for (; i < given.size() && name[i]; ++i)
  {
    // tolower is undefined for negative values, which a plain char can hold, hence the casts.
    if (std::tolower(static_cast<unsigned char>(given[i])) !=
      std::tolower(static_cast<unsigned char>(name[i])))
    {
      return false;
    }
  }
  return i == given.size() && !name[i];
}

// An option's value as the message shows it: the text, a few numbers, or
// what kind of value it is.
std::string OptionValueText(const mxArray* value)
{
  if (mxIsChar(value))
  {
    return mxGetM(value) == 1 && mxGetNumberOfDimensions(value) == 2
      ? "'" + TextOf(value) + "'"
      : "a character array of size " + SizeOf(value);
  }
  // Up to four numbers are spelt out, so a wrong [5 5] appears in the message as given; longer,
  // empty, complex or sparse values are only described.
  if (!IsRealNumeric(value) || mxGetNumberOfElements(value) > 4 ||
    mxGetNumberOfElements(value) == 0)
  {
    return TypeText(value);
  }
  std::string text;
  for (double v : RealValues(value))
  {
    text += (text.empty() ? "" : " ") + ValueText(v);
  }
  return mxGetNumberOfElements(value) == 1 ? text : "[" + text + "]";
}

// Takes a row or a column, as only the number of elements is looked at. Nothing is written to
// options until the value has passed its test, and a later 'DisplayRange' replaces an earlier one.
void ReadDisplayRange(const char* module, const mxArray* value, qarn::DisplayOptions& options)
{
  const std::vector<double> v = IsRealNumeric(value) ? RealValues(value) : std::vector<double>();
  if (SameName(TextOf(value), "auto"))
  {
    options.RangeKind = qarn::DisplayRangeKind::Auto;
  }
  else if (IsRealNumeric(value) && v.empty())
  {
    // v is empty for non-numeric values as well, so the type is tested again here; otherwise a
    // misspelt keyword would pass as [].
    options.RangeKind = qarn::DisplayRangeKind::Data;
  }
  else if (v.size() == 2 && std::isfinite(v[0]) && std::isfinite(v[1]) && v[0] < v[1])
  {
    options.RangeKind = qarn::DisplayRangeKind::Given;
    options.Range[0] = v[0];
    options.Range[1] = v[1];
  }
  else
  {
    Fail(module, "displayRangeValue",
      "the option 'DisplayRange' must be [lo hi] (finite, lo < hi), [] (the data's own range) "
      "or 'auto'; got " + OptionValueText(value) + ".");
  }
}

void ReadColor(const char* module, const mxArray* value, qarn::DisplayOptions& options)
{
  const std::vector<double> v = IsRealNumeric(value) ? RealValues(value) : std::vector<double>();
  bool valid = v.size() == 3;
  for (double entry : v)
  {
    // A NaN entry fails these comparisons and so needs no test of its own.
    valid = valid && entry >= 0.0 && entry <= 1.0;
  }
  if (!valid)
  {
    Fail(module, "colorValue",
      "the option 'Color' must be [r g b] with each entry in 0..1; got " +
        OptionValueText(value) + ".");
  }
  options.HasColor = true;
  for (int i = 0; i < 3; ++i)
  {
    options.Color[i] = v[i];
  }
}

bool IsAcceptedClass(const mxArray* array)
{
  return mxIsUint8(array) || mxIsInt8(array) || mxIsUint16(array) || mxIsInt16(array) ||
    mxIsUint32(array) || mxIsInt32(array);
}
}

namespace qarn
{
// Sets only the lower bound. Inputs past `required` are left to GetDisplayOptions, which reads
// them as name-value pairs.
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
  // Trailing dimensions of length 1 are not counted by the host, so a 4x5x1x1 array passes as 2-D.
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
  // VTK holds image dimensions as int, so a longer axis could not be represented.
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

// Requiring exactly one element also refuses empty arrays, so mxGetScalar has something to read.
// NaN and Inf pass; a caller that needs a finite value tests for it, as GetIsoValue does.
double GetRealScalar(const char* module, const mxArray* value, const char* name,
  const char* reason)
{
  if (!mxIsNumeric(value) || mxIsComplex(value) || mxGetNumberOfElements(value) != 1)
  {
    Fail(module, reason,
      std::string(name) + " must be a real numeric scalar; got " + TypeText(value) + ".");
  }
  return mxGetScalar(value);
}

// Accepts either one number, the distance between slices with x and y fixed at 1, or three numbers
// for the axes in turn. The scalar 2.5 gives {1, 1, 2.5}.
void GetSpacing(const char* module, const mxArray* value, const mxArray* volume,
  double spacing[3])
{
  const mwSize* dims = mxGetDimensions(volume);
  // A 2-D array has only two entries in dims; reading dims[2] would run past them, so the third
  // length is taken as 1.
  const mwSize lengths[3] = { dims[0], dims[1],
    mxGetNumberOfDimensions(volume) > 2 ? dims[2] : 1 };
  const bool isVector = IsRealNumeric(value) && mxGetNumberOfDimensions(value) == 2 &&
    mxGetM(value) * mxGetN(value) == 3 && (mxGetM(value) == 1 || mxGetN(value) == 1);
  if (!isVector)
  {
    if (!IsRealNumeric(value) || mxGetNumberOfElements(value) != 1)
    {
      Fail(module, "spacingNotScalar",
        "the slice spacing s must be a real numeric scalar, or the voxel size a real 1x3 "
        "vector [sx sy sz]; got " + TypeText(value) + ".");
    }
    spacing[0] = spacing[1] = 1.0;
    spacing[2] = mxGetScalar(value);
    CheckSpacingValue(module, spacing[2], lengths[2], "the slice spacing s");
    return;
  }
  const std::vector<double> entries = RealValues(value);
  for (int i = 0; i < 3; ++i)
  {
    spacing[i] = entries[i];
    const std::string name =
      "s(" + std::to_string(i + 1) + "), the voxel size along " + "xyz"[i] + ",";
    // Each entry is checked against the length of its own axis, so the same spacing may pass along
    // a short axis and fail along a long one.
    CheckSpacingValue(module, spacing[i], lengths[i], name.c_str());
  }
}

// An axis of 5 voxels spans 4 steps, so |s| may be at most MaxExtent / 4; an axis of 1 voxel is
// counted as 2, hence 1 step. Negative spacings are judged by their magnitude. As steps is at
// least 1, the division in the message is defined.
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

// Reads the inputs from index `required` on in pairs. With required 2 and five inputs, i is 2 and
// then 4, where i + 1 equals nrhs and the last name is reported as lacking its value. A repeated
// option overwrites the earlier one, and with no pairs the defaults come back unchanged.
DisplayOptions GetDisplayOptions(const char* module, int nrhs, const mxArray* prhs[],
  int required, const char* usage, bool takesColor)
{
  const std::string names = takesColor ? "'DisplayRange' and 'Color'" : "'DisplayRange'";
  DisplayOptions options;
  for (int i = required; i < nrhs; i += 2)
  {
    const std::string name = TextOf(prhs[i]);
    // Anything but a nonempty row of characters ends up here, so a stray number is reported as a
    // surplus input rather than as an unknown option.
    if (name.empty())
    {
      Fail(module, "tooManyInputs",
        "expected " + std::to_string(required) + " inputs, as in " + usage +
          ", then name-value options (" + names + "); input " + std::to_string(i + 1) + " is " +
          OptionValueText(prhs[i]) + ", not an option name.");
    }
    const bool isRange = SameName(name, "DisplayRange");
    if (!isRange && !(takesColor && SameName(name, "Color")))
    {
      Fail(module, "unknownOption",
        "unknown option '" + name + "'; " + module + " takes " + names + ".");
    }
    const char* canonical = isRange ? "DisplayRange" : "Color";
    if (i + 1 == nrhs)
    {
      Fail(module, "optionWithoutValue",
        std::string("the option '") + canonical + "' has no value after it.");
    }
    if (isRange)
    {
      ReadDisplayRange(module, prhs[i + 1], options);
    }
    else
    {
      ReadColor(module, prhs[i + 1], options);
    }
  }
  return options;
}

// Hands the tested connection to the caller instead of closing it. planeVolume may be null, which
// skips the texture limit.
XDisplayConnection CheckDisplay(const char* module, const mxArray* planeVolume)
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
  XDisplayConnection checked(display);
  const bool hasOpenGL = HasOpenGLWindows(display);
  // The limit is asked for only where there are OpenGL windows and a volume to compare with it; 0
  // leaves the dimensions unchecked.
  const int maxTextureSize = hasOpenGL && planeVolume ? MaxTextureSize(display) : 0;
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
  return checked;
#else
  (void)module;
  (void)planeVolume;
  // Without X there is nothing to test, and the connection returned is made from a null display.
  return XDisplayConnection(nullptr);
#endif
}

void FailDisplayLost(const char* module)
{
  const char* name = std::getenv("DISPLAY");
  // getenv can return null, which must not be appended to a string, so the name falls back to
  // empty text.
  Fail(module, "displayLost",
    std::string("the X display \"") + (name ? name : "") +
      "\" went away while the window was open; the window is gone.");
}
}
