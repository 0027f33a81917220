/*
 * Turns the name-value inputs of a viewer call into one DisplayOptions. The table Readers ties
 * each option's name to its flag and to the function that checks its value; GetDisplayOptions
 * walks the inputs in pairs, finds the name there and calls that function. A reader either fills
 * its own fields of the shared DisplayOptions or ends the call through Fail, so options are
 * returned only when each pair was accepted. Readers copy numbers out of the host's arrays, so the
 * result outlives the temporary char arrays of OptionInputs.
 */
#include "Options.h"

#include "Arguments.h"
#include "Messages.h"

#include <climits>
#include <cmath>
#include <string>
#include <vector>

namespace
{
void ReadDisplayRange(const char* module, const mxArray* value, qarn::DisplayOptions& options)
{
  using qarn::DisplayRangeKind;
  // v is empty both for [] and for a value that is not real numeric, so the second branch asks
  // IsRealNumeric again; without that, the latter would be taken for [].
  const std::vector<double> v =
    qarn::IsRealNumeric(value) ? qarn::RealValues(value) : std::vector<double>();
  if (qarn::SameName(qarn::TextOf(value), "auto"))
  {
    options.RangeKind = DisplayRangeKind::Auto;
  }
  else if (qarn::IsRealNumeric(value) && v.empty())
  {
    options.RangeKind = DisplayRangeKind::Data;
  }
  else if (v.size() == 2 && std::isfinite(v[0]) && std::isfinite(v[1]) && v[0] < v[1])
  {
    // Reached by [0 255], say; [5 5], [9 2] and [0 Inf] go on to the error.
    options.RangeKind = DisplayRangeKind::Given;
    options.Range[0] = v[0];
    options.Range[1] = v[1];
  }
  else
  {
    qarn::Fail(module, "displayRangeValue",
      "the option 'DisplayRange' must be [lo hi] (finite, lo < hi), [] (the data's own range) "
      "or 'auto'; got " +
        qarn::OptionValueText(value) + ".");
  }
}

void ReadColor(const char* module, const mxArray* value, qarn::DisplayOptions& options)
{
  const std::vector<double> v =
    qarn::IsRealNumeric(value) ? qarn::RealValues(value) : std::vector<double>();
  bool valid = v.size() == 3;
  for (double entry : v)
  {
    // NaN fails entry >= 0.0, so it is refused like a number out of range.
    valid = valid && entry >= 0.0 && entry <= 1.0;
  }
  if (!valid)
  {
    qarn::Fail(module, "colorValue",
      "the option 'Color' must be [r g b] with each entry in 0..1; got " +
        qarn::OptionValueText(value) + ".");
  }
  // Fail does not return, so v has exactly three entries from here on.
  options.HasColor = true;
  for (int i = 0; i < 3; ++i)
  {
    options.Color[i] = v[i];
  }
}

void ReadRayCaster(const char* module, const mxArray* value, qarn::DisplayOptions& options)
{
  using qarn::RayCasterChoice;
  const std::string text = qarn::TextOf(value);
  if (qarn::SameName(text, "auto"))
  {
    options.RayCaster = RayCasterChoice::Auto;
  }
  else if (qarn::SameName(text, "cpu"))
  {
    options.RayCaster = RayCasterChoice::Cpu;
  }
  else if (qarn::SameName(text, "gpu"))
  {
    // Only the wish is stored; ViewerCall compares the volume with the driver's limit once the
    // display has been probed.
    options.RayCaster = RayCasterChoice::Gpu;
  }
  else
  {
    qarn::Fail(module, "rayCasterValue",
      "the option 'RayCaster' must be 'auto', 'cpu' or 'gpu'; got " + qarn::OptionValueText(value) +
        ".");
  }
}

void ReadColormap(const char* module, const mxArray* value, qarn::DisplayOptions& options)
{
  const std::string expected = "the option 'Colormap' must be an N-by-3 matrix (N >= 2) of rows "
                               "[r g b] in 0..1, as gray(256) or hot(64) give it; got ";
  // The test for two dimensions is needed because mxGetN multiplies all dimensions after the
  // first: an N-by-1-by-3 array would also give 3.
  const bool shaped = qarn::IsRealNumeric(value) && mxGetNumberOfDimensions(value) == 2 &&
    mxGetN(value) == 3 && mxGetM(value) >= 2 && mxGetM(value) <= static_cast<mwSize>(INT_MAX);
  if (!shaped)
  {
    qarn::Fail(module, "colormapValue", expected + qarn::OptionValueText(value) + ".");
  }
  const std::vector<double> v = qarn::RealValues(value);
  const std::size_t rows = mxGetM(value);
  options.Colormap.resize(v.size());
  // With 4 rows, i = 6 is row 3, column 2 of the host's matrix and lands in Colormap[7], the
  // second entry of the third triple. Each index is written once, so a repeated 'Colormap' leaves
  // nothing of the earlier one.
  for (std::size_t i = 0; i < v.size(); ++i)
  {
    // NaN fails both comparisons.
    if (!(v[i] >= 0.0 && v[i] <= 1.0))
    {
      qarn::Fail(module, "colormapValue",
        expected + qarn::ValueText(v[i]) + " in row " + std::to_string(i % rows + 1) + ", column " +
          std::to_string(i / rows + 1) + ".");
    }
    // Column-major in the host, one row after the other here.
    options.Colormap[3 * (i % rows) + i / rows] = v[i];
  }
}

void ReadOrientationMarker(const char* module, const mxArray* value, qarn::DisplayOptions& options)
{
  const std::string text = qarn::TextOf(value);
  double flag = -1.0; // neither true nor false
  // The element count is tested first, so that the reads below see exactly one element.
  if (mxGetNumberOfElements(value) == 1 && mxIsLogical(value))
  {
    flag = mxIsLogicalScalarTrue(value) ? 1.0 : 0.0;
  }
  else if (mxGetNumberOfElements(value) == 1 && qarn::IsRealNumeric(value))
  {
    // A number such as 2 or NaN equals neither 1.0 nor 0.0 below and ends in the error.
    flag = qarn::RealValues(value)[0];
  }
  if (qarn::SameName(text, "on") || flag == 1.0)
  {
    options.OrientationMarker = true;
  }
  else if (qarn::SameName(text, "off") || flag == 0.0)
  {
    options.OrientationMarker = false;
  }
  else
  {
    qarn::Fail(module, "orientationMarkerValue",
      "the option 'OrientationMarker' must be true, false, 'on' or 'off'; got " +
        qarn::OptionValueText(value) + ".");
  }
}

// Every option: its name as the messages spell it, its flag, its reader.
struct OptionReader
{
  const char* Name;
  unsigned Flag;
  void (*Read)(const char* module, const mxArray* value, qarn::DisplayOptions& options);
};

// The order here is the order in which messages list the names; the lookup and NamesOf both go
// through this table.
const OptionReader Readers[] = {
  { "DisplayRange", qarn::DisplayRangeOption, &ReadDisplayRange },
  { "Color", qarn::ColorOption, &ReadColor },
  { "RayCaster", qarn::RayCasterOption, &ReadRayCaster },
  { "Colormap", qarn::ColormapOption, &ReadColormap },
  { "OrientationMarker", qarn::OrientationMarkerOption, &ReadOrientationMarker },
};

// "'DisplayRange'", "'DisplayRange' and 'Color'", "'A', 'B' and 'C'".
std::string NamesOf(unsigned takes)
{
  // Collected first, since the separator depends on which name is the last.
  std::vector<std::string> names;
  for (const OptionReader& reader : Readers)
  {
    if (takes & reader.Flag)
    {
      names.push_back(std::string("'") + reader.Name + "'");
    }
  }
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i)
  {
    // Of three names, the second gets ", " and the third " and "; a single name gets no separator,
    // as i == 0 is tested first.
    text += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
  }
  return text;
}

