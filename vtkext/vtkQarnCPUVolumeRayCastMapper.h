#ifndef vtkQarnCPUVolumeRayCastMapper_h
#define vtkQarnCPUVolumeRayCastMapper_h

#include "vtkQarnIsosurfaceRayFunction.h"
#include "vtkQarnMIPRayFunction.h"
#include "vtkQarnRayCastImage.h"
#include "vtkQarnVolumeBlockRanges.h"

#include <vtkNew.h>
#include <vtkSmartPointer.h>
#include <vtkVolumeMapper.h>

#include <vector>

class vtkRayCastImageDisplayHelper;
class vtkRenderer;
class vtkVolume;
class vtkWindow;

// A ray caster on the CPU for the two ray functions of the viewers, chosen by
// the blend mode:
// - ISOSURFACE_BLEND: along each ray, every place where the trilinearly
//   interpolated volume passes through the volume property's first
//   isosurface value, in either direction, is located exactly within its cell
//   (the root of the interpolant along the ray) and shaded with the
//   interpolated central-difference gradient there. The crossings are
//   composited front to back with the property's colour and opacity at the
//   iso-value, as VTK's GPU ray caster does in that mode, so both draw the
//   same surface.
// - MAXIMUM_INTENSITY_BLEND: each ray keeps the largest interpolated value
//   it meets, shown through the property's colour and opacity.
// Rays come from the renderer's active camera, one per image pixel inside the
// volume's projected box, split over threads with vtkSMPTools. A min/max of
// each block of 8^3 cells and of each group of 8^3 blocks, built once for an
// input, lets a ray skip every block that cannot hold the iso-value (or raise
// its maximum). While the user
// interacts (an allocated render time under a second) the image is cast at a
// lower resolution. The voxels are read in place in the six integer scalar
// types; the finished image is drawn by the ray-cast image display helper.
// Only a volume with an identity or affine prop matrix, one scalar component
// and no cropping or clipping is drawn; there is no geometry to intermix with.
class vtkQarnCPUVolumeRayCastMapper : public vtkVolumeMapper
{
public:
  static vtkQarnCPUVolumeRayCastMapper* New();
  vtkTypeMacro(vtkQarnCPUVolumeRayCastMapper, vtkVolumeMapper);

  void Render(vtkRenderer* renderer, vtkVolume* volume) override;
  void ReleaseGraphicsResources(vtkWindow* window) override;

  // The image sample distance of the last frame: 1 at rest, 2 to 8 while
  // the user interacts.
  int GetLastImageSampleDistance() const { return this->LastImageSampleDistance; }

protected:
  vtkQarnCPUVolumeRayCastMapper();
  ~vtkQarnCPUVolumeRayCastMapper() override;

private:
  vtkQarnCPUVolumeRayCastMapper(const vtkQarnCPUVolumeRayCastMapper&) = delete;
  void operator=(const vtkQarnCPUVolumeRayCastMapper&) = delete;

  int ChooseImageSampleDistance(vtkVolume* volume, long rays) const;

  vtkSmartPointer<vtkRayCastImageDisplayHelper> ImageDisplayHelper;
  vtkQarnVolumeBlockRanges BlockRanges;
  vtkQarnRayCastImage Image;
  vtkQarnIsosurfaceRayFunction Isosurface;
  vtkQarnMIPRayFunction MIP;
  double SecondsPerRay = 0.0;
  int LastImageSampleDistance = 1;
};

#endif
