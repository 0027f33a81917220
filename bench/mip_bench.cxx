// Maximum-intensity viewer benchmark: each ray caster on a uint16 phantom of
// n^3 voxels, in a real 640x480 window started as qarn_mip starts it, timing
//   first  - from building the pipeline to the end of the start-up sequence;
//   still  - one full-quality frame after a small camera turn (median of 10);
//   drag   - one frame at the interactor's interactive update rate, as while
//            the user turns the view with the mouse (median of 10).
// Needs an X display.
//
//   mip_bench [N...]      one line per ray caster and size; default 128 256
#include "RayCastMapper.h"
#include "ViewerWindow.h"

#include <vtkCamera.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkSmartPointer.h>
#include <vtkVolume.h>
#include <vtkVolumeProperty.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start)
{
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The phantom of bench/viewer_call.m: a ball of 1000 of radius n/3 with a
// cube of 2000 off its centre, in 0.
vtkSmartPointer<vtkImageData> NewPhantom(int n)
{
  auto image = vtkSmartPointer<vtkImageData>::New();
  image->SetDimensions(n, n, n);
  image->AllocateScalars(VTK_UNSIGNED_SHORT, 1);
  auto* voxels = static_cast<uint16_t*>(image->GetScalarPointer());
  const double c = (n - 1) / 2.0, r = n / 3.0;
  for (int z = 0; z < n; ++z)
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x)
      {
        const bool ball = (x - c) * (x - c) + (y - c) * (y - c) + (z - c) * (z - c) <= r * r;
        const bool cube = x >= n / 2 && x < 5 * n / 8 && y >= n / 2 && y < 5 * n / 8 &&
          z >= n / 2 && z < 5 * n / 8;
        voxels[x + std::size_t(n) * (y + std::size_t(n) * z)] = cube ? 2000 : ball ? 1000 : 0;
      }
  return image;
}

void Run(qarn::RayCaster kind, int n)
{
  const auto image = NewPhantom(n);
  const Clock::time_point start = Clock::now();
  // The pipeline of qarn_mip, step by step.
  vtkNew<vtkVolumeProperty> property;
  property->SetInterpolationTypeToLinear();
  const auto mapper = qarn::NewRayCastMapper(kind);
  mapper->SetBlendModeToMaximumIntensity();
  mapper->SetInputData(image);
  vtkNew<vtkVolume> volume;
  volume->SetMapper(mapper);
  volume->SetProperty(property);
  qarn::ViewerWindow window;
  window.Renderer->AddVolume(volume);
  qarn::OpenWindow(window);
  qarn::StartInteraction(window);
  window.RenderWindow->WaitForCompletion();
  const double first = SecondsSince(start);

  std::vector<double> still;
  for (int i = 0; i < 10; ++i)
  {
    window.Renderer->GetActiveCamera()->Azimuth(5);
    const Clock::time_point frame = Clock::now();
    window.RenderWindow->Render();
    window.RenderWindow->WaitForCompletion();
    still.push_back(SecondsSince(frame));
  }
  // While the user drags, the interactor asks for its interactive update rate
  // and both ray casters trade sampling for speed.
  std::vector<double> drag;
  window.RenderWindow->SetDesiredUpdateRate(window.Interactor->GetDesiredUpdateRate());
  for (int i = 0; i < 10; ++i)
  {
    window.Renderer->GetActiveCamera()->Azimuth(5);
    const Clock::time_point frame = Clock::now();
    window.RenderWindow->Render();
    window.RenderWindow->WaitForCompletion();
    drag.push_back(SecondsSince(frame));
  }
  std::sort(still.begin(), still.end());
  std::sort(drag.begin(), drag.end());
  std::printf("mip    %4d^3 uint16  %-5s  first %7.3f s  still %7.3f s  drag %7.3f s\n", n,
    kind == qarn::RayCaster::Gpu ? "gpu" : "fixed", first, still[still.size() / 2],
    drag[drag.size() / 2]);
  std::fflush(stdout);
}
}

int main(int argc, char* argv[])
{
  std::vector<int> sizes = { 128, 256 };
  if (argc > 1)
  {
    sizes.assign(argc - 1, 0);
    std::transform(argv + 1, argv + argc, sizes.begin(), [](const char* a) { return std::atoi(a); });
  }
  const qarn::RayCaster chosen = qarn::ChooseRayCaster();
  std::printf("mip    ray caster chosen on this display: %s\n",
    chosen == qarn::RayCaster::Gpu ? "gpu" : "fixed");
  for (int n : sizes)
  {
    for (qarn::RayCaster kind : { qarn::RayCaster::FixedPoint, qarn::RayCaster::Gpu })
    {
      Run(kind, n);
    }
  }
  return 0;
}
