/*
 * Carries points from VTK to the host through a plain vector of x, y, z triples that depends on
 * neither.
 */
#include "PointMatrix.h"

#include <vtkPoints.h>

namespace qarn::planes
{
std::vector<double> RecordedPoints(vtkPoints* points)
{
  std::vector<double> xyz(3 * static_cast<std::size_t>(points->GetNumberOfPoints()));
  for (vtkIdType i = 0; i < points->GetNumberOfPoints(); ++i)
  {
    points->GetPoint(i, &xyz[3 * static_cast<std::size_t>(i)]);
  }
  return xyz;
}

mxArray* NewPointMatrix(const std::vector<double>& points)
{
  const mwSize n = points.size() / 3;
  mxArray* matrix = mxCreateDoubleMatrix(n, 3, mxREAL);
  double* pr = mxGetPr(matrix);
  for (mwSize i = 0; i < n; ++i)
  {
    // Goes from triples to the host's columns: with n = 2, the second point's y moves from
    // points[4] to pr[3].
    pr[i] = points[3 * i];
    pr[n + i] = points[3 * i + 1];
    pr[2 * n + i] = points[3 * i + 2];
  }
  return matrix;
}
}
