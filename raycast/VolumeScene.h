#ifndef qarn_VolumeScene_h
#define qarn_VolumeScene_h

#include "RayCastMapper.h"
#include "ViewerWindow.h"

#include <vtkNew.h>
#include <vtkSmartPointer.h>
#include <vtkVolume.h>
#include <vtkVolumeMapper.h>
#include <vtkVolumeProperty.h>

class vtkImageData;

namespace qarn
{
// What the ray-cast viewers show: the image as one volume, ray cast with
// trilinear sampling and the volume property's default transfer functions,
// the only prop of the viewer window. Nothing is rendered until OpenWindow.
//
// Members are declared in reverse release order: the window objects go
// first, then the volume, the mapper and the property. (The window objects
// are made after the volume pipeline rather than before it; nothing in the
// pipeline depends on which comes first.) The image belongs to the caller,
// who must keep it alive longer than the scene.
struct VolumeScene
{
  // With ray caster `kind`, its window on `display`.
  VolumeScene(vtkImageData* image, RayCaster kind, XDisplayConnection display);
  VolumeScene(const VolumeScene&) = delete;
  VolumeScene& operator=(const VolumeScene&) = delete;

  // The start-up sequence: the window appears, then takes input.
  void Start();

  // Shows the values in `range` from black to white (SetGreyRamp), in place
  // of the volume property's default grey ramp over 0..1024.
  void SetDisplayRange(const double range[2]);

  vtkNew<vtkVolumeProperty> Property;
  vtkSmartPointer<vtkVolumeMapper> Mapper;
  vtkNew<vtkVolume> Volume;
  ViewerWindow Window;
  const RayCaster Kind;
};

namespace mip
{
// qarn_mip's scene: each ray keeps the largest scalar value it meets.
struct MipScene : VolumeScene
{
  MipScene(vtkImageData* image, RayCaster kind, XDisplayConnection display = XDisplayConnection());
};
}

namespace surface
{
// qarn_surface's scene: shaded, in the isosurface blend mode, each ray
// stopping at the surface where the volume takes the iso-value that the
// volume property holds as its first isosurface value. With the GPU caster
// and our CPU one.
struct SurfaceScene : VolumeScene
{
  SurfaceScene(vtkImageData* image, double isoValue, RayCaster kind,
    XDisplayConnection display = XDisplayConnection());
};
}
}

#endif
