#include "vtkQarnRayStartImage.h"

#include "vtkQarnRayCastImage.h"
#include "vtkQarnVolumeCellMath.h"

#include <cmath>
#include <limits>

bool vtkQarnRayStartImage::Prepare(
  const vtkQarnVolumeRayCastFrame& frame, const vtkQarnRayCastImage& image)
{
  // A ray's t runs from its point on the near plane to its point on the far
  // one. Where the far plane's points all have the same homogeneous w, as in
  // the camera's perspective and parallel projections, t is the same affine
  // function of the point for every ray: (z + w) in clip coordinates over
  // twice the far plane's w. Its least value over a block is then at a
  // corner, the same corner for every block.
  const double* back = frame.NdcToIndex;
  const double farW = back[14] + back[15];
  if (!(farW > 0.0) || std::abs(back[12]) + std::abs(back[13]) > 1e-12 * farW)
  {
    return false;
  }
  const double* m = frame.IndexToNdc;
  for (int c = 0; c < 4; ++c)
  {
    this->ToClip[c] = m[c];
    this->ToClip[4 + c] = m[4 + c];
    this->ToClip[8 + c] = m[12 + c];
    this->ToClip[12 + c] = m[8 + c] + m[12 + c];
  }
  this->TScale = 0.5 * farW;
  // Every block is taken whole, those on the volume's far faces too: their
  // corners past the volume must lie before the eye.
  constexpr int size = vtkQarnVolumeBlockRanges::BlockSize;
  const int* blocks = frame.Levels[0].Counts;
  const double* w = this->ToClip + 8;
  for (int corner = 0; corner < 8; ++corner)
  {
    const double p[3] = { (corner & 1) ? blocks[0] * size : 0.0,
      (corner & 2) ? blocks[1] * size : 0.0, (corner & 4) ? blocks[2] * size : 0.0 };
    if (!(w[0] * p[0] + w[1] * p[1] + w[2] * p[2] + w[3] > 0.0))
    {
      return false;
    }
  }
  this->NearestOffset = 0.0;
  this->FarthestOffset = 0.0;
  for (int corner = 0; corner < 8; ++corner)
  {
    const double d[3] = { (corner & 1) ? size : 0.0, (corner & 2) ? size : 0.0,
      (corner & 4) ? size : 0.0 };
    for (int r = 0; r < 3; ++r)
    {
      const double* row = this->ToClip + 4 * r;
      this->CornerOffsets[corner][r] = row[0] * d[0] + row[1] * d[1] + row[2] * d[2];
    }
    const double* zw = this->ToClip + 12;
    const double offset = zw[0] * d[0] + zw[1] * d[1] + zw[2] * d[2];
    this->NearestOffset = std::min(this->NearestOffset, offset);
    this->FarthestOffset = std::max(this->FarthestOffset, offset);
  }

  // Pixel centres at whole numbers: pixel (c, r) at (c, r).
  this->Pixels[0] = image.GetImageInUseSize()[0];
  this->Pixels[1] = image.GetImageInUseSize()[1];
  double x0, x1, y0, y1;
  image.GetImageBounds(x0, x1, y0, y1);
  this->PixelScale[0] = this->Pixels[0] / (x1 - x0);
  this->PixelScale[1] = this->Pixels[1] / (y1 - y0);
  this->PixelOrigin[0] = x0;
  this->PixelOrigin[1] = y0;
  this->Tiles[0] = (this->Pixels[0] + TileSize - 1) / TileSize;
  this->Tiles[1] = (this->Pixels[1] + TileSize - 1) / TileSize;
  const long tiles = static_cast<long>(this->Tiles[0]) * this->Tiles[1];
  if (tiles > this->Capacity)
  {
    this->Starts = std::make_unique<std::atomic<std::uint32_t>[]>(tiles);
    this->Ends = std::make_unique<std::atomic<std::uint32_t>[]>(tiles);
    this->Capacity = tiles;
  }
  const float none = std::numeric_limits<float>::infinity();
  std::uint32_t noneBits;
  std::memcpy(&noneBits, &none, sizeof noneBits);
  for (long i = 0; i < tiles; ++i)
  {
    this->Starts[i].store(noneBits, std::memory_order_relaxed);
    this->Ends[i].store(0, std::memory_order_relaxed);
  }
  return true;
}

