/*
 * Takes the recorded points out of VTK into a flat array, three numbers per point, and turns that
 * array into the host's matrix or into message text. Both conversions get the point count by
 * dividing its size by 3.
 */
#include "PointMatrix.h"

#include <vtkPoints.h>

#include <charconv>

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
    // The host stores whole columns: with n = 2, the first point goes to pr[0], pr[2] and pr[4].
    pr[i] = points[3 * i];
    pr[n + i] = points[3 * i + 1];
    pr[2 * n + i] = points[3 * i + 2];
  }
  return matrix;
}

std::string DescribePoints(const std::vector<double>& points)
{
  const std::size_t n = points.size() / 3;
  if (n == 0)
  {
    return "";
  }
  std::string text =
    n == 1 ? " The point recorded: [" : " The " + std::to_string(n) + " points recorded: [";
  for (std::size_t i = 0; i < 3 * n; ++i)
  {
    // The shortest digits that read back as the same double.
    char number[32];
    // to_chars writes no terminating null, so the text is appended up to the returned end.
    const auto end = std::to_chars(number, number + sizeof number, points[i]).ptr;
    text.append(number, end);
    text += i + 1 == 3 * n ? "]." : (i % 3 == 2 ? "; " : " ");
  }
  return text;
}
}
