#ifndef vtkQarnGPUMaximumIntensitySampling_h
#define vtkQarnGPUMaximumIntensitySampling_h

class vtkVolume;

// Makes VTK's GPU ray caster take a maximum intensity projection's samples
// where our CPU caster takes them: at the ray's entry into the volume and
// its exit, and on each grid plane of the axis along which the ray moves
// the most, bilinear in that plane. Its own samples start a step inside the
// volume and lie a sample distance apart, so that it misses the largest
// values where they lie on the volume's faces or between its samples.
class vtkQarnGPUMaximumIntensitySampling
{
public:
  // Replaces the sampling loop of the maximum intensity shader of the
  // volume's mapper, which must be VTK's GPU ray caster on one 3-D texture
  // of one component.
  static void Apply(vtkVolume* volume);
};

#endif
