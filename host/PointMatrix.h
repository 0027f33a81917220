#ifndef qarn_PointMatrix_h
#define qarn_PointMatrix_h

#include <mex.h>

#include <string>
#include <vector>

class vtkPoints;

namespace qarn::planes
{
// The recorded points, x, y and z of each in recording order, taken out of
// the scene: the host's matrix is made from them once the scene is gone.
std::vector<double> RecordedPoints(vtkPoints* points);

// The recorded points as an N by 3 real double matrix, one row per point in
// recording order; 0 by 3 when there are none.
mxArray* NewPointMatrix(const std::vector<double>& points);

// The recorded points as a sentence that ends a message, the matrix written
// as the host reads it back, each number exactly: " The 2 points recorded:
// [x1 y1 z1; x2 y2 z2]."; empty when there are none.
std::string DescribePoints(const std::vector<double>& points);
}

#endif
