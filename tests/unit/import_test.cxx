// The volume import against Octave's own mxArray functions.
#include "MxArrayToImageData.h"

#include <vtkImageData.h>
#include <vtkSmartPointer.h>
#include <vtkType.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace
{
using ImagePtr = vtkSmartPointer<vtkImageData>;

// Take adopts the reference that MxArrayToImageData returns without adding one, so the image is
// released with the last ImagePtr. A null result stays null, which is how the tests below
// recognise a refusal.
ImagePtr Import(const mxArray* array)
{
  return ImagePtr::Take(MxArrayToImageData(array));
}

// The elements start at zero, and the caller owns the array: each test ends its use with
// mxDestroyArray.
mxArray* NewArray(std::vector<mwSize> dims, mxClassID classId, mxComplexity complexity = mxREAL)
{
  return mxCreateNumericArray(dims.size(), dims.data(), classId, complexity);
}

struct AcceptedClass
{
  // Becomes the suffix of the test's name, so it must be unique in the suite and hold only
  // characters that GoogleTest accepts there.
  const char* Name;
  mxClassID ClassId;
  int ScalarType;
};

class ImportAcceptsClass : public testing::TestWithParam<AcceptedClass>
{
};

TEST_P(ImportAcceptsClass, GivesOneComponentImageOfItsScalarType)
{
  // Three different sizes, so that swapped axes would show in the extent: 4, 5, 3 must give 0..3,
  // 0..4, 0..2, both ends included.
  mxArray* array = NewArray({ 4, 5, 3 }, GetParam().ClassId);
  const ImagePtr image = Import(array);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->GetScalarType(), GetParam().ScalarType);
  EXPECT_EQ(image->GetNumberOfScalarComponents(), 1);
  int extent[6];
  image->GetExtent(extent);
  EXPECT_EQ(std::vector<int>(extent, extent + 6), (std::vector<int>{ 0, 3, 0, 4, 0, 2 }));
  double spacing[3], origin[3];
  image->GetSpacing(spacing);
  image->GetOrigin(origin);
  EXPECT_EQ(std::vector<double>(spacing, spacing + 3), (std::vector<double>{ 1, 1, 1 }));
  EXPECT_EQ(std::vector<double>(origin, origin + 3), (std::vector<double>{ 0, 0, 0 }));
  EXPECT_EQ(image->GetReferenceCount(), 1) << "the caller must hold the only reference";
  mxDestroyArray(array);
}

INSTANTIATE_TEST_SUITE_P(SixIntegerClasses, ImportAcceptsClass,
  testing::Values(AcceptedClass{ "uint8", mxUINT8_CLASS, VTK_UNSIGNED_CHAR },
    AcceptedClass{ "int8", mxINT8_CLASS, VTK_CHAR },
    AcceptedClass{ "uint16", mxUINT16_CLASS, VTK_UNSIGNED_SHORT },
    AcceptedClass{ "int16", mxINT16_CLASS, VTK_SHORT },
    AcceptedClass{ "uint32", mxUINT32_CLASS, VTK_UNSIGNED_INT },
    AcceptedClass{ "int32", mxINT32_CLASS, VTK_INT }),
  [](const testing::TestParamInfo<AcceptedClass>& info) { return std::string(info.param.Name); });

TEST(Import, RefusesOtherClassesMoreDimensionsAndNull)
{
  for (mxClassID refused : { mxDOUBLE_CLASS, mxSINGLE_CLASS, mxINT64_CLASS, mxUINT64_CLASS })
  {
    // The shape is one that other tests import, which leaves the class as the only ground for
    // refusal.
    mxArray* array = NewArray({ 2, 2, 2 }, refused);
    EXPECT_EQ(Import(array), nullptr) << mxGetClassName(array);
    mxDestroyArray(array);
  }
  // Logical and char arrays have classes of their own, so they are refused even where their
  // elements are as wide as an accepted integer.
  mxArray* logical = mxCreateLogicalMatrix(2, 2);
  EXPECT_EQ(Import(logical), nullptr);
  mxDestroyArray(logical);
  mxArray* text = mxCreateString("volume");
  EXPECT_EQ(Import(text), nullptr);
  mxDestroyArray(text);

  // The class is accepted here, so the refusal comes from the fourth dimension. Its size must
  // exceed 1, or the host would drop it and count three.
  mxArray* fourD = NewArray({ 2, 2, 2, 2 }, mxUINT8_CLASS);
  EXPECT_EQ(Import(fourD), nullptr);
  mxDestroyArray(fourD);

  EXPECT_EQ(Import(nullptr), nullptr);
}

