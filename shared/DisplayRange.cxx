/*
 * Turns display options into the two values shown as black and white. GetDisplayRange picks the
 * source and widens a range without extent; for percentiles it calls GetPercentileRange, which
 * selects the code for the scalar type. That code counts voxels into a histogram in parallel,
 * walks the counts to the bins of the two ranks, and converts those bins back to data values.
 */
#include "DisplayRange.h"

#include <vtkImageData.h>
#include <vtkSMPThreadLocal.h>
#include <vtkSMPTools.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <vector>

namespace
{
// The histogram bin where the running count first passes `rank` voxels.
std::size_t BinOfRank(const std::vector<std::uint64_t>& histogram, std::uint64_t rank)
{
  // Ranks count from 0: with counts 2, 0, 3, rank 1 gives bin 0 and rank 2 gives bin 2, since an
  // empty bin cannot lift the sum past the rank.
  std::uint64_t below = 0;
  for (std::size_t bin = 0; bin < histogram.size(); ++bin)
  {
    below += histogram[bin];
    if (below > rank)
    {
      return bin;
    }
  }
  return histogram.size() - 1;
}

// Counts the voxels of each bin, a block of voxels at a time on each of
// VTK's threads, each thread into a histogram of its own.
template <typename T, typename BinOf>
class Histogram
{
public:
  Histogram(const T* voxels, std::size_t bins, BinOf binOf)
    : Voxels(voxels)
    , Bins(bins)
    , Bin(binOf)
  {
  }

  // VTK calls this on a thread before its first block, and Reduce once after the last, so neither
  // counting nor summing needs a lock.
  void Initialize() { this->Local.Local().assign(this->Bins, 0); }

  void operator()(vtkIdType begin, vtkIdType end)
  {
    std::vector<std::uint64_t>& counts = this->Local.Local();
    for (vtkIdType i = begin; i < end; ++i)
    {
      ++counts[this->Bin(this->Voxels[i])];
    }
  }

  void Reduce()
  {
    this->Counts.assign(this->Bins, 0);
    for (const std::vector<std::uint64_t>& counts : this->Local)
    {
      for (std::size_t bin = 0; bin < this->Bins; ++bin)
      {
        this->Counts[bin] += counts[bin];
      }
    }
  }

  std::vector<std::uint64_t> Counts;

private:
  const T* Voxels;
  const std::size_t Bins;
  const BinOf Bin;
  vtkSMPThreadLocal<std::vector<std::uint64_t>> Local;
};

template <typename T, typename BinOf>
std::vector<std::uint64_t> Count(const T* voxels, vtkIdType count, std::size_t bins, BinOf binOf)
{
  Histogram<T, BinOf> histogram(voxels, bins, binOf);
  vtkSMPTools::For(0, count, 1 << 20, histogram);
  return std::move(histogram.Counts);
}

template <typename T>
void PercentileRange(vtkImageData* image, double lower, double upper, double range[2])
{
  const T* voxels = static_cast<const T*>(image->GetScalarPointer());
  const vtkIdType count = image->GetNumberOfPoints();
  // 8- and 16-bit integers get one bin per value, so the result is exact;
  // wider types get 65536 bins between their minimum and maximum.
  constexpr bool OneBinPerValue = std::is_integral_v<T> && sizeof(T) <= 2;
  double dataRange[2];
  image->GetScalarRange(dataRange);
  double first = dataRange[0];
  double binWidth = 1.0;
  std::vector<std::uint64_t> histogram;
  if constexpr (OneBinPerValue)
  {
    histogram = Count(voxels, count, dataRange[1] - dataRange[0] + 1,
      [first](T v) { return static_cast<std::size_t>(v - first); });
  }
  else
  {
    constexpr std::size_t Bins = 65536;
    // The lower limit keeps the reciprocal finite when all voxels are equal; they then land in bin
    // 0.
    binWidth = std::max((dataRange[1] - first) / Bins, std::numeric_limits<double>::min());
    const double perBin = 1.0 / binWidth;
    // The maximum works out to about bin 65536, one past the end, so it is held to the last bin.
    histogram = Count(voxels, count, Bins,
      [first, perBin](T v)
      { return std::min(static_cast<std::size_t>((v - first) * perBin), Bins - 1); });
  }

  // Ranks run from 0 to count - 1 and are rounded outward: 1000 voxels at 0.5 and 99.5 percent
  // give 4.995 and 994.005, hence ranks 4 and 995.
  const double last = static_cast<double>(count - 1);
  const std::size_t lowBin = BinOfRank(histogram, static_cast<std::uint64_t>(lower / 100 * last));
  const std::size_t highBin =
    BinOfRank(histogram, static_cast<std::uint64_t>(std::ceil(upper / 100 * last)));
  range[0] = first + lowBin * binWidth;
  // A wide type's upper end is its bin's upper edge, so that the range holds
  // the percentile itself.
  range[1] = std::min(first + (highBin + (OneBinPerValue ? 0 : 1)) * binWidth, dataRange[1]);
  if (range[1] <= range[0])
  {
    // An 8-bit mask of zeros with very few ones has both percentiles at 0 and gets 0 to 1; a
    // constant image keeps equal ends here.
    range[1] = dataRange[1];
  }
}
}

namespace qarn
{
bool GetDisplayRange(const DisplayOptions& options, vtkImageData* image, double range[2])
{
  switch (options.RangeKind)
  {
    case DisplayRangeKind::Default:
      return false;
    case DisplayRangeKind::Given:
      range[0] = options.Range[0];
      range[1] = options.Range[1];
      break;
    case DisplayRangeKind::Data:
      image->GetScalarRange(range);
      break;
    case DisplayRangeKind::Auto:
      GetPercentileRange(image, 0.5, 99.5, range);
      break;
  }
  if (!(range[1] > range[0]))
  {
    range[1] = range[0] + 1.0;
  }
  return true;
}

void GetPercentileRange(vtkImageData* image, double lower, double upper, double range[2])
{
  switch (image->GetScalarType())
  {
    vtkTemplateMacro(PercentileRange<VTK_TT>(image, lower, upper, range));
    default:
      // Scalar types outside VTK's template list, such as bits, get their full range instead.
      image->GetScalarRange(range);
  }
}
}
