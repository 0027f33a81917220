#include "PointMatrix.h"

#include <vtkPoints.h>

namespace qarn::planes
{
mxArray* NewPointMatrix(vtkPoints* points)
{
  const mwSize n = static_cast<mwSize>(points->GetNumberOfPoints());
  mxArray* matrix = mxCreateDoubleMatrix(n, 3, mxREAL);
  double* pr = mxGetPr(matrix);
  for (mwSize i = 0; i < n; ++i)
  {
    double point[3];
    points->GetPoint(static_cast<vtkIdType>(i), point);
    pr[i] = point[0];
    pr[n + i] = point[1];
    pr[2 * n + i] = point[2];
  }
  return matrix;
}
}
