#ifndef vtkQarnVolumeCellMath_h
#define vtkQarnVolumeCellMath_h

#include <vtkType.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

// The mathematics of the trilinearly interpolated volume inside one cell, in
// index space, where voxel (i, j, k) sits at the point (i, j, k): the
// interpolant along a ray segment as a cubic, and where that cubic crosses
// the iso-value.
class vtkQarnVolumeCellMath
{
public:
  using Vec3 = std::array<double, 3>;

  // floor(x) clamped to [0, last]. Truncation rounds the negatives that
  // floor would take below 0 up to 0 or below, where the clamp takes both, so
  // it is used in place of floor, which costs a call on plain x86-64.
  static int ClampedFloor(double x, int last) { return std::clamp(static_cast<int>(x), 0, last); }

  // floor and ceil, for values in int's range, without a call.
  static int Floor(double x)
  {
    const int i = static_cast<int>(x);
    return i - (x < i);
  }

  static int Ceil(double x)
  {
    const int i = static_cast<int>(x);
    return i + (x > i);
  }

  static double Dot(const Vec3& a, const Vec3& b)
  {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
  }

  static Vec3 Normalized(const Vec3& v)
  {
    const double length = std::sqrt(Dot(v, v));
    return length > 0.0 ? Vec3{ v[0] / length, v[1] / length, v[2] / length } : Vec3{ 0, 0, 0 };
  }

  // The interpolant inside one cell along a ray segment, as the cubic
  // A u^3 + B u^2 + C u + D of the distance u along the segment.
  struct Cubic
  {
    double A, B, C, D;

    double operator()(double u) const
    {
      return ((this->A * u + this->B) * u + this->C) * u + this->D;
    }
  };

  // The interpolant along p(u) = q + u d inside the cell with corner values
  // c (x fastest), where q is the local position of the segment's start in
  // the cell.
  static Cubic AlongRay(const double c[8], const Vec3& q, const Vec3& d);

  // The root of g in [lo, hi], where g(lo) and g(hi) have opposite signs and
  // g is monotonic: Newton's method kept inside the bracket, to a billionth
  // of a cell.
  static double Root(const Cubic& g, double lo, double hi, double gLo, double gHi);

  // Whether a ray on the side `above` of the iso-value (value at or above
  // it) or below it leaves that side where the interpolant less the
  // iso-value is g: as the GPU ray caster counts a crossing, a value equal to
  // the iso-value does not leave the lower side.
  static bool Leaves(bool above, double g) { return above ? g < 0.0 : g > 0.0; }

  // The places u in [0, 1] where g, the interpolant less the iso-value along
  // a segment, crosses zero, in order, for a ray that enters the segment on
  // the side `above`; each crossing changes the side. Returns their number.
  static int Crossings(const Cubic& g, bool above, double u[3]);
};

// The voxels of a volume of integer scalar type T, read in place, and the
// interpolant on them.
template <typename T>
class vtkQarnVolumeCells
{
public:
  using Vec3 = vtkQarnVolumeCellMath::Vec3;
  using ValueType = T;

  vtkQarnVolumeCells(const T* voxels, const int dims[3])
    : Voxels(voxels)
    , Dims{ dims[0], dims[1], dims[2] }
    , Strides{ 1, dims[0], static_cast<std::ptrdiff_t>(dims[0]) * dims[1] }
  {
  }

  double Voxel(std::ptrdiff_t offset) const { return static_cast<double>(this->Voxels[offset]); }

  std::ptrdiff_t Offset(int i, int j, int k) const
  {
    return i * this->Strides[0] + j * this->Strides[1] + k * this->Strides[2];
  }

  // The cell that holds p, and p's place in it, each coordinate in [0, 1].
  void Locate(const Vec3& p, int cell[3], double w[3]) const
  {
    for (int a = 0; a < 3; ++a)
    {
      cell[a] = vtkQarnVolumeCellMath::ClampedFloor(p[a], this->Dims[a] - 2);
      w[a] = p[a] - cell[a];
    }
  }

  // The interpolated value at p, inside the volume.
  double Interpolate(const Vec3& p) const
  {
    int cell[3];
    double w[3];
    this->Locate(p, cell, w);
    const std::ptrdiff_t o = this->Offset(cell[0], cell[1], cell[2]);
    const std::ptrdiff_t* s = this->Strides;
    const double c00 = this->Voxel(o) + w[0] * (this->Voxel(o + s[0]) - this->Voxel(o));
    const double c10 =
      this->Voxel(o + s[1]) + w[0] * (this->Voxel(o + s[1] + s[0]) - this->Voxel(o + s[1]));
    const double c01 =
      this->Voxel(o + s[2]) + w[0] * (this->Voxel(o + s[2] + s[0]) - this->Voxel(o + s[2]));
    const double c11 = this->Voxel(o + s[2] + s[1]) +
      w[0] * (this->Voxel(o + s[2] + s[1] + s[0]) - this->Voxel(o + s[2] + s[1]));
    const double c0 = c00 + w[1] * (c10 - c00);
    const double c1 = c01 + w[1] * (c11 - c01);
    return c0 + w[2] * (c1 - c0);
  }

