/*
 * Builds the wording of errors from host arrays and throws it as a C++ exception. OptionValueText
 * quotes a char row, lists up to four real numbers through ValueText and passes other
 * non-character values to TypeText, which takes dimensions from SizeOf. The formatters only read
 * their argument and return a new string.
 */
#include "Messages.h"

#include "Arguments.h"

#include <cmath>
#include <cstdio>

namespace qarn
{
CallFailure::CallFailure(const std::string& id, const std::string& message)
  : std::runtime_error(message)
  , Id(id)
{
}

void Fail(const char* module, const char* reason, const std::string& message)
{
  throw CallFailure(std::string(module) + ":" + reason, message);
}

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

std::string TypeText(const mxArray* value)
{
  // Logical, char, cell and struct values are not numeric to the host, so they are named by class
  // before the complex and sparse tests.
  if (!mxIsNumeric(value))
  {
    return std::string("a value of class ") + mxGetClassName(value);
  }
  if (mxIsComplex(value))
  {
    return "a complex number";
  }
  if (mxIsSparse(value))
  {
    return std::string("a sparse ") + mxGetClassName(value) + " array of size " + SizeOf(value);
  }
  return "a numeric array of size " + SizeOf(value);
}

std::string OptionValueText(const mxArray* value)
{
  if (mxIsChar(value))
  {
    return mxGetM(value) == 1 && mxGetNumberOfDimensions(value) == 2
      ? "'" + TextOf(value) + "'"
      : "a character array of size " + SizeOf(value);
  }
  // The values 1 to 4 are listed as "[1 2 3 4]"; a full 1-by-5 double becomes "a numeric array of
  // size 1x5".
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
}
