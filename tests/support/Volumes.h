#ifndef qarn_test_Volumes_h
#define qarn_test_Volumes_h

// Volumes of known shape for the tests and the benchmarks, laid out as the
// volume import lays out the host's arrays: voxel (x, y, z) of a d0 x d1 x d2
// image, spacing 1, origin 0.
#include <vtkImageData.h>
#include <vtkSmartPointer.h>
#include <vtkType.h>

#include <array>
#include <functional>

namespace qarn::test
{
// A one-component volume of `scalarType` whose voxel (x, y, z) holds
// value(x, y, z), rounded to the nearest integer.
vtkSmartPointer<vtkImageData> NewVolume(const std::array<int, 3>& dimensions, int scalarType,
  const std::function<double(int, int, int)>& value);

// 16^3 uint16 voxels of 0 with a cube of 4000 over voxels 5 to 10 of each axis.
vtkSmartPointer<vtkImageData> NewCubeVolume();

// The phantom of bench/viewer_call.m: a ball of 1000 of radius n/3 with a
// cube of 2000 off its centre, in 0, as uint16 of n^3 voxels.
vtkSmartPointer<vtkImageData> NewPhantom(int n);

// An n^3 ball whose values run linearly from Peak at its centre to Rim at
// radius Falloff() voxels, and stay Rim beyond: the isosurface at value v is
// the sphere of radius RadiusAt(v) about the volume's centre. With Peak below
// Rim the ball is inverted, a hollow in a block.
struct Ball
{
  int N;
  double Peak;
  int ScalarType = VTK_UNSIGNED_SHORT;
  double Rim = 0.0;

  double Falloff() const { return 0.45 * this->N; }
  double Centre() const { return (this->N - 1) / 2.0; }
  double RadiusAt(double isoValue) const
  {
    return this->Falloff() * (this->Peak - isoValue) / (this->Peak - this->Rim);
  }
  vtkSmartPointer<vtkImageData> NewImage() const;
};

// Isosurfaces that lie inside the box, whose faces are all above the
// iso-value, so that a ray enters on the high side:
// - the help example of qarn_surface: x^2 + y^2 + (2z)^2 about voxel
//   (31, 31, 15) in 64 x 64 x 32 voxels of z spacing 2; the surface at v is
//   the sphere of radius sqrt(v) about (31, 31, 30), and every voxel on the
//   box's faces lies above 600;
vtkSmartPointer<vtkImageData> NewInvertedSphere(int scalarType = VTK_SHORT);
// - a 48^3 block of 1000 around a hollow of 0, the wall between them rising
//   linearly from radius 8 to 18 about the centre (23.5, 23.5, 23.5): the
//   surface at 500 is the hollow's sphere of radius 13.
vtkSmartPointer<vtkImageData> NewHollowBlock();

// A 41^3 ramp falling by 1 a voxel with the city-block distance from voxel
// (20, 20, 20): its trilinear interpolant is the ramp itself, so the surface
// at v is exactly the octahedron with corners 115 - v voxels from the centre
// along each axis, and half a unit of v moves each corner by half a voxel.
vtkSmartPointer<vtkImageData> NewOctahedronRamp();
}

#endif
