/*
 * Builds a pyramid of minimum and maximum keys over a volume's voxels. Update compares the input
 * and its modification time with the last build and calls Build only when they differ. Build goes
 * from the finest level up: the blocks are scanned from the voxels in parallel, which also sets
 * the key mapping and the exact scalar range, and each coarser level is then merged from the
 * finished one below it without reading voxels again.
 */
#include "vtkQarnVolumeBlockRanges.h"

#include "vtkQarnVolumeCellMath.h"

#include <vtkImageData.h>
#include <vtkSMPTools.h>

#include <algorithm>
#include <cstddef>
#include <limits>
#include <type_traits>
#include <vector>

namespace
{
using Key = vtkQarnVolumeBlockRanges::Key;
constexpr int LastKey = vtkQarnVolumeBlockRanges::LastKey;

// The exact range of each block, handed to store(block, lo, hi), and the
// volume's range.
template <typename T, typename Store>
void BuildBlockRange(const T* voxels, const int dims[3], const int counts[3], const Store& store,
  double scalarRange[2])
{
  // Wide strides keep the voxel offsets of large volumes from overflowing an int.
  const std::ptrdiff_t strideY = dims[0];
  const std::ptrdiff_t strideZ = static_cast<std::ptrdiff_t>(dims[0]) * dims[1];
  const int size = vtkQarnVolumeBlockRanges::BlockSize;
  // The exact range of each slab of blocks, for the volume's.
  std::vector<T> slabLo(counts[2]), slabHi(counts[2]);
  // Each slab writes just its own blocks and its own slabLo and slabHi entries, so threads need no
  // lock; the voxel planes that neighbouring slabs share are only read.
  vtkSMPTools::For(0, counts[2],
    [&](vtkIdType zBegin, vtkIdType zEnd)
    {
      for (vtkIdType bz = zBegin; bz < zEnd; ++bz)
      {
        slabLo[bz] = std::numeric_limits<T>::max();
        slabHi[bz] = std::numeric_limits<T>::lowest();
        for (int by = 0; by < counts[1]; ++by)
          for (int bx = 0; bx < counts[0]; ++bx)
          {
            // A block of cells reaches the voxels on its far faces too.
            T lo = std::numeric_limits<T>::max();
            T hi = std::numeric_limits<T>::lowest();
            // Four cells span five voxels, and the last block is cut at the volume's edge: 10
            // voxels along an axis give blocks over voxels 0-4, 4-8 and 8-9.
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
            // x runs fastest, the order that Level::GetRange reads.
            store(bx + static_cast<std::size_t>(counts[0]) * (by + counts[1] * bz), lo, hi);
            slabLo[bz] = std::min(slabLo[bz], lo);
            slabHi[bz] = std::max(slabHi[bz], hi);
          }
      }
    });
  scalarRange[0] = *std::min_element(slabLo.begin(), slabLo.end());
  scalarRange[1] = *std::max_element(slabHi.begin(), slabHi.end());
}

// The blocks' keys: voxels of up to 16 bits are their own keys, larger
// ones are kept exactly until the volume's range sets the keys' step.
template <typename T>
void BuildBlockKeys(const T* voxels, const int dims[3], const int counts[3], Key* range,
  vtkQarnVolumeBlockRanges::Keys& keys, double scalarRange[2])
{
  if constexpr (sizeof(T) <= sizeof(Key))
  {
    // Subtracting the type's lowest value makes signed voxels non-negative and keeps their order:
    // a signed 16-bit -1000 becomes key 31768.
    const long long base = std::numeric_limits<T>::lowest();
    keys.Set(base, 0);
    BuildBlockRange(
      voxels, dims, counts,
      [&](std::size_t block, T lo, T hi)
      {
        range[2 * block] = static_cast<Key>(lo - base);
        range[2 * block + 1] = static_cast<Key>(hi - base);
      },
      scalarRange);
  }
  else
  {
    const std::size_t n = static_cast<std::size_t>(counts[0]) * counts[1] * counts[2];
    std::vector<T> exact(2 * n);
    BuildBlockRange(
      voxels, dims, counts,
      [&](std::size_t block, T lo, T hi)
      {
        exact[2 * block] = lo;
        exact[2 * block + 1] = hi;
      },
      scalarRange);
    // With the volume's minimum as base, no difference below is negative.
    const long long base = static_cast<long long>(scalarRange[0]);
    const long long span = static_cast<long long>(scalarRange[1]) - base;
    int shift = 0;
    // The smallest step whose last key still reaches the maximum: a span of 100000 exceeds 65535
    // but not 131070, so shift is 1.
    while (span > (static_cast<long long>(LastKey) << shift))
    {
      ++shift;
    }
    keys.Set(base, shift);
    // Added before the shift, this rounds maxima up. At shift 1, an offset of 5 gives minimum key
    // 2 (offset 4) and maximum key 3 (offset 6), so the range still encloses the voxel. The loop
    // above ensures that even the rounded-up span fits in a Key.
    const long long round = (1LL << shift) - 1;
    for (std::size_t i = 0; i < n; ++i)
    {
      range[2 * i] = static_cast<Key>((exact[2 * i] - base) >> shift);
      range[2 * i + 1] = static_cast<Key>((exact[2 * i + 1] - base + round) >> shift);
    }
  }
}

// The ranges of `groups`, each the union of GroupSize^3 boxes of `below`.
void BuildGroupRange(const vtkQarnVolumeBlockRanges::Level& below,
  const vtkQarnVolumeBlockRanges::Level& groups, Key* range)
{
  const int gs = vtkQarnVolumeBlockRanges::GroupSize;
  const int* g = groups.Counts;
  const int* c = below.Counts;
  for (int gz = 0; gz < g[2]; ++gz)
    for (int gy = 0; gy < g[1]; ++gy)
      for (int gx = 0; gx < g[0]; ++gx)
      {
        Key* r = range + 2 * (gx + g[0] * (gy + g[1] * gz));
        // An inverted range, which the first box merged replaces. Merging keys directly is enough,
        // since all levels share one base and shift.
        r[0] = LastKey;
        r[1] = 0;
        // The last group along an axis may hold fewer than GroupSize boxes.
        for (int z = gz * gs; z < std::min((gz + 1) * gs, c[2]); ++z)
          for (int y = gy * gs; y < std::min((gy + 1) * gs, c[1]); ++y)
            for (int x = gx * gs; x < std::min((gx + 1) * gs, c[0]); ++x)
            {
              const Key* b = below.Range + 2 * (x + c[0] * (y + c[1] * z));
              r[0] = std::min(r[0], b[0]);
              r[1] = std::max(r[1], b[1]);
            }
      }
}
}

