#include "vtkQarnRayCastImage.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

void vtkQarnRayCastImage::Allocate(int width, int height, int sampleDistance, const double box[4])
{
  const int d = sampleDistance;
  this->ImageSampleDistance = d;
  this->ViewportSize[0] = width;
  this->ViewportSize[1] = height;
  // Whole image pixels over the box, the last one reaching past the
  // viewport's edge where d does not divide its size.
  const int columns = (width + d - 1) / d;
  const int rows = (height + d - 1) / d;
  this->ImageOrigin[0] = static_cast<int>(std::floor(box[0] / d));
  this->ImageOrigin[1] = static_cast<int>(std::floor(box[2] / d));
  this->ImageInUseSize[0] =
    std::min(static_cast<int>(std::ceil(box[1] / d)), columns) - this->ImageOrigin[0];
  this->ImageInUseSize[1] =
    std::min(static_cast<int>(std::ceil(box[3] / d)), rows) - this->ImageOrigin[1];
  this->Image.assign(
    4 * static_cast<std::size_t>(this->ImageInUseSize[0]) * this->ImageInUseSize[1], 0);
}
