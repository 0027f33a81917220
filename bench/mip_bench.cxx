// Maximum-intensity viewer benchmark: each ray caster on a uint16 phantom of
// n^3 voxels, in a real 640x480 window started as qarn_mip starts it, timing
//   first  - from building the pipeline to the end of the start-up sequence;
//   still  - one full-quality frame after a small camera turn (median of 10);
//   drag   - one frame at the interactor's interactive update rate, as while
//            the user turns the view with the mouse (median of 10).
// Needs an X display.
//
//   mip_bench [N...]      one line per ray caster and size; default 128 256
#include "BenchSupport.h"
#include "Frames.h"
#include "ViewerWindow.h"
#include "VolumeScene.h"
#include "Volumes.h"

#include <vtkImageData.h>

#include <cstdio>

namespace
{
using qarn::bench::Clock;

void Run(qarn::RayCaster kind, int n)
{
  const auto image = qarn::test::NewPhantom(n);
  const Clock::time_point start = Clock::now();
  // qarn_mip's own scene and start-up, with the ray caster given.
  qarn::mip::MipScene scene(image, kind);
  qarn::ViewerWindow& window = scene.Window;
  qarn::test::StartWindow(window);
  const double first = qarn::bench::SecondsSince(start);

  const double still = qarn::bench::MedianTurnedFrameSeconds(window, 10, 5.0, false);
  // While the user drags, the interactor asks for its interactive update rate
  // and both ray casters trade sampling for speed.
  window.RenderWindow->SetDesiredUpdateRate(window.Interactor->GetDesiredUpdateRate());
  const double drag = qarn::bench::MedianTurnedFrameSeconds(window, 10, 5.0, false);
  std::printf("mip    %4d^3 uint16  %-5s  first %7.3f s  still %7.3f s  drag %7.3f s\n", n,
    qarn::bench::RayCasterName(kind), first, still, drag);
  std::fflush(stdout);
}
}

int main(int argc, char* argv[])
{
  const std::vector<int> sizes = qarn::bench::SizesFromArguments(argc, argv, { 128, 256 });
  std::printf("mip    ray caster chosen on this display: %s\n",
    qarn::bench::RayCasterName(qarn::ChooseRayCaster(qarn::RayCaster::FixedPoint)));
  for (int n : sizes)
  {
    for (qarn::RayCaster kind : { qarn::RayCaster::FixedPoint, qarn::RayCaster::Gpu })
    {
      Run(kind, n);
    }
  }
  return 0;
}
