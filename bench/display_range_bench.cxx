// 'DisplayRange' benchmark: the time the 'auto' range (0.5th and 99.5th
// percentiles, read in place) and the [] range (VTK's own minimum and
// maximum) take on n^3 volumes of each integer width, median of 20, and the
// memory they add: a histogram, no copy of the volume.
//
//   display_range_bench [N...]      one line per size and type; default 256 512
#include "BenchSupport.h"
#include "DisplayRange.h"

#include <vtkDataArray.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkType.h>

#include <cstdint>
#include <cstdio>
#include <vector>

namespace
{
using qarn::bench::Clock;

// A ball rising to `peak` at its centre, in 0, with a little of every value.
template <typename T>
void Fill(vtkImageData* image, int n, double peak)
{
  T* voxels = static_cast<T*>(image->GetScalarPointer());
  const double c = (n - 1) / 2.0;
  for (int z = 0; z < n; ++z)
  {
    for (int y = 0; y < n; ++y)
    {
      for (int x = 0; x < n; ++x)
      {
        const double r2 = ((x - c) * (x - c) + (y - c) * (y - c) + (z - c) * (z - c)) / (c * c);
        *voxels++ = static_cast<T>(r2 < 1 ? peak * (1 - r2) : (x + y + z) % 7);
      }
    }
  }
}

void Run(int n, int type, const char* name, double peak)
{
  vtkNew<vtkImageData> image;
  image->SetDimensions(n, n, n);
  image->AllocateScalars(type, 1);
  switch (type)
  {
    vtkTemplateMacro(Fill<VTK_TT>(image, n, peak));
  }
  double range[2];
  std::vector<double> autoSeconds, dataSeconds;
  qarn::bench::ResetPeak();
  const long before = qarn::bench::StatusKiB("VmHWM:");
  for (int i = 0; i < 20; ++i)
  {
    Clock::time_point start = Clock::now();
    qarn::GetPercentileRange(image, 0.5, 99.5, range);
    autoSeconds.push_back(qarn::bench::SecondsSince(start));
    // VTK keeps the range it computed until the data change.
    image->GetPointData()->GetScalars()->Modified();
    start = Clock::now();
    image->GetScalarRange();
    dataSeconds.push_back(qarn::bench::SecondsSince(start));
  }
  std::printf("display range %4d^3 %-6s 'auto' [%g %g] median %6.1f ms   [] median %6.1f ms   "
              "memory %+6.2f MiB\n",
    n, name, range[0], range[1], 1e3 * qarn::bench::Median(autoSeconds),
    1e3 * qarn::bench::Median(dataSeconds), (qarn::bench::StatusKiB("VmHWM:") - before) / 1024.0);
}
}

int main(int argc, char* argv[])
{
  for (int n : qarn::bench::SizesFromArguments(argc, argv, { 256, 512 }))
  {
    Run(n, VTK_UNSIGNED_CHAR, "uint8", 250);
    Run(n, VTK_SHORT, "int16", 12000);
    Run(n, VTK_UNSIGNED_SHORT, "uint16", 4000);
    Run(n, VTK_INT, "int32", 1e6);
  }
  return 0;
}
