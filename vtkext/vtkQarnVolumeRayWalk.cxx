#include "vtkQarnVolumeRayWalk.h"

#include <utility>

bool vtkQarnVolumeRayWalk::Unproject(
  const double ndcToIndex[16], double x, double y, double z, Vec3& point)
{
  const double* m = ndcToIndex;
  double h[4];
  for (int r = 0; r < 4; ++r)
  {
    h[r] = m[4 * r] * x + m[4 * r + 1] * y + m[4 * r + 2] * z + m[4 * r + 3];
  }
  if (h[3] == 0.0)
  {
    return false;
  }
  const double w = 1.0 / h[3];
  point = { h[0] * w, h[1] * w, h[2] * w };
  return true;
}

bool vtkQarnVolumeRayWalk::StartRay(
  const vtkQarnVolumeRayCastFrame& frame, double x, double y, vtkQarnVolumeRay& ray)
{
  Vec3 farPoint;
  if (!Unproject(frame.NdcToIndex, x, y, -1.0, ray.Origin) ||
    !Unproject(frame.NdcToIndex, x, y, 1.0, farPoint))
  {
    return false;
  }
  const Vec3& nearPoint = ray.Origin;
  ray.Direction = { farPoint[0] - nearPoint[0], farPoint[1] - nearPoint[1],
    farPoint[2] - nearPoint[2] };
  const Vec3& direction = ray.Direction;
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
    if (t0 > t1)
    {
      std::swap(t0, t1);
    }
    ray.Enter = std::max(ray.Enter, t0);
    ray.Exit = std::min(ray.Exit, t1);
  }
  return ray.Enter < ray.Exit;
}
