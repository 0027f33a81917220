#ifndef vtkQarnRayCastImage_h
#define vtkQarnRayCastImage_h

#include <algorithm>
#include <vector>

// The image that the rays of one frame fill: one ray per pixel, each pixel
// covering ImageSampleDistance^2 pixels of the viewport, its ray through
// their centre, over the part of the viewport that the volume covers.
// Colours are RGBA bytes, premultiplied by alpha, as
// vtkQarnRayCastImageDisplay draws them.
class vtkQarnRayCastImage
{
public:
  // Places the image on a viewport of `width` x `height` pixels, at one ray
  // per `sampleDistance`^2 pixels, over `box` (x0, x1, y0, y1 in viewport
  // pixels), and clears it.
  void Allocate(int width, int height, int sampleDistance, const double box[4]);

  // The image's first pixel, counted in image pixels from the viewport's
  // corner.
  const int* GetImageOrigin() const { return this->ImageOrigin; }
  // The image's size, in pixels.
  const int* GetImageInUseSize() const { return this->ImageInUseSize; }
  int GetImageSampleDistance() const { return this->ImageSampleDistance; }
  long GetNumberOfPixels() const
  {
    return static_cast<long>(this->ImageInUseSize[0]) * this->ImageInUseSize[1];
  }

  unsigned char* GetImage() { return this->Image.data(); }
  const unsigned char* GetImage() const { return this->Image.data(); }
  unsigned char* GetPixel(int column, int row)
  {
    return this->Image.data() + 4 * (static_cast<long>(row) * this->ImageInUseSize[0] + column);
  }

  // The centre of pixel (column, row) in normalised device coordinates.
  void GetPixelCentre(int column, int row, double& x, double& y) const
  {
    x = this->ToNdc(0, this->ImageOrigin[0] + column + 0.5);
    y = this->ToNdc(1, this->ImageOrigin[1] + row + 0.5);
  }

  // The edges of the image's pixels in normalised device coordinates.
  void GetImageBounds(double& x0, double& x1, double& y0, double& y1) const
  {
    x0 = this->ToNdc(0, this->ImageOrigin[0]);
    x1 = this->ToNdc(0, this->ImageOrigin[0] + this->ImageInUseSize[0]);
    y0 = this->ToNdc(1, this->ImageOrigin[1]);
    y1 = this->ToNdc(1, this->ImageOrigin[1] + this->ImageInUseSize[1]);
  }

  // A colour or opacity in [0, 1] as a pixel's byte.
  static unsigned char ToByte(double value)
  {
    return static_cast<unsigned char>(255.0 * std::clamp(value, 0.0, 1.0) + 0.5);
  }

private:
  // Image pixels along `axis`, counted from the viewport's corner, in
  // normalised device coordinates.
  double ToNdc(int axis, double pixels) const
  {
    return 2.0 * pixels * this->ImageSampleDistance / this->ViewportSize[axis] - 1.0;
  }

  int ViewportSize[2] = { 1, 1 };
  int ImageOrigin[2] = { 0, 0 };
  int ImageInUseSize[2] = { 0, 0 };
  int ImageSampleDistance = 1;
  std::vector<unsigned char> Image;
};

#endif
