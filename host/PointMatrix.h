#ifndef qarn_PointMatrix_h
#define qarn_PointMatrix_h

#include <mex.h>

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
}

#endif
