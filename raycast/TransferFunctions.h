#ifndef qarn_TransferFunctions_h
#define qarn_TransferFunctions_h

#include <vector>

class vtkVolumeProperty;

namespace qarn
{
// The values over which the volume property's default grey ramp runs from
// black to white.
constexpr double DefaultGreyRange[2] = { 0.0, 1024.0 };

// The display options as transfer functions of the volume property. Colour
// goes in as an RGB function, which every ray caster reads: VTK's GPU caster
// takes no one-channel grey function, and on its first render puts its own
// default RGB ramp in place of one. Below range[0] and above range[1] the
// functions hold their end values.

// Grey from black at range[0] to white at range[1], in place of the
// property's default grey ramp over 0..1024. The opacity stays the
// property's default of 1 at every value, so that a maximum-intensity
// projection shows each ray's maximum at the ramp's grey, as an image of
// the maxima over the range would.
void SetGreyRamp(vtkVolumeProperty* property, const double range[2]);

// The colour rgb (each in 0..1) at every value.
void SetConstantColor(vtkVolumeProperty* property, const double rgb[3]);

// The N colours of `colormap` (r, g, b of each row in turn, N >= 2) spread
// over range as a lookup table spreads them: the range in N equal bins,
// row i exactly at the middle of bin i, blended linearly between the
// middles, the first and last rows held beyond them.
void SetColormapRamp(
  vtkVolumeProperty* property, const double range[2], const std::vector<double>& colormap);
}

#endif
