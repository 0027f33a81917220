// One still frame of our CPU ray caster, for a profiler: the viewer's scene
// on a benchmark volume (BenchSupport's names) is started as its viewer
// starts it, then drawn `frames` more times, each after a small camera turn.
// Under callgrind, the instructions of the rays alone are counted with
//   valgrind --tool=callgrind --toggle-collect='vtkQarnCPUVolumeRayCastMapper::CastRays*'
//     caster_frame surface|mip VOLUME [FRAMES [auto]]
// where auto shows MIP over the range of 'DisplayRange', 'auto'.
#include "BenchSupport.h"
#include "DisplayProbe.h"
#include "DisplayRange.h"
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
  if (!qarn::bench::HasDisplay(argv[0]))
  {
    return 2;
  }
  if (argc < 3 || (std::strcmp(argv[1], "surface") != 0 && std::strcmp(argv[1], "mip") != 0))
  {
    std::fprintf(stderr, "usage: %s surface|mip VOLUME [FRAMES [auto]]\n", argv[0]);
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
    auto mip = std::make_unique<qarn::mip::MipScene>(image, qarn::RayCaster::Cpu);
    if (argc > 4 && std::strcmp(argv[4], "auto") == 0)
    {
      qarn::DisplayOptions options;
      options.RangeKind = qarn::DisplayRangeKind::Auto;
      double range[2];
      qarn::GetDisplayRange(options, image, range);
      mip->SetDisplayRange(range);
    }
    scene = std::move(mip);
  }
  qarn::FitToDisplay(
    scene->Window, qarn::ProbeDisplay(std::getenv("DISPLAY"))); // as the viewers do
  qarn::test::StartWindow(scene->Window);
  const int frames = argc > 3 ? std::atoi(argv[3]) : 1;
  for (int i = 0; i < frames; ++i)
  {
    scene->Window.Renderer->GetActiveCamera()->Azimuth(2.0);
    scene->Window.RenderWindow->Render();
  }
  return 0;
}
