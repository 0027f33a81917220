#ifndef qarn_PointMatrix_h
#define qarn_PointMatrix_h

#include <mex.h>

class vtkPoints;

namespace qarn::planes
{
// The recorded points as an N by 3 real double matrix, one row per point in
// recording order; 0 by 3 when there are none.
mxArray* NewPointMatrix(vtkPoints* points);
}

#endif
