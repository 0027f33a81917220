#ifndef vtkQarnMIPRayFunction_h
#define vtkQarnMIPRayFunction_h

#include <vector>

class vtkImageData;
class vtkQarnRayCastImage;
class vtkVolumeProperty;
struct vtkQarnVolumeRay;
struct vtkQarnVolumeRayCastFrame;
template <typename T>
class vtkQarnVolumeCells;

// The maximum-intensity ray function: each ray keeps the largest
// interpolated value it meets, shown through the volume property's colour
// and opacity. A ray starts from its value where the ray above it had its
// maximum, skips the blocks whose largest voxel cannot raise its
// maximum above that or above the value up to which colour and opacity stay
// the lowest ones, and stops once its maximum reaches the value from which
// they stay the same.
class vtkQarnMIPRayFunction
{
public:
  // The frame's part: the property's colour and opacity, premultiplied,
  // tabulated at TableSize values evenly over `range`, the data's range, as
  // VTK's ray casters tabulate their transfer functions.
  void Prepare(vtkVolumeProperty* property, const double range[2]);

  // Casts the rays of `image` through `input`, an image of integer scalars.
  void CastRays(
    const vtkQarnVolumeRayCastFrame& frame, vtkImageData* input, vtkQarnRayCastImage& image);

  static constexpr int TableSize = 4096;

private:
  // Casts the rays of pixels begin to end - 1 of `row` through `cells`,
  // whose voxels are `voxels`, each seeded where seedsAbove (when given)
  // puts the maximum of the ray above it, else where the row's last ray
  // before `begin` had its own, and puts in `seeds` the t of its own
  // maximum, or -1 for a pixel whose ray misses the volume.
  template <typename T>
  void CastRun(const vtkQarnVolumeRayCastFrame& frame, const vtkQarnVolumeCells<T>& cells,
    const T* voxels, vtkQarnRayCastImage& image, int row, int begin, int end,
    const double* seedsAbove, double* seeds) const;

  // The rays of a row sampled together.
  static constexpr int RunLength = 16;

  std::vector<float> Table;
  double TableMinimum = 0.0;
  double TableStep = 0.0;
  // The value from which the table holds its last entry.
  double SaturationValue = 0.0;
  // The value up to which the table holds its first entry.
  double FloorValue = 0.0;
};

#endif
