#ifndef vtkQarnCPUVolumeRayCastMapper_h
#define vtkQarnCPUVolumeRayCastMapper_h

#include "vtkQarnIsosurfaceRayFunction.h"
#include "vtkQarnMIPRayFunction.h"
#include "vtkQarnRayCastImage.h"
#include "vtkQarnRayCastImageDisplay.h"
#include "vtkQarnVolumeBlockRanges.h"
#include "vtkQarnVolumeRayCastFrame.h"

#include <vtkVolumeMapper.h>

class vtkImageData;
class vtkRenderer;
class vtkVolume;
class vtkWindow;

// A ray caster on the CPU for the two ray functions of the viewers, chosen by
// the blend mode:
// - ISOSURFACE_BLEND (vtkQarnIsosurfaceRayFunction): along each ray, every
//   place where the trilinearly interpolated volume passes through the
//   volume property's first isosurface value is located exactly within its
//   cell and shaded, as VTK's GPU ray caster does in that mode, so both draw
//   the same surface.
// - MAXIMUM_INTENSITY_BLEND (vtkQarnMIPRayFunction): each ray keeps the
//   largest interpolated value it meets, shown through the property's colour
//   and opacity.
// Rays come from the renderer's active camera, one per image pixel inside the
// volume's projected box (vtkQarnRayCastImage), split over threads with
// vtkSMPTools. The min/max of blocks of cells and of groups of blocks
// (vtkQarnVolumeBlockRanges), built once for an input, lets a ray skip every
// box that cannot change what it shows. While the user interacts (an
// allocated render time under a second) the image is cast at a lower
// resolution, one for the whole interaction. The voxels are read in place, in their own integer
// type; the finished image is drawn where its rays were cast (vtkQarnRayCastImageDisplay).
//
// As VTK's mappers do, a frame with nothing to draw (no input, an empty or
// flat volume, no isosurface value, a volume off the screen) draws nothing
// silently, and an input that this mapper cannot draw (scalars other than
// one component of an integer type up to 32 bits, another blend mode,
// cropping, clipping planes) is reported with vtkErrorMacro. There is no
// geometry to intermix with.
class vtkQarnCPUVolumeRayCastMapper : public vtkVolumeMapper
{
public:
  static vtkQarnCPUVolumeRayCastMapper* New();
  vtkTypeMacro(vtkQarnCPUVolumeRayCastMapper, vtkVolumeMapper);

  void Render(vtkRenderer* renderer, vtkVolume* volume) override;
  void ReleaseGraphicsResources(vtkWindow* window) override;

  // The image sample distance of the last frame: 1 at rest, 2 to 8 while
  // the user interacts, the same through one interaction.
  int GetLastImageSampleDistance() const { return this->LastImageSampleDistance; }

  // The image of the last frame, as its rays left it.
  const vtkQarnRayCastImage& GetLastImage() const { return this->Image; }

protected:
  vtkQarnCPUVolumeRayCastMapper();
  ~vtkQarnCPUVolumeRayCastMapper() override;

private:
  vtkQarnCPUVolumeRayCastMapper(const vtkQarnCPUVolumeRayCastMapper&) = delete;
  void operator=(const vtkQarnCPUVolumeRayCastMapper&) = delete;

  // The stages of Render, in order; each but the last returns false when the
  // frame ends there.
  // The input, brought up to date and checked, with its block ranges.
  vtkImageData* UpdateInput();
  // The blend mode's ray function, with its part of the frame.
  bool PrepareRayFunction(vtkRenderer* renderer, vtkVolume* volume);
  // The frame's geometry, and the image placed over the volume's projection
  // at the sample distance that the allocated render time allows.
  bool PlaceImage(vtkRenderer* renderer, vtkVolume* volume, vtkImageData* input);
  // The rays, timed for the next frame's sample distance.
  void CastRays(vtkImageData* input);
  void DisplayImage(vtkRenderer* renderer, vtkVolume* volume);

  int ChooseImageSampleDistance(vtkVolume* volume, long rays);

  vtkQarnRayCastImageDisplay ImageDisplay;
  vtkQarnVolumeBlockRanges BlockRanges;
  vtkQarnVolumeRayCastFrame Frame;
  vtkQarnRayCastImage Image;
  vtkQarnIsosurfaceRayFunction Isosurface;
  vtkQarnMIPRayFunction MIP;
  double SecondsPerRay = 0.0;
  int LastImageSampleDistance = 1;
  // The distance of the interaction under way; 0 at rest.
  int DragImageSampleDistance = 0;
};

#endif
