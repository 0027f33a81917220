#ifndef qarn_test_Geometry_h
#define qarn_test_Geometry_h

// Where a viewer window's rays run and where world points are drawn, from
// the renderer's active camera, and the outlines that shapes of known
// geometry must fill on the screen.
#include <vtkMatrix4x4.h>
#include <vtkNew.h>

#include <array>
#include <functional>
#include <utility>
#include <vector>

class vtkRenderer;

namespace qarn::test
{
using Point = std::array<double, 3>;

double Dot(const Point& a, const Point& b);
Point Minus(const Point& a, const Point& b);

// The rays of a 640x480 viewer window, from the renderer's active camera as
// the last frame was drawn with it.
class Rays
{
public:
  explicit Rays(vtkRenderer* renderer);

  // The ray through the centre of pixel (x, y): a point on it and its unit
  // direction, away from the camera.
  std::pair<Point, Point> Through(int x, int y) const;

  // Where world point p is drawn, in pixels.
  std::array<double, 2> Pixel(const Point& p) const;

  // How many pixels one world unit across the view spans at point p.
  double PixelsPerUnitAt(const Point& p, const Point& across) const;

private:
  Point World(double x, double y, double depth) const;

  vtkNew<vtkMatrix4x4> ToView;
  vtkNew<vtkMatrix4x4> ToWorld;
};

// What a shape must look like from the camera: for each pixel, how far
// inside the shape's outline (positive) or outside it (negative) the pixel
// lies, in pixels.
using Outline = std::function<double(int x, int y)>;

// The outline of the sphere of `radius` about `centre`.
Outline SphereOutline(vtkRenderer* renderer, const Point& centre, double radius);

// The convex hull of `corners` as they are drawn.
Outline ConvexOutline(vtkRenderer* renderer, const std::vector<Point>& corners);
}

#endif
