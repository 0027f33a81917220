#ifndef vtkQarnVolumeRayCastFrame_h
#define vtkQarnVolumeRayCastFrame_h

#include "vtkQarnVolumeBlockRanges.h"

class vtkImageData;
class vtkRenderer;
class vtkVolume;

// What the rays of one frame share, whatever their ray function: the
// volume's shape and skipping levels, and how the view maps onto it.
// Positions are in index space, where voxel (i, j, k) sits at the point
// (i, j, k) and the volume spans [0, Dims - 1].
struct vtkQarnVolumeRayCastFrame
{
  int Dims[3] = { 0, 0, 0 };
  double Spacing[3] = { 1, 1, 1 };
  // The skipping levels, fine to coarse: blocks of cells, then groups.
  vtkQarnVolumeBlockRanges::Level Levels[vtkQarnVolumeBlockRanges::NumberOfLevels] = {};
  vtkQarnVolumeBlockRanges::Keys Keys;
  // Index space to normalised device coordinates (x, y, z, 1), and back;
  // homogeneous, row by row.
  double IndexToNdc[16] = {};
  double NdcToIndex[16] = {};

  // The input's shape, and its block ranges built for it.
  void SetVolume(vtkImageData* input, const vtkQarnVolumeBlockRanges& ranges);

  // The view of the renderer's active camera on the volume: the input's
  // spacing and origin, then the volume's matrix. Needs SetVolume first.
  void SetView(vtkRenderer* renderer, vtkVolume* volume, vtkImageData* input);

  // The part of a viewport of `width` x `height` pixels that the volume's
  // box covers, as (x0, x1, y0, y1) in pixels: the whole viewport when a
  // corner lies behind the eye. False when that part is empty.
  bool GetProjectedBox(int width, int height, double box[4]) const;
};

#endif