void vtkQarnVolumeBlockRanges::Update(vtkImageData* input)
{
  // `input` must not be null. Input starts as null, so the first call always builds.
  if (this->Input != input || input->GetMTime() > this->BuildTime)
  {
    this->Build(input);
  }
}

void vtkQarnVolumeBlockRanges::Build(vtkImageData* input)
{
  const int* dims = input->GetDimensions();
  for (int l = 0; l < NumberOfLevels; ++l)
  {
    Level& level = this->Levels[l];
    for (int a = 0; a < 3; ++a)
    {
      // Both divisions round up, so a partial box at the far edge is counted: 512 voxels have 511
      // cells, giving 128 blocks, then 32 and 8 groups.
      level.Counts[a] = l == 0 ? (dims[a] - 2) / BlockSize + 1
                               : (this->Levels[l - 1].Counts[a] - 1) / GroupSize + 1;
    }
    this->Ranges[l].assign(
      2 * static_cast<std::size_t>(level.Counts[0]) * level.Counts[1] * level.Counts[2], 0);
    // Taken after assign, which may move the storage; a later Build can therefore invalidate Range
    // pointers held from before.
    level.Range = this->Ranges[l].data();
    if (l == 0)
    {
      void* voxels = input->GetScalarPointer();
      // The callback uses only the type of its argument; the data comes from `voxels`.
      vtkQarnDispatchIntegerType(input->GetScalarType(),
        [&](auto* typed)
        {
          using T = std::remove_pointer_t<decltype(typed)>;
          BuildBlockKeys(static_cast<const T*>(voxels), dims, level.Counts, this->Ranges[0].data(),
            this->KeysOfValues, this->ScalarRange);
        });
    }
    else
    {
      BuildGroupRange(this->Levels[l - 1], level, this->Ranges[l].data());
    }
  }
  this->Input = input;
  // VTK's modification times come from one increasing counter, so this stamp, set last, stays
  // above the input's until the input is modified again.
  this->BuildTime.Modified();
}
