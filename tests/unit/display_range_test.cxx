// The ranges of the 'DisplayRange' option, on images of every integer width.
#include "DisplayRange.h"

#include <vtkImageData.h>
#include <vtkSmartPointer.h>
#include <vtkType.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace
{
// An image holding `values`, shuffled, as one row of voxels of type T.
template <typename T>
vtkSmartPointer<vtkImageData> NewImage(int scalarType, std::vector<double> values)
{
  std::shuffle(values.begin(), values.end(), std::mt19937(7));
  auto image = vtkSmartPointer<vtkImageData>::New();
  image->SetDimensions(static_cast<int>(values.size()), 1, 1);
  image->AllocateScalars(scalarType, 1);
  T* voxels = static_cast<T*>(image->GetScalarPointer());
  for (double v : values)
  {
    *voxels++ = static_cast<T>(v);
  }
  return image;
}

// 1000 voxels of first, first + step, ..., first + 999 step.
std::vector<double> Ramp(double first, double step)
{
  std::vector<double> values;
  for (int i = 0; i < 1000; ++i)
  {
    values.push_back(first + i * step);
  }
  return values;
}

std::vector<double> Range(vtkImageData* image)
{
  double range[2];
  qarn::GetPercentileRange(image, 0.5, 99.5, range);
  return { range[0], range[1] };
}

// Of 1000 voxels, the 0.5th percentile is the 5th smallest (rank 4) and the
// 99.5th the 996th (rank 995). 8- and 16-bit types give them exactly.
TEST(PercentileRange, IsExactForNarrowTypes)
{
  EXPECT_EQ(Range(NewImage<std::uint16_t>(VTK_UNSIGNED_SHORT, Ramp(0, 1))),
    (std::vector<double>{ 4, 995 }));
  EXPECT_EQ(
    Range(NewImage<std::int16_t>(VTK_SHORT, Ramp(-500, 1))), (std::vector<double>{ -496, 495 }));
  EXPECT_EQ(Range(NewImage<std::uint16_t>(VTK_UNSIGNED_SHORT, Ramp(64536, 1))),
    (std::vector<double>{ 64540, 65531 }));
  std::vector<double> bytes = Ramp(-128, 0);
  for (int i = 0; i < 1000; ++i)
  {
    bytes[i] = -128 + i % 256;
  }
  EXPECT_EQ(Range(NewImage<char>(VTK_CHAR, bytes)), (std::vector<double>{ -127, 126 }));
}

// 32-bit types: the range holds both percentiles, within 1/65536 of the
// data's range.
TEST(PercentileRange, HoldsThePercentilesForWideTypes)
{
  for (int type : { VTK_INT, VTK_UNSIGNED_INT })
  {
    const std::vector<double> values = Ramp(type == VTK_INT ? -2e9 : 0, 4e6);
    const auto image = type == VTK_INT ? NewImage<std::int32_t>(type, values)
                                       : NewImage<std::uint32_t>(type, values);
    const std::vector<double> range = Range(image);
    const double bin = (values.back() - values.front()) / 65536;
    EXPECT_LE(range[0], values[4]);
    EXPECT_GE(range[0], values[4] - bin);
    EXPECT_GE(range[1], values[995]);
    EXPECT_LE(range[1], values[995] + bin);
  }
}

// A few hot voxels leave the range where the bulk of the data lies, while
// the data's own range reaches them.
TEST(PercentileRange, IgnoresAFewHotVoxels)
{
  std::vector<double> values = Ramp(0, 0.01); // 0 to 9.99, ten voxels a value
  std::transform(
    values.begin(), values.end(), values.begin(), [](double v) { return int(v * 10); });
  values.insert(values.end(), { 30000, 30000, 30000 });
  const auto image = NewImage<std::int16_t>(VTK_SHORT, values);
  EXPECT_EQ(Range(image), (std::vector<double>{ 0, 99 }));

  qarn::DisplayOptions options;
  options.RangeKind = qarn::DisplayRangeKind::Data;
  double range[2];
  ASSERT_TRUE(qarn::GetDisplayRange(options, image, range));
  EXPECT_EQ(range[0], 0);
  EXPECT_EQ(range[1], 30000);
}

// A volume almost all of one value: its percentiles coincide, and the range
// reaches to the data's maximum instead of being empty.
TEST(PercentileRange, ReachesTheMaximumWhenThePercentilesCoincide)
{
  std::vector<double> values(996, 0.0);
  values.insert(values.end(), { 7, 7, 3, 3 });
  EXPECT_EQ(
    Range(NewImage<std::uint8_t>(VTK_UNSIGNED_CHAR, values)), (std::vector<double>{ 0, 7 }));
}

// Every kind of range has lo < hi, also on a volume of one value only; the
// default kind gives none.
TEST(DisplayRange, IsNeverEmpty)
{
  const auto image = NewImage<std::uint16_t>(VTK_UNSIGNED_SHORT, std::vector<double>(50, 5.0));
  qarn::DisplayOptions options;
  double range[2] = { -1, -1 };
  EXPECT_FALSE(qarn::GetDisplayRange(options, image, range));
  EXPECT_EQ(range[0], -1);
  for (auto kind : { qarn::DisplayRangeKind::Data, qarn::DisplayRangeKind::Auto })
  {
    options.RangeKind = kind;
    ASSERT_TRUE(qarn::GetDisplayRange(options, image, range));
    EXPECT_EQ(range[0], 5);
    EXPECT_EQ(range[1], 6);
  }
  options.RangeKind = qarn::DisplayRangeKind::Given;
  options.Range[0] = -3.5;
  options.Range[1] = 2;
  ASSERT_TRUE(qarn::GetDisplayRange(options, image, range));
  EXPECT_EQ(range[0], -3.5);
  EXPECT_EQ(range[1], 2);
}
}
