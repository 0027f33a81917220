// One still frame of our CPU ray caster, for a profiler: the viewer's scene
// on a benchmark volume (BenchSupport's names) is started as its viewer
// starts it, then drawn `frames` more times, each after a small camera turn.
// Under callgrind, the instructions of the rays alone are counted with
//   valgrind --tool=callgrind --toggle-collect='vtkQarnCPUVolumeRayCastMapper::CastRays*'
//     caster_frame surface|mip VOLUME [FRAMES]
#include "BenchSupport.h"
#include "Frames.h"
#include "VolumeScene.h"
#include "Volumes.h"

#include <vtkCamera.h>
#include <vtkImageData.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

int main(int argc, char* argv[])
{
  if (argc < 3 || (std::strcmp(argv[1], "surface") != 0 && std::strcmp(argv[1], "mip") != 0))
  {
    std::fprintf(stderr, "usage: %s surface|mip VOLUME [FRAMES]\n", argv[0]);
    return 2;
  }
  const bool surface = std::strcmp(argv[1], "surface") == 0;
  std::string label;
  const auto image = qarn::bench::NewBenchVolume(argv[2],
    surface ? [](int n) { return qarn::test::Ball{ n, 2000.0 }.NewImage(); }
            : qarn::test::NewPhantom,
    &label);
  if (!image)
  {
    return 2;
  }
  std::unique_ptr<qarn::VolumeScene> scene;
  if (surface)
  {
    scene = std::make_unique<qarn::surface::SurfaceScene>(
      image, qarn::bench::BenchIsoValue(argv[2]), qarn::RayCaster::Cpu);
  }
  else
  {
    scene = std::make_unique<qarn::mip::MipScene>(image, qarn::RayCaster::Cpu);
  }
  qarn::test::StartWindow(scene->Window);
  const int frames = argc > 3 ? std::atoi(argv[3]) : 1;
  for (int i = 0; i < frames; ++i)
  {
    scene->Window.Renderer->GetActiveCamera()->Azimuth(2.0);
    scene->Window.RenderWindow->Render();
  }
  return 0;
}
