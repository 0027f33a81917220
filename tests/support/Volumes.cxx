/*
 * Fills test images from formulas, so that the expected shape follows from arithmetic. The shape
 * builders hand a lambda to NewVolume, which evaluates it once per voxel. The lambdas work in
 * voxel indices; a spacing other than 1 is set afterwards and leaves the values alone.
 */
#include "Volumes.h"

#include <vtkDataArray.h>
#include <vtkImageData.h>
#include <vtkPointData.h>

#include <algorithm>
#include <cmath>

namespace qarn::test
{
vtkSmartPointer<vtkImageData> NewVolume(const std::array<int, 3>& dimensions, int scalarType,
  const std::function<double(int, int, int)>& value)
{
  auto image = vtkSmartPointer<vtkImageData>::New();
  image->SetDimensions(dimensions.data());
  image->AllocateScalars(scalarType, 1);
  vtkDataArray* scalars = image->GetPointData()->GetScalars();
  vtkIdType id = 0;
  for (int z = 0; z < dimensions[2]; ++z)
    for (int y = 0; y < dimensions[1]; ++y)
      for (int x = 0; x < dimensions[0]; ++x)
      {
        // id follows VTK's point order, x fastest, so the loops must keep this nesting. Rounding
        // first keeps an integer type from cutting the fraction: 999.7 is stored as 1000.
        scalars->SetComponent(id++, 0, std::round(value(x, y, z)));
      }
  return image;
}

vtkSmartPointer<vtkImageData> NewCubeVolume()
{
  return NewVolume({ 16, 16, 16 }, VTK_UNSIGNED_SHORT,
    [](int x, int y, int z)
    {
      const auto inside = [](int i) { return i >= 5 && i <= 10; };
      return inside(x) && inside(y) && inside(z) ? 4000.0 : 0.0;
    });
}

vtkSmartPointer<vtkImageData> NewPhantom(int n)
{
  const double c = (n - 1) / 2.0, r = n / 3.0;
  return NewVolume({ n, n, n }, VTK_UNSIGNED_SHORT,
    [=](int x, int y, int z)
    {
      const bool ball = (x - c) * (x - c) + (y - c) * (y - c) + (z - c) * (z - c) <= r * r;
      const auto inCube = [n](int i) { return i >= n / 2 && i < 5 * n / 8; };
      // The cube is tested first because it overlaps the ball. For n = 64 it covers indices 32 to
      // 39, and the ball has radius 21.33 about 31.5.
      return inCube(x) && inCube(y) && inCube(z) ? 2000.0 : ball ? 1000.0 : 0.0;
    });
}

vtkSmartPointer<vtkImageData> Ball::NewImage() const
{
  const double c = (this->N - 1) / 2.0;
  return NewVolume({ this->N, this->N, this->N }, this->ScalarType,
    [=](int x, int y, int z)
    {
      const double r = std::sqrt((x - c) * (x - c) + (y - c) * (y - c) + (z - c) * (z - c));
      // With N = 64, Peak 2000 and Rim 0, r = 14.4 is half of Falloff() and gives 1000; max holds
      // Rim farther out.
      return this->Rim + (this->Peak - this->Rim) * std::max(0.0, 1.0 - r / this->Falloff());
    });
}

vtkSmartPointer<vtkImageData> NewInvertedSphere(int scalarType)
{
  // The factor 4 is the z spacing squared. The lowest value on a face is 900, at k = 0.
  auto image = NewVolume({ 64, 64, 32 }, scalarType,
    [](int i, int j, int k)
    { return (i - 31.0) * (i - 31) + (j - 31.0) * (j - 31) + 4.0 * (k - 15) * (k - 15); });
  image->SetSpacing(1.0, 1.0, 2.0);
  return image;
}

vtkSmartPointer<vtkImageData> NewHollowBlock()
{
  return NewVolume({ 48, 48, 48 }, VTK_UNSIGNED_SHORT,
    [](int i, int j, int k)
    {
      const double r =
        std::sqrt((i - 23.5) * (i - 23.5) + (j - 23.5) * (j - 23.5) + (k - 23.5) * (k - 23.5));
      return std::clamp(100.0 * (r - 8.0), 0.0, 1000.0);
    });
}

vtkSmartPointer<vtkImageData> NewOctahedronRamp()
{
  // The corners hold 115 - 60 = 55, so no value goes below zero in the unsigned type.
  return NewVolume({ 41, 41, 41 }, VTK_UNSIGNED_SHORT,
    [](int i, int j, int k)
    { return 115.0 - std::abs(i - 20) - std::abs(j - 20) - std::abs(k - 20); });
}
}