TEST(Import, TwoDimensionalArrayIsOneSlice)
{
  // 4x5x1 is 4x5 to the host: trailing singleton dimensions are not counted.
  for (std::vector<mwSize> dims : { std::vector<mwSize>{ 4, 5 }, std::vector<mwSize>{ 4, 5, 1 } })
  {
    mxArray* array = NewArray(dims, mxUINT8_CLASS);
    const ImagePtr image = Import(array);
    ASSERT_NE(image, nullptr);
    int* d = image->GetDimensions();
    EXPECT_EQ(std::vector<int>(d, d + 3), (std::vector<int>{ 4, 5, 1 }));
    int extent[6];
    image->GetExtent(extent);
    EXPECT_EQ(std::vector<int>(extent, extent + 6), (std::vector<int>{ 0, 3, 0, 4, 0, 0 }));
    mxDestroyArray(array);
  }
}

TEST(Import, VoxelXYZHoldsElementAtRowColumnSlice)
{
  mxArray* array = NewArray({ 3, 4, 2 }, mxINT16_CLASS);
  auto* v = static_cast<int16_t*>(mxGetData(array));
  for (int k = 0; k < 2; ++k)
    for (int j = 0; j < 4; ++j)
      for (int i = 0; i < 3; ++i)
      {
        // The first index runs fastest. Each element gets its own value, so any mix-up of axes
        // shows: i=2, j=3, k=1 is element 2 + 3 * (3 + 4 * 1) = 23 and holds -1000 + 200 + 30 + 1
        // = -769.
        v[i + 3 * (j + 4 * k)] =
          static_cast<int16_t>(-1000 + 100 * i + 10 * j + k); // V(i+1, j+1, k+1)
      }
  const ImagePtr image = Import(array);
  ASSERT_NE(image, nullptr);
  for (int z = 0; z < 2; ++z)
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 3; ++x)
      {
        EXPECT_EQ(image->GetScalarComponentAsDouble(x, y, z, 0), -1000 + 100 * x + 10 * y + z)
          << "voxel " << x << "," << y << "," << z;
      }
  EXPECT_EQ(image->GetScalarComponentAsDouble(2, 3, 1, 0), v[2 + 3 * (3 + 4 * 1)]);
  mxDestroyArray(array);
}

TEST(Import, ValuesArriveUnconvertedAndArrayIsUntouched)
{
  mxArray* array = NewArray({ 2, 2 }, mxUINT32_CLASS);
  auto* v = static_cast<uint32_t*>(mxGetData(array));
  // The two middle values, 2^31 and 2^32 - 1, would turn negative if read as signed 32-bit; a
  // double holds both exactly. In the 2x2 array they are voxels (1, 0) and (0, 1).
  const uint32_t values[] = { 0u, 2147483648u, 4294967295u, 7u };
  std::memcpy(v, values, sizeof values);
  {
    const ImagePtr image = Import(array);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetScalarType(), VTK_UNSIGNED_INT);
    EXPECT_EQ(image->GetScalarComponentAsDouble(1, 0, 0, 0), 2147483648.0);
    EXPECT_EQ(image->GetScalarComponentAsDouble(0, 1, 0, 0), 4294967295.0);
  }
  // The image went out of scope above, so the comparison covers its release as well as the import
  // and the reads.
  EXPECT_EQ(std::memcmp(v, values, sizeof values), 0) << "the host's array was written to";
  mxDestroyArray(array);
}

TEST(Import, ImageReadsTheHostsMemoryInPlace)
{
  mxArray* array = NewArray({ 64, 64, 64 }, mxUINT16_CLASS);
  const ImagePtr image = Import(array);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->GetScalarPointer(), mxGetData(array));
  // A later change in the host's array shows through: nothing was copied.
  static_cast<uint16_t*>(mxGetData(array))[1 + 64 * (2 + 64 * 3)] = 4321;
  // Voxel (1, 2, 3) is element 1 + 64 * (2 + 64 * 3) = 12417, the one just written through the
  // host's pointer.
  EXPECT_EQ(image->GetScalarComponentAsDouble(1, 2, 3, 0), 4321);
  mxDestroyArray(array);
}
}
