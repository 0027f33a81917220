/*
 * Turns a pixel's position into a ray in index space, by way of its points on the near and far
 * planes, and clips it to the volume's box for the walks through blocks and cells.
 */
#include "vtkQarnVolumeRayWalk.h"

#include <utility>

bool vtkQarnVolumeRayWalk::StartRay(
  const vtkQarnVolumeRayCastFrame& frame, double x, double y, vtkQarnVolumeRay& ray)
{
  // The pixel's points on the near (z = -1) and far (z = 1) planes,
  // homogeneous: they differ by twice the column of z.
  const double* m = frame.NdcToIndex;
  double h[4];
  for (int r = 0; r < 4; ++r)
  {
    h[r] = m[4 * r] * x + m[4 * r + 1] * y + m[4 * r + 3];
  }
  const double wNear = h[3] - m[14], wFar = h[3] + m[14];
  if (wNear == 0.0 || wFar == 0.0)
  {
    return false;
  }
  const double toNear = 1.0 / wNear, toFar = 1.0 / wFar;
  Vec3 farPoint;
  for (int a = 0; a < 3; ++a)
  {
    ray.Origin[a] = (h[a] - m[4 * a + 2]) * toNear;
    farPoint[a] = (h[a] + m[4 * a + 2]) * toFar;
  }
  const Vec3& nearPoint = ray.Origin;
  ray.Direction = { farPoint[0] - nearPoint[0], farPoint[1] - nearPoint[1],
    farPoint[2] - nearPoint[2] };
  const Vec3& direction = ray.Direction;
  // One sum per vector catches a NaN or infinity in any coordinate.
  if (!std::isfinite(vtkQarnVolumeCellMath::Dot(nearPoint, nearPoint)) ||
    !std::isfinite(vtkQarnVolumeCellMath::Dot(direction, direction)))
  {
    return false;
  }

  // The part of the ray inside the volume's box.
  ray.Enter = 0.0;
  ray.Exit = 1.0;
  ray.Inverse = { 0, 0, 0 };
  for (int a = 0; a < 3; ++a)
  {
    const double high = frame.Dims[a] - 1.0;
    ray.Step[a] = direction[a] > 0.0 ? 1 : (direction[a] < 0.0 ? -1 : 0);
    ray.Ahead[a] = direction[a] > 0.0 ? 1 : 0;
    // Parallel to this pair of faces, the ray lies between them for every t or for none.
    if (direction[a] == 0.0)
    {
      if (nearPoint[a] < 0.0 || nearPoint[a] > high)
      {
        return false;
      }
      continue;
    }
    const double inverse = ray.Inverse[a] = 1.0 / direction[a];
    double t0 = (0.0 - nearPoint[a]) * inverse;
    double t1 = (high - nearPoint[a]) * inverse;
    // With Dims 10, a start at 12 and a direction of -16, t0 is 0.75 and t1 is 0.1875: the ray
    // enters by the high face.
    if (t0 > t1)
    {
      std::swap(t0, t1);
    }
    ray.Enter = std::max(ray.Enter, t0);
    ray.Exit = std::min(ray.Exit, t1);
  }
  // Walk compares Start with Enter to choose its first level; CastRays may move Start later.
  ray.Start = ray.Enter;
  ray.End = ray.Exit;
  return ray.Enter < ray.Exit;
}
