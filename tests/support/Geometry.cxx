/*
 * Converts between world points and the 640 by 480 frame with the active camera's projection
 * matrix and its inverse, and builds the outline functions on that. Both matrices are copied when
 * a Rays is made, so outlines built from it keep describing the camera of that moment, even if it
 * moves later. The sphere is measured in world units and scaled to pixels, while convex shapes are
 * projected first and measured on the screen.
 */
#include "Geometry.h"

#include <vtkCamera.h>
#include <vtkMatrix4x4.h>
#include <vtkRenderer.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace qarn::test
{
double Dot(const Point& a, const Point& b)
{
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

Point Minus(const Point& a, const Point& b)
{
  return { a[0] - b[0], a[1] - b[1], a[2] - b[2] };
}

Rays::Rays(vtkRenderer* renderer)
{
  vtkMatrix4x4* toView =
    renderer->GetActiveCamera()->GetCompositeProjectionTransformMatrix(640.0 / 480.0, -1.0, 1.0);
  // The returned matrix belongs to the camera, which reuses it, so its values are copied.
  this->ToView->DeepCopy(toView);
  vtkMatrix4x4::Invert(this->ToView, this->ToWorld);
}

std::pair<Point, Point> Rays::Through(int x, int y) const
{
  // Depths -1 and 1 are the near and far planes, as passed to the camera above, so the difference
  // points away from the viewer.
  const Point nearPoint = this->World(x + 0.5, y + 0.5, -1.0);
  Point direction = Minus(this->World(x + 0.5, y + 0.5, 1.0), nearPoint);
  const double length = std::sqrt(Dot(direction, direction));
  for (double& d : direction)
  {
    d /= length;
  }
  return { nearPoint, direction };
}

std::array<double, 2> Rays::Pixel(const Point& p) const
{
  const double in[4] = { p[0], p[1], p[2], 1.0 };
  double out[4];
  this->ToView->MultiplyPoint(in, out);
  // Dividing by w gives -1 to 1 across the view: (0, 0) becomes (320, 240), the middle of the
  // frame.
  return { (out[0] / out[3] + 1.0) * 320.0, (out[1] / out[3] + 1.0) * 240.0 };
}

double Rays::PixelsPerUnitAt(const Point& p, const Point& across) const
{
  const auto a = this->Pixel(p);
  const auto b = this->Pixel({ p[0] + across[0], p[1] + across[1], p[2] + across[2] });
  return std::hypot(b[0] - a[0], b[1] - a[1]);
}

Point Rays::World(double x, double y, double depth) const
{
  const double in[4] = { x / 320.0 - 1.0, y / 240.0 - 1.0, depth, 1.0 };
  double out[4];
  this->ToWorld->MultiplyPoint(in, out);
  return { out[0] / out[3], out[1] / out[3], out[2] / out[3] };
}

Outline SphereOutline(vtkRenderer* renderer, const Point& centre, double radius)
{
  // Shared because std::function needs a copyable callable and the vtkNew members make Rays
  // uncopyable.
  auto rays = std::make_shared<Rays>(renderer);
  const double* up = renderer->GetActiveCamera()->GetViewUp();
  const double pixelsPerUnit = rays->PixelsPerUnitAt(centre, { up[0], up[1], up[2] });
  return [=](int x, int y)
  {
    const auto [origin, direction] = rays->Through(x, y);
    const Point toCentre = Minus(centre, origin);
    const double along = Dot(toCentre, direction);
    // Pythagoras gives the ray's distance from the centre; rounding can push the difference just
    // below zero, hence the clamp. With radius 10, distance 8 and 2 pixels per unit, the result is
    // 4.
    const double distance = std::sqrt(std::max(0.0, Dot(toCentre, toCentre) - along * along));
    return (radius - distance) * pixelsPerUnit;
  };
}

Outline ConvexOutline(vtkRenderer* renderer, const std::vector<Point>& corners)
{
  const Rays rays(renderer);
  std::vector<std::array<double, 2>> points;
  for (const Point& corner : corners)
  {
    points.push_back(rays.Pixel(corner));
  }
  // Andrew's monotone chain, counter-clockwise.
  std::sort(points.begin(), points.end());
  const auto cross = [](const auto& o, const auto& a, const auto& b)
  { return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0]); };
  std::vector<std::array<double, 2>> hull;
  for (int pass = 0; pass < 2; ++pass)
  {
    const std::size_t start = hull.size();
    for (const auto& p : points)
    {
      // Drops points that make no left turn, so collinear and repeated ones leave no zero-length
      // edge to divide by below.
      while (hull.size() >= start + 2 && cross(hull[hull.size() - 2], hull.back(), p) <= 0)
      {
        hull.pop_back();
      }
      hull.push_back(p);
    }
    // The last point of this chain is the first of the next, which runs back over the reversed
    // points.
    hull.pop_back();
    std::reverse(points.begin(), points.end());
  }
  // Each pixel's distance to the hull's nearest edge, positive inside.
  return [hull](int x, int y)
  {
    const double px = x + 0.5, py = y + 0.5;
    double inside = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < hull.size(); ++i)
    {
      const auto& a = hull[i];
      const auto& b = hull[(i + 1) % hull.size()];
      const double length = std::hypot(b[0] - a[0], b[1] - a[1]);
      inside =
        std::min(inside, ((b[0] - a[0]) * (py - a[1]) - (b[1] - a[1]) * (px - a[0])) / length);
    }
    return inside;
  };
}
}