  // The gradient of the volume at p in index units, from central differences
  // at the eight corners of p's cell interpolated trilinearly (the edge voxel
  // repeated past the border), as VTK's GPU ray caster takes it.
  Vec3 Gradient(const Vec3& p) const
  {
    int cell[3];
    double w[3];
    this->Locate(p, cell, w);
    // The offsets of the voxels from one before the cell to one past it
    // along each axis, the edge voxel repeated past the border.
    std::ptrdiff_t at[3][4];
    for (int a = 0; a < 3; ++a)
    {
      const std::ptrdiff_t stride = this->Strides[a];
      const int before = cell[a] - 1;
      if (before >= 0 && before + 3 < this->Dims[a])
      {
        at[a][0] = before * stride;
        at[a][1] = at[a][0] + stride;
        at[a][2] = at[a][1] + stride;
        at[a][3] = at[a][2] + stride;
        continue;
      }
      for (int i = 0; i < 4; ++i)
      {
        at[a][i] = std::clamp(before + i, 0, this->Dims[a] - 1) * stride;
      }
    }
    // For each axis, the corners' differences along it, interpolated along
    // each of the cell's four edges in that direction, then across them.
    auto component = [this](const std::ptrdiff_t along[4], const std::ptrdiff_t b[4],
                       const std::ptrdiff_t c[4], double wa, double wb, double wc)
    {
      auto edge = [&](std::ptrdiff_t offset)
      {
        const T* v = this->Voxels + offset;
        // Exact in integers, and one conversion each.
        const double d0 = static_cast<double>(static_cast<long long>(v[along[2]]) - v[along[0]]);
        const double d1 = static_cast<double>(static_cast<long long>(v[along[3]]) - v[along[1]]);
        return d0 + wa * (d1 - d0);
      };
      const double e00 = edge(b[1] + c[1]), e10 = edge(b[2] + c[1]);
      const double e01 = edge(b[1] + c[2]), e11 = edge(b[2] + c[2]);
      const double k0 = e00 + wb * (e10 - e00);
      const double k1 = e01 + wb * (e11 - e01);
      return 0.5 * (k0 + wc * (k1 - k0));
    };
    return { component(at[0], at[1], at[2], w[0], w[1], w[2]),
      component(at[1], at[0], at[2], w[1], w[0], w[2]),
      component(at[2], at[0], at[1], w[2], w[0], w[1]) };
  }

  // The corner values of a cell, x fastest, in the voxels' own type.
  void Corners(const int cell[3], T c[8]) const
  {
    const T* v = this->Voxels + this->Offset(cell[0], cell[1], cell[2]);
    const std::ptrdiff_t* s = this->Strides;
    c[0] = v[0];
    c[1] = v[s[0]];
    c[2] = v[s[1]];
    c[3] = v[s[1] + s[0]];
    c[4] = v[s[2]];
    c[5] = v[s[2] + s[0]];
    c[6] = v[s[2] + s[1]];
    c[7] = v[s[2] + s[1] + s[0]];
  }

  // The smallest and largest of a cell's corner values.
  static void Range(const T c[8], T& lo, T& hi)
  {
    const T lo01 = std::min(c[0], c[1]), lo23 = std::min(c[2], c[3]);
    const T lo45 = std::min(c[4], c[5]), lo67 = std::min(c[6], c[7]);
    const T hi01 = std::max(c[0], c[1]), hi23 = std::max(c[2], c[3]);
    const T hi45 = std::max(c[4], c[5]), hi67 = std::max(c[6], c[7]);
    lo = std::min(std::min(lo01, lo23), std::min(lo45, lo67));
    hi = std::max(std::max(hi01, hi23), std::max(hi45, hi67));
  }

private:
  const T* const Voxels;
  const int Dims[3];
  const std::ptrdiff_t Strides[3];
};

// Calls function(static_cast<T*>(nullptr)) for the integer scalar type T
// that the VTK type `type` names; false, without a call, for any other type.
template <typename Function>
bool vtkQarnDispatchIntegerType(int type, Function&& function)
{
  switch (type)
  {
    case VTK_UNSIGNED_CHAR:
      function(static_cast<unsigned char*>(nullptr));
      return true;
    case VTK_CHAR:
      function(static_cast<char*>(nullptr));
      return true;
    case VTK_SIGNED_CHAR:
      function(static_cast<signed char*>(nullptr));
      return true;
    case VTK_UNSIGNED_SHORT:
      function(static_cast<unsigned short*>(nullptr));
      return true;
    case VTK_SHORT:
      function(static_cast<short*>(nullptr));
      return true;
    case VTK_UNSIGNED_INT:
      function(static_cast<unsigned int*>(nullptr));
      return true;
    case VTK_INT:
      function(static_cast<int*>(nullptr));
      return true;
    default:
      return false;
  }
}

#endif
