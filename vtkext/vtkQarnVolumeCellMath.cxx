#include "vtkQarnVolumeCellMath.h"

#include <utility>

vtkQarnVolumeCellMath::Cubic vtkQarnVolumeCellMath::AlongRay(
  const double c[8], const Vec3& q, const Vec3& d)
{
  // Collapse x: e_jk(u) = P + Q u.
  double P[4], Q[4];
  for (int jk = 0; jk < 4; ++jk)
  {
    const double c0 = c[2 * jk];
    const double c1 = c[2 * jk + 1];
    P[jk] = c0 + q[0] * (c1 - c0);
    Q[jk] = d[0] * (c1 - c0);
  }
  // Collapse y: h_k(u) = R0 + R1 u + R2 u^2.
  double R[2][3];
  for (int k = 0; k < 2; ++k)
  {
    const double p0 = P[2 * k], q0 = Q[2 * k], p1 = P[2 * k + 1], q1 = Q[2 * k + 1];
    // (1 - y) e_0k + y e_1k with y = q[1] + d[1] u.
    const double dp = p1 - p0;
    const double dq = q1 - q0;
    R[k][0] = p0 + q[1] * dp;
    R[k][1] = q0 + q[1] * dq + d[1] * dp;
    R[k][2] = d[1] * dq;
  }
  // Collapse z: (1 - z) h_0 + z h_1 with z = q[2] + d[2] u.
  const double e0 = R[1][0] - R[0][0];
  const double e1 = R[1][1] - R[0][1];
  const double e2 = R[1][2] - R[0][2];
  Cubic cubic;
  cubic.D = R[0][0] + q[2] * e0;
  cubic.C = R[0][1] + q[2] * e1 + d[2] * e0;
  cubic.B = R[0][2] + q[2] * e2 + d[2] * e1;
  cubic.A = d[2] * e2;
  return cubic;
}

double vtkQarnVolumeCellMath::Root(const Cubic& g, double lo, double hi, double gLo, double gHi)
{
  // Newton's steps from the secant's point, each inside the bracket that the
  // values' signs narrow, or its middle where a step would leave it. A
  // step's point is off the root by at most about |g''| / (2 |g'|) times the
  // step squared, g'' at its largest over the bracket: where that is below
  // the tolerance, the point is returned without the step after it.
  constexpr double tolerance = 1e-9;
  double u = (lo * gHi - hi * gLo) / (gHi - gLo);
  for (int iteration = 0; iteration < 40; ++iteration)
  {
    const double gu = g(u);
    if (gu == 0.0)
    {
      return u;
    }
    if ((gu > 0.0) == (gHi > 0.0))
    {
      hi = u;
      gHi = gu;
    }
    else
    {
      lo = u;
      gLo = gu;
    }
    const double slope = (3.0 * g.A * u + 2.0 * g.B) * u + g.C;
    const double next = u - gu / slope;
    if (!(next > lo && next < hi))
    {
      u = 0.5 * (lo + hi);
      if (hi - lo < tolerance)
      {
        return u;
      }
      continue;
    }
    const double step = next - u;
    const double curvature =
      std::max(std::abs(6.0 * g.A * lo + 2.0 * g.B), std::abs(6.0 * g.A * hi + 2.0 * g.B));
    if (curvature * step * step < 2.0 * tolerance * std::abs(slope) || hi - lo < tolerance)
    {
      return next;
    }
    u = next;
  }
  return u;
}

int vtkQarnVolumeCellMath::Crossings(const Cubic& g, bool above, double u[3])
{
  // On [0, 1] the cubic is a weighted mean of its Bernstein coefficients:
  // where all four lie on the ray's side, so does the cubic, without the
  // roots of its derivative. Most cells that may hold a crossing hold none.
  const double b0 = g.D, b1 = g.D + g.C / 3.0, b2 = b1 + (g.C + g.B) / 3.0;
  const double b3 = g.A + g.B + g.C + g.D;
  if (above ? std::min({ b0, b1, b2, b3 }) >= 0.0 : std::max({ b0, b1, b2, b3 }) <= 0.0)
  {
    return 0;
  }
  // The pieces between the cubic's extrema are monotonic, so each holds at
  // most one crossing, found where its end leaves the side.
  double ends[3];
  int n = 0;
  // Extrema: roots of 3A u^2 + 2B u + C in (0, 1), in order.
  const double a = 3.0 * g.A, b = 2.0 * g.B, c = g.C;
  if (std::abs(a) > 1e-12 * (std::abs(b) + std::abs(c)))
  {
    const double discriminant = b * b - 4.0 * a * c;
    if (discriminant > 0.0)
    {
      const double root = std::sqrt(discriminant);
      double u0 = (-b - root) / (2.0 * a);
      double u1 = (-b + root) / (2.0 * a);
      if (u0 > u1)
      {
        std::swap(u0, u1);
      }
      for (double extremum : { u0, u1 })
      {
        if (extremum > 0.0 && extremum < 1.0)
        {
          ends[n++] = extremum;
        }
      }
    }
  }
  else if (b != 0.0)
  {
    const double extremum = -c / b;
    if (extremum > 0.0 && extremum < 1.0)
    {
      ends[n++] = extremum;
    }
  }
  ends[n++] = 1.0;

  int crossings = 0;
  double start = 0.0;
  double gStart = g(0.0);
  for (int i = 0; i < n; ++i)
  {
    const double end = ends[i];
    const double gEnd = g(end);
    if (Leaves(above, gEnd))
    {
      // At the piece's start already past the iso-value (rounding) or on it:
      // the crossing is there.
      u[crossings++] =
        gStart == 0.0 || Leaves(above, gStart) ? start : Root(g, start, end, gStart, gEnd);
      above = !above;
    }
    start = end;
    gStart = gEnd;
  }
  return crossings;
}
