#include "Arguments.h"

#include <cctype>
#include <cstdint>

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
    default: return {};
  }
}

std::string TextOf(const mxArray* value)
{
  if (!mxIsChar(value) || mxGetM(value) != 1 || mxGetNumberOfDimensions(value) != 2)
  {
    return "";
  }
  std::vector<char> text(mxGetN(value) + 1);
  mxGetString(value, text.data(), text.size());
  return text.data();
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
