// Volume import benchmark: the time MxArrayToImageData takes on uint16 host
// arrays of n^3 voxels (median of many imports), which must not grow with n
// since no voxel is copied, and the memory the image adds.
//
//   import_bench [N...]      one line per size; default 64 128 256 512
#include "MxArrayToImageData.h"

#include <vtkImageData.h>
#include <vtkSmartPointer.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

long ResidentKiB()
{
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
  {
    if (line.rfind("VmRSS:", 0) == 0)
    {
      return std::stol(line.substr(6));
    }
  }
  return -1;
}

void Run(int n)
{
  const mwSize dims[3] = { mwSize(n), mwSize(n), mwSize(n) };
  mxArray* array = mxCreateNumericArray(3, dims, mxUINT16_CLASS, mxREAL);
  const double volumeMiB = double(n) * n * n * 2 / (1 << 20);
  const long before = ResidentKiB();
  std::vector<double> seconds;
  long added = 0;
  for (int i = 0; i < 200; ++i)
  {
    const Clock::time_point start = Clock::now();
    const auto image = vtkSmartPointer<vtkImageData>::Take(MxArrayToImageData(array));
    seconds.push_back(std::chrono::duration<double>(Clock::now() - start).count());
    added = std::max(added, ResidentKiB() - before);
    if (image->GetScalarPointer() != mxGetData(array))
    {
      std::fprintf(stderr, "import_bench: the image does not refer to the array\n");
      std::exit(1);
    }
  }
  std::sort(seconds.begin(), seconds.end());
  std::printf("import %4d^3 uint16 %7.1f MiB  median %8.1f us  max %8.1f us  memory %+6.2f MiB\n",
    n, volumeMiB, 1e6 * seconds[seconds.size() / 2], 1e6 * seconds.back(), added / 1024.0);
  mxDestroyArray(array);
}
}

int main(int argc, char* argv[])
{
  std::vector<int> sizes = { 64, 128, 256, 512 };
  if (argc > 1)
  {
    sizes.assign(argc - 1, 0);
    std::transform(argv + 1, argv + argc, sizes.begin(), [](const char* a) { return std::atoi(a); });
  }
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
