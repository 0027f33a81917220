#ifndef qarn_RayCastMapper_h
#define qarn_RayCastMapper_h

#include "DisplayProbe.h"
#include "DisplayRange.h"

#include <vtkSmartPointer.h>
#include <vtkVolumeMapper.h>

#include <string>

class vtkImageData;
class vtkVolume;

namespace qarn
{
// The ray casters: vtkVolumeMapper subclasses whose blend mode selects the
// ray function. VTK's GPU ray caster and fixed-point CPU ray caster, and our
// own CPU ray caster (vtkQarnCPUVolumeRayCastMapper), which finds the true
// isosurface as the GPU one does.
enum class RayCaster
{
  FixedPoint,
  Gpu,
  Cpu
};

// The GPU ray caster on a hardware OpenGL renderer; the viewer's own CPU
// caster `software` on a software renderer (Mesa's llvmpipe, softpipe,
// swrast), where the GPU ray caster runs on the CPU and is the slower, and
// where the renderer is unknown. Given the image, `software` also when an
// axis is longer than the largest 3-D texture the OpenGL driver takes (the
// GPU caster then draws nothing at all, while the CPU casters read the image
// in place at any size), and when the GPU caster would lose the image's
// contrast over `displayRange` (see GpuHoldsContrast).
RayCaster ChooseRayCaster(RayCaster software, const DisplayProbe& display, vtkImageData* image,
  const double* displayRange = nullptr);

// As 'RayCaster' asks: 'cpu' our CPU caster, 'gpu' VTK's GPU caster, 'auto'
// the choice above.
RayCaster ChooseRayCaster(RayCasterChoice choice, RayCaster software, const DisplayProbe& display,
  vtkImageData* image, const double* displayRange = nullptr);

// The choice by renderer and texture size, from the OpenGL renderer string,
// the driver's largest 3-D texture and the image's dimensions (null: any
// image fits).
RayCaster ChooseRayCaster(
  RayCaster software, const std::string& renderer, int max3DTextureSize, const int* dims);

// Whether VTK's GPU ray caster shows `image` as its values are. It samples
// 32-bit scalars from a float texture, whose integers beyond 2^24 are 2^-24
// of their size apart: data with a small contrast on a large offset (2^26 + 4
// in 2^26) come out of it flat. True when that spacing at the largest
// magnitude of the data (and of `displayRange`, when given) is at most a
// 1024th of the values shown: the display range, else the data's range. The
// data's range is read for 32-bit scalars only, through the array's cached
// range that the GPU caster reads too.
bool GpuHoldsContrast(vtkImageData* image, const double* displayRange);

vtkSmartPointer<vtkVolumeMapper> NewRayCastMapper(RayCaster kind);

// Connects the image to the volume's mapper, in place: the mapper reads the
// image's own voxels, never a copy.
// - An axis of negative spacing (V mirrored along it) goes to the mapper as
//   its mirror image of positive spacing, a shallow copy of the image, and
//   the volume's matrix mirrors it back: VTK's GPU caster draws a volume of
//   negative spacing wrongly (shrunk, cut or not at all). The points and
//   bounds of the volume are those of the image as given.
// - The ray casters sample between voxels, so an axis of one voxel (a 2-D V
//   is one slice) has no depth and the volume shows nothing; such an axis
//   is repeated to two voxels on the way, a copy of a slice, not of the
//   volume.
void SetRayCastInput(vtkVolume* volume, vtkVolumeMapper* mapper, vtkImageData* image);
}

#endif