// The inputs after the required ones, each MATLAB string scalar among them
// as a char row vector of its own, held until the options have been read.
class OptionInputs
{
public:
  OptionInputs(int nrhs, const mxArray* prhs[], int required)
    : Inputs(prhs, prhs + nrhs)
  {
    // With room for every input, push_back cannot fail between making an array and recording it
    // for release.
    this->Made.reserve(this->Inputs.size());
    for (std::size_t i = static_cast<std::size_t>(required); i < this->Inputs.size(); ++i)
    {
      if (mxArray* text = qarn::NewCharOfString(this->Inputs[i]))
      {
        this->Made.push_back(text);
        // Only this copy of the pointer list changes; the caller's prhs keeps its own array.
        this->Inputs[i] = text;
      }
    }
  }
  ~OptionInputs()
  {
    // Frees just the arrays made here; the other entries of Inputs belong to the caller.
    for (mxArray* text : this->Made)
    {
      mxDestroyArray(text);
    }
  }
  // A copy would destroy the arrays in Made a second time.
  OptionInputs(const OptionInputs&) = delete;
  OptionInputs& operator=(const OptionInputs&) = delete;

  const mxArray* operator[](int i) const { return this->Inputs[i]; }

private:
  std::vector<const mxArray*> Inputs;
  std::vector<mxArray*> Made;
};
}

namespace qarn
{
DisplayOptions GetDisplayOptions(const char* module, int nrhs, const mxArray* given[], int required,
  const char* usage, unsigned takes)
{
  const std::string names = NamesOf(takes);
  const OptionInputs prhs(nrhs, given, required);
  DisplayOptions options;
  // With required = 2 and nrhs = 6, names are at 2 and 4, values at 3 and 5. With no inputs after
  // the required ones, the defaults are returned.
  for (int i = required; i < nrhs; i += 2)
  {
    const std::string name = TextOf(prhs[i]);
    if (name.empty())
    {
      Fail(module, "tooManyInputs",
        "expected " + std::to_string(required) + " inputs, as in " + usage +
          ", then name-value options (" + names + "); input " + std::to_string(i + 1) + " is " +
          OptionValueText(prhs[i]) + ", not an option name.");
    }
    const OptionReader* reader = nullptr;
    for (const OptionReader& candidate : Readers)
    {
      // An option that exists but is not in `takes` counts as unknown for this viewer.
      if ((takes & candidate.Flag) && SameName(name, candidate.Name))
      {
        reader = &candidate;
      }
    }
    if (!reader)
    {
      Fail(module, "unknownOption",
        "unknown option '" + name + "'; " + module + " takes " + names + ".");
    }
    // Checked before prhs[i + 1] is read, which would lie past the end, and after the lookup, so
    // that a misspelled last name is reported as unknown.
    if (i + 1 == nrhs)
    {
      Fail(module, "optionWithoutValue",
        std::string("the option '") + reader->Name + "' has no value after it.");
    }
    reader->Read(module, prhs[i + 1], options);
  }
  return options;
}
}
