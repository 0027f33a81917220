#include "Arguments.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <type_traits>

namespace
{
template <typename T>
std::vector<double> ValuesOf(const mxArray* value)
{
  const T* data = static_cast<const T*>(mxGetData(value));
  return std::vector<double>(data, data + mxGetNumberOfElements(value));
}
}

namespace qarn
{
bool IsRealNumeric(const mxArray* value)
{
  return mxIsNumeric(value) && !mxIsComplex(value) && !mxIsSparse(value);
}

std::vector<double> RealValues(const mxArray* value)
{
  switch (mxGetClassID(value))
  {
    case mxDOUBLE_CLASS:
      return ValuesOf<double>(value);
    case mxSINGLE_CLASS:
      return ValuesOf<float>(value);
    case mxINT8_CLASS:
      return ValuesOf<std::int8_t>(value);
    case mxUINT8_CLASS:
      return ValuesOf<std::uint8_t>(value);
    case mxINT16_CLASS:
      return ValuesOf<std::int16_t>(value);
    case mxUINT16_CLASS:
      return ValuesOf<std::uint16_t>(value);
    case mxINT32_CLASS:
      return ValuesOf<std::int32_t>(value);
    case mxUINT32_CLASS:
      return ValuesOf<std::uint32_t>(value);
    case mxINT64_CLASS:
      return ValuesOf<std::int64_t>(value);
    case mxUINT64_CLASS:
      return ValuesOf<std::uint64_t>(value);
    default:
      return {};
  }
}

std::string TextOf(const mxArray* value)
{
  if (!mxIsChar(value) || mxGetM(value) != 1 || mxGetNumberOfDimensions(value) != 2)
  {
    return "";
  }
  const mxChar* chars = mxGetChars(value);
  const mwSize n = mxGetN(value);
  if (std::find(chars, chars + n, 0) == chars + n)
  {
    // Room for every character in the host's multibyte encoding, four bytes
    // for each of MATLAB's UTF-16 characters.
    std::vector<char> text(n * sizeof(mxChar) * 2 + 1);
    mxGetString(value, text.data(), text.size());
    return text.data();
  }
  // An embedded NUL would end the host's C string there ('DisplayRange' and
  // more would read as 'DisplayRange'): the whole text is spelled out
  // instead, a NUL as "\0", other characters beyond ASCII as "?", so that it
  // matches no name or keyword and the message shows what was given.
  std::string text;
  for (mwSize i = 0; i < n; ++i)
  {
    const auto code = static_cast<std::make_unsigned_t<mxChar>>(chars[i]);
    text +=
      code == 0 ? std::string("\\0") : std::string(1, code < 128 ? static_cast<char>(code) : '?');
  }
  return text;
}

mxArray* NewCharOfString(const mxArray* value)
{
  if (!mxIsClass(value, "string") || mxGetNumberOfElements(value) != 1)
  {
    return nullptr;
  }
  // char takes its input read-only; the API's argument is not const.
  mxArray* input = const_cast<mxArray*>(value);
  mxArray* text = nullptr;
  if (mxArray* error = mexCallMATLABWithTrap(1, &text, 1, &input, "char"))
  {
    mxDestroyArray(error);
    return nullptr;
  }
  return text;
}

bool SameName(const std::string& given, const char* name)
{
  std::size_t i = 0;
  for (; i < given.size() && name[i]; ++i)
  {
    if (std::tolower(static_cast<unsigned char>(given[i])) !=
      std::tolower(static_cast<unsigned char>(name[i])))
    {
      return false;
    }
  }
  return i == given.size() && !name[i];
}
}
