#ifndef vtkQarnIsosurfaceRayFunction_h
#define vtkQarnIsosurfaceRayFunction_h

#include "vtkQarnRayStartImage.h"
#include "vtkQarnVolumeCellMath.h"

class vtkImageData;
class vtkQarnRayCastImage;
class vtkRenderer;
class vtkVolumeProperty;
struct vtkQarnVolumeRay;
struct vtkQarnVolumeRayCastFrame;
template <typename T>
class vtkQarnVolumeCells;

// The isosurface ray function: along each ray, every place where the
// interpolated volume passes through the volume property's first
// isosurface value, in either direction, located exactly within its cell
// and shaded with the interpolated gradient there, composited front to back
// with the property's colour and opacity at the iso-value, as VTK's GPU ray
// caster does in its isosurface blend mode.
class vtkQarnIsosurfaceRayFunction
{
public:
  // The frame's part, from the property and the renderer's lights: false
  // when there is nothing to draw (no isosurface value, or a transparent
  // surface).
  bool Prepare(vtkVolumeProperty* property, vtkRenderer* renderer);

  // Casts the rays of `image` through `input`, an image of integer scalars.
  void CastRays(
    const vtkQarnVolumeRayCastFrame& frame, vtkImageData* input, vtkQarnRayCastImage& image);

private:
  template <typename T>
  void CastRay(const vtkQarnVolumeRayCastFrame& frame, const vtkQarnVolumeCells<T>& cells,
    const vtkQarnVolumeRay& ray, unsigned char* pixel) const;

  double IsoValue = 0.0;
  // The whole numbers next to the iso-value, for integer voxels: a voxel is
  // at most the iso-value when at most IsoFloor, at least it when at least
  // IsoCeiling.
  long long IsoFloor = 0;
  long long IsoCeiling = 0;
  // Their keys in the frame's block ranges: a box is wholly at most the
  // iso-value when its maximum key is at most IsoBelowKey, at least it when
  // its minimum key is at least IsoAboveKey.
  int IsoBelowKey = 0;
  int IsoAboveKey = 0;
  // Colour and opacity of the isosurface, the same for every crossing.
  double IsoColor[3] = { 0, 0, 0 };
  double IsoOpacity = 0.0;
  // Shading, as the headlight of VTK's GPU ray caster lights a surface.
  bool Shade = false;
  double Ambient = 0.0, Diffuse = 0.0, Specular = 0.0, SpecularPower = 1.0;
  // SpecularPower where it is a whole number up to MaximumWholePower, taken
  // by multiplications; else -1.
  int WholeSpecularPower = -1;
  static constexpr int MaximumWholePower = 1024;
  double LightDiffuse[3] = { 0, 0, 0 };
  double LightSpecular[3] = { 0, 0, 0 };
  bool TwoSidedLighting = false;
  // Where each ray can first meet a block that holds the iso-value.
  vtkQarnRayStartImage Starts;
};

#endif