void vtkQarnRayStartImage::Project(const int block[3])
{
  constexpr int size = vtkQarnVolumeBlockRanges::BlockSize;
  const double lo[3] = { static_cast<double>(block[0] * size), static_cast<double>(block[1] * size),
    static_cast<double>(block[2] * size) };
  double first[4];
  for (int r = 0; r < 4; ++r)
  {
    const double* row = this->ToClip + 4 * r;
    first[r] = row[0] * lo[0] + row[1] * lo[1] + row[2] * lo[2] + row[3];
  }
  double x0 = std::numeric_limits<double>::infinity(), x1 = -x0;
  double y0 = x0, y1 = -x0;
  for (const double* offset : this->CornerOffsets)
  {
    const double toNdc = 1.0 / (first[2] + offset[2]);
    const double x = (first[0] + offset[0]) * toNdc;
    const double y = (first[1] + offset[1]) * toNdc;
    x0 = std::min(x0, x);
    x1 = std::max(x1, x);
    y0 = std::min(y0, y);
    y1 = std::max(y1, y);
  }
  // The pixels whose centres lie over the corners' rectangle, with room for
  // the rounding of both.
  constexpr double slack = 1e-6;
  auto firstPixel = [](double p, int pixels)
  { return vtkQarnVolumeCellMath::Ceil(std::clamp(p - slack, 0.0, double(pixels))); };
  auto lastPixel = [](double p, int pixels)
  { return vtkQarnVolumeCellMath::Floor(std::clamp(p + slack, -1.0, pixels - 1.0)); };
  auto toPixel = [this](int axis, double ndc)
  { return (ndc - this->PixelOrigin[axis]) * this->PixelScale[axis] - 0.5; };
  const int c0 = firstPixel(toPixel(0, x0), this->Pixels[0]);
  const int c1 = lastPixel(toPixel(0, x1), this->Pixels[0]);
  const int r0 = firstPixel(toPixel(1, y0), this->Pixels[1]);
  const int r1 = lastPixel(toPixel(1, y1), this->Pixels[1]);
  if (c0 > c1 || r0 > r1)
  {
    return;
  }
  // The start a little before the block and the end a little past it, the
  // slack and then the next float out, so that a walk between them enters
  // and leaves the block across its faces; the neighbours of a float above
  // 0 are the bits next to its own.
  const double tNear = (first[3] + this->NearestOffset) * this->TScale;
  const double tFar = (first[3] + this->FarthestOffset) * this->TScale;
  auto bitsOf = [](double t)
  {
    const float f = static_cast<float>(t);
    std::uint32_t bits = 0;
    if (f > 0.0f)
    {
      std::memcpy(&bits, &f, sizeof bits);
    }
    return bits;
  };
  const std::uint32_t startBits = std::max(bitsOf(tNear - slack), 1u) - 1u;
  const std::uint32_t endBits = bitsOf(tFar + slack) + 1u;
  for (int row = r0 / TileSize; row <= r1 / TileSize; ++row)
  {
    const long before = static_cast<long>(row) * this->Tiles[0];
    std::atomic<std::uint32_t>* starts = this->Starts.get() + before;
    std::atomic<std::uint32_t>* ends = this->Ends.get() + before;
    for (int column = c0 / TileSize; column <= c1 / TileSize; ++column)
    {
      std::uint32_t old = starts[column].load(std::memory_order_relaxed);
      while (startBits < old &&
        !starts[column].compare_exchange_weak(old, startBits, std::memory_order_relaxed))
      {
      }
      old = ends[column].load(std::memory_order_relaxed);
      while (endBits > old &&
        !ends[column].compare_exchange_weak(old, endBits, std::memory_order_relaxed))
      {
      }
    }
  }
}
