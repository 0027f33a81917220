#include "vtkQarnVolumeBlockRanges.h"

#include "vtkQarnVolumeCellMath.h"

#include <vtkImageData.h>
#include <vtkSMPTools.h>

#include <algorithm>
#include <cstddef>
#include <limits>
#include <type_traits>

namespace
{
template <typename T>
void BuildBlockRange(const T* voxels, const int dims[3], const int counts[3], double* range)
{
  const std::ptrdiff_t strideY = dims[0];
  const std::ptrdiff_t strideZ = static_cast<std::ptrdiff_t>(dims[0]) * dims[1];
  const int size = vtkQarnVolumeBlockRanges::BlockSize;
  vtkSMPTools::For(0, counts[2], [&](vtkIdType zBegin, vtkIdType zEnd) {
    for (vtkIdType bz = zBegin; bz < zEnd; ++bz)
      for (int by = 0; by < counts[1]; ++by)
        for (int bx = 0; bx < counts[0]; ++bx)
        {
          // A block of cells reaches the voxels on its far faces too.
          T lo = std::numeric_limits<T>::max();
          T hi = std::numeric_limits<T>::lowest();
          const int z1 = std::min(static_cast<int>(bz + 1) * size, dims[2] - 1);
          const int y1 = std::min((by + 1) * size, dims[1] - 1);
          const int x1 = std::min((bx + 1) * size, dims[0] - 1);
          for (int z = static_cast<int>(bz) * size; z <= z1; ++z)
            for (int y = by * size; y <= y1; ++y)
            {
              const T* row = voxels + z * strideZ + y * strideY;
              for (int x = bx * size; x <= x1; ++x)
              {
                lo = std::min(lo, row[x]);
                hi = std::max(hi, row[x]);
              }
            }
          double* r = range + 2 * (bx + counts[0] * (by + counts[1] * bz));
          r[0] = lo;
          r[1] = hi;
        }
  });
}
}

void vtkQarnVolumeBlockRanges::Update(vtkImageData* input)
{
  if (this->Input != input || input->GetMTime() > this->BuildTime)
  {
    this->Build(input);
  }
}

void vtkQarnVolumeBlockRanges::Build(vtkImageData* input)
{
  const int* dims = input->GetDimensions();
  Level& blocks = this->Levels[0];
  Level& groups = this->Levels[1];
  blocks.Size = BlockSize;
  groups.Size = BlockSize * GroupSize;
  for (int a = 0; a < 3; ++a)
  {
    blocks.Counts[a] = (dims[a] - 2) / BlockSize + 1;
    groups.Counts[a] = (blocks.Counts[a] - 1) / GroupSize + 1;
  }
  const int* counts = blocks.Counts;
  this->BlockRange.assign(2 * static_cast<std::size_t>(counts[0]) * counts[1] * counts[2], 0.0);
  void* voxels = input->GetScalarPointer();
  vtkQarnDispatchIntegerType(input->GetScalarType(), [&](auto* typed) {
    using T = std::remove_pointer_t<decltype(typed)>;
    BuildBlockRange(static_cast<const T*>(voxels), dims, counts, this->BlockRange.data());
  });
  const int* g = groups.Counts;
  this->GroupRange.assign(2 * static_cast<std::size_t>(g[0]) * g[1] * g[2], 0.0);
  for (int gz = 0; gz < g[2]; ++gz)
    for (int gy = 0; gy < g[1]; ++gy)
      for (int gx = 0; gx < g[0]; ++gx)
      {
        double* r = this->GroupRange.data() + 2 * (gx + g[0] * (gy + g[1] * gz));
        r[0] = std::numeric_limits<double>::infinity();
        r[1] = -std::numeric_limits<double>::infinity();
        for (int z = gz * GroupSize; z < std::min((gz + 1) * GroupSize, counts[2]); ++z)
          for (int y = gy * GroupSize; y < std::min((gy + 1) * GroupSize, counts[1]); ++y)
            for (int x = gx * GroupSize; x < std::min((gx + 1) * GroupSize, counts[0]); ++x)
            {
              const double* b = this->BlockRange.data() + 2 * (x + counts[0] * (y + counts[1] * z));
              r[0] = std::min(r[0], b[0]);
              r[1] = std::max(r[1], b[1]);
            }
      }
  blocks.Range = this->BlockRange.data();
  groups.Range = this->GroupRange.data();
  this->Input = input;
  this->BuildTime.Modified();
}

void vtkQarnVolumeBlockRanges::GetScalarRange(double range[2]) const
{
  range[0] = std::numeric_limits<double>::max();
  range[1] = -std::numeric_limits<double>::max();
  for (std::size_t i = 0; i < this->GroupRange.size(); i += 2)
  {
    range[0] = std::min(range[0], this->GroupRange[i]);
    range[1] = std::max(range[1], this->GroupRange[i + 1]);
  }
}
