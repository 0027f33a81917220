#ifndef qarn_MxArrayToImageData_h
#define qarn_MxArrayToImageData_h

#include <mex.h>

class vtkImageData;

// Lays a 2-D or 3-D integer array out as a one-component vtkImageData that
// refers to the array's own memory: voxel (x, y, z) is V(x+1, y+1, z+1).
// Accepts uint8, int8, uint16, int16, uint32 and int32; returns null for any
// other class, for more than three dimensions and for a null pointer. The
// caller owns the result and releases it with Delete; it is valid while the
// array exists and must never be written to.
vtkImageData* MxArrayToImageData(const mxArray* array);

#endif
