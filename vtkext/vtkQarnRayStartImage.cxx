#include "vtkQarnRayStartImage.h"

#include "vtkQarnRayCastImage.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

bool vtkQarnRayStartImage::Prepare(
  const vtkQarnVolumeRayCastFrame& frame, const vtkQarnRayCastImage& image)
{
  // A ray's t runs from its point on the near plane to its point on the far
  // one. Where the far plane's points all have the same homogeneous w, as in
  // the camera's perspective and parallel projections, t is the same affine
  // function of the point for every ray: (z + w) in clip coordinates over
  // twice the far plane's w. Its least value over a block is then at a
  // corner.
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
    this->ToClip[8 + c] = m[8 + c] + m[12 + c];
  }
  this->TScale = 0.5 * farW;
  for (int corner = 0; corner < 8; ++corner)
  {
    const double p[3] = { (corner & 1) ? frame.Dims[0] - 1.0 : 0.0,
      (corner & 2) ? frame.Dims[1] - 1.0 : 0.0, (corner & 4) ? frame.Dims[2] - 1.0 : 0.0 };
    if (!(m[12] * p[0] + m[13] * p[1] + m[14] * p[2] + m[15] > 0.0))
    {
      return false;
    }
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
  this->Starts.assign(static_cast<std::size_t>(this->Tiles[0]) * this->Tiles[1],
    std::numeric_limits<float>::infinity());
  return true;
}

void vtkQarnRayStartImage::Project(const vtkQarnVolumeRayCastFrame& frame, const int block[3])
{
  const int size = vtkQarnVolumeBlockRanges::BlockSize;
  double lo[3], hi[3];
  for (int a = 0; a < 3; ++a)
  {
    lo[a] = block[a] * size;
    hi[a] = std::min(lo[a] + size, frame.Dims[a] - 1.0);
  }
  const double* m = this->ToClip;
  const double* w = frame.IndexToNdc + 12;
  double u0 = std::numeric_limits<double>::infinity(), u1 = -u0;
  double v0 = u0, v1 = -u0;
  double t = u0;
  for (int corner = 0; corner < 8; ++corner)
  {
    const double p[3] = { (corner & 1) ? hi[0] : lo[0], (corner & 2) ? hi[1] : lo[1],
      (corner & 4) ? hi[2] : lo[2] };
    const double hx = m[0] * p[0] + m[1] * p[1] + m[2] * p[2] + m[3];
    const double hy = m[4] * p[0] + m[5] * p[1] + m[6] * p[2] + m[7];
    const double hzw = m[8] * p[0] + m[9] * p[1] + m[10] * p[2] + m[11];
    const double hw = w[0] * p[0] + w[1] * p[1] + w[2] * p[2] + w[3];
    const double u = (hx / hw - this->PixelOrigin[0]) * this->PixelScale[0] - 0.5;
    const double v = (hy / hw - this->PixelOrigin[1]) * this->PixelScale[1] - 0.5;
    u0 = std::min(u0, u);
    u1 = std::max(u1, u);
    v0 = std::min(v0, v);
    v1 = std::max(v1, v);
    t = std::min(t, hzw * this->TScale);
  }
  // The pixels whose centres lie over the block's corners' rectangle, with
  // room for the rounding of both; the start a little before the block, so
  // that a walk from it enters the block across its face.
  constexpr double slack = 1e-6;
  auto first = [](double p, int pixels)
  { return static_cast<int>(std::ceil(std::clamp(p - slack, 0.0, double(pixels)))); };
  auto last = [](double p, int pixels)
  { return static_cast<int>(std::floor(std::clamp(p + slack, -1.0, pixels - 1.0))); };
  const int c0 = first(u0, this->Pixels[0]), c1 = last(u1, this->Pixels[0]);
  const int r0 = first(v0, this->Pixels[1]), r1 = last(v1, this->Pixels[1]);
  if (c0 > c1 || r0 > r1)
  {
    return;
  }
  const float start =
    std::nextafter(static_cast<float>(t - slack), -std::numeric_limits<float>::infinity());
  for (int row = r0 / TileSize; row <= r1 / TileSize; ++row)
  {
    float* tile = this->Starts.data() + static_cast<std::size_t>(row) * this->Tiles[0];
    for (int column = c0 / TileSize; column <= c1 / TileSize; ++column)
    {
      tile[column] = std::min(tile[column], start);
    }
  }
}
