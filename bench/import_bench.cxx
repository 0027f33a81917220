// Volume import benchmark: the time MxArrayToImageData takes on uint16 host
// arrays of n^3 voxels (median of many imports), which must not grow with n
// since no voxel is copied, and the memory the image adds.
//
//   import_bench [N...]      one line per size; default 64 128 256 512
#include "BenchSupport.h"
#include "MxArrayToImageData.h"

#include <vtkImageData.h>
#include <vtkSmartPointer.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
using qarn::bench::Clock;

void Run(int n)
{
  const mwSize dims[3] = { mwSize(n), mwSize(n), mwSize(n) };
  mxArray* array = mxCreateNumericArray(3, dims, mxUINT16_CLASS, mxREAL);
  const double volumeMiB = double(n) * n * n * 2 / (1 << 20);
  const long before = qarn::bench::StatusKiB("VmRSS:");
  std::vector<double> seconds;
  long added = 0;
  for (int i = 0; i < 200; ++i)
  {
    const Clock::time_point start = Clock::now();
    const auto image = vtkSmartPointer<vtkImageData>::Take(MxArrayToImageData(array));
    seconds.push_back(qarn::bench::SecondsSince(start));
    added = std::max(added, qarn::bench::StatusKiB("VmRSS:") - before);
    if (image->GetScalarPointer() != mxGetData(array))
    {
      std::fprintf(stderr, "import_bench: the image does not refer to the array\n");
      std::exit(1);
    }
  }
  std::printf("import %4d^3 uint16 %7.1f MiB  median %8.1f us  max %8.1f us  memory %+6.2f MiB\n",
    n, volumeMiB, 1e6 * qarn::bench::Median(seconds),
    1e6 * *std::max_element(seconds.begin(), seconds.end()), added / 1024.0);
  mxDestroyArray(array);
}
}

int main(int argc, char* argv[])
{
  const std::vector<int> sizes = qarn::bench::SizesFromArguments(argc, argv, { 64, 128, 256, 512 });
  // A first import sets up VTK's own state, which is no part of any size's cost.
  mxArray* warmUp = mxCreateNumericMatrix(2, 2, mxUINT16_CLASS, mxREAL);
  vtkSmartPointer<vtkImageData>::Take(MxArrayToImageData(warmUp));
  mxDestroyArray(warmUp);
  for (int n : sizes)
  {
    Run(n);
  }
  return 0;
}
