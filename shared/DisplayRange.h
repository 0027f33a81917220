#ifndef qarn_DisplayRange_h
#define qarn_DisplayRange_h

#include <vector>

class vtkImageData;

namespace qarn
{
// Where the values shown from black to white come from.
enum class DisplayRangeKind
{
  Default, // the viewer's own: the volume property's ramp, the planes' start window
  Given,   // 'DisplayRange', [lo hi]
  Data,    // 'DisplayRange', []: the volume's minimum and maximum
  Auto     // 'DisplayRange', 'auto': the 0.5th and 99.5th percentiles
};

// Which ray caster a ray-cast viewer draws with.
enum class RayCasterChoice
{
  Auto, // the viewer's own choice for the display and the volume
  Cpu,  // 'RayCaster', 'cpu': our own CPU caster
  Gpu   // 'RayCaster', 'gpu': VTK's GPU caster
};

// The name-value options of a viewer call, as read from the call.
struct DisplayOptions
{
  DisplayRangeKind RangeKind = DisplayRangeKind::Default;
  double Range[2] = { 0.0, 1.0 }; // lo < hi, for DisplayRangeKind::Given
  bool HasColor = false;
  double Color[3] = { 1.0, 1.0, 1.0 }; // r, g, b in 0..1, when HasColor
  RayCasterChoice RayCaster = RayCasterChoice::Auto;
  // 'Colormap': r, g, b of each of its N >= 2 rows in turn, each in 0..1;
  // empty for the viewer's own grey.
  std::vector<double> Colormap;
  bool OrientationMarker = false; // 'OrientationMarker'
};

// The range `options` asks for, on `image`; false (and `range` untouched)
// for DisplayRangeKind::Default. The result always has lo < hi: where the
// data give one value only, hi is that value plus 1.
bool GetDisplayRange(const DisplayOptions& options, vtkImageData* image, double range[2]);

// The values below which `lower` and `upper` percent of the image's voxels
// lie, read in place: one histogram pass on VTK's threads after VTK's own
// minimum and maximum. Exact for 8- and 16-bit types; wider types get 65536
// bins over the data's range, and the range returned holds both
// percentiles. Where they coincide (a volume almost all of one value) the
// upper end becomes the data's maximum.
void GetPercentileRange(vtkImageData* image, double lower, double upper, double range[2]);
}

#endif
