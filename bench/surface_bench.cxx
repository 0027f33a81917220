// Isosurface viewer benchmark: our CPU ray caster, VTK's fixed-point caster
// with its opacity step at the iso-value and VTK's GPU caster side by side,
// each in a real 640x480 window started as qarn_surface starts it, on a
// 256^3 and a 512^3 uint16 ball (iso 1000) and a CT-sized 512x512x300 int16
// volume (iso 500), timing
//   first  - from adding the volume to the started window to its first
//            frame: what the ray caster prepares, and one frame;
//   still  - one full-quality frame after a small camera turn (median);
//   key    - an iso-value key press ('8' or '7' through the key observer)
//            until its frame is drawn (median);
//   drag   - one frame at the interactor's interactive update rate, as while
//            the user turns the view with the mouse (median), and as frames
//            a second;
// and the memory that drawing the volume adds (resident after, peak during).
//
//   surface_bench [DIR]                  every case in a process of its own,
//                                        pinned to 2 cores; writes the three
//                                        pictures of each volume side by side
//                                        as DIR/surface-VOLUME.png
//   surface_bench cpu|fixed|gpu 256|512|ct PNG
//                                        one case, one result line
//   surface_bench --choose               times the ray caster choice itself
#include "BenchSupport.h"
#include "FixedPointIsosurface.h"
#include "Frames.h"
#include "RayCastMapper.h"
#include "SurfaceKeyCallback.h"
#include "VolumeScene.h"
#include "Volumes.h"

#include <vtkCommand.h>
#include <vtkImageData.h>
#include <vtkNew.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace
{
using qarn::bench::Clock;

// The tests' ball: the surface at 1000 has radius 0.225 n.
vtkSmartPointer<vtkImageData> NewBall(int n)
{
  return qarn::test::Ball{ n, 2000.0 }.NewImage();
}

int RunCase(qarn::RayCaster kind, const std::string& volume, const char* png)
{
  std::string label;
  const auto image = qarn::bench::NewBenchVolume(volume, NewBall, &label);
  if (!image)
  {
    return 2;
  }
  const double isoValue = volume == "ct" ? 500.0 : 1000.0;

  // qarn_surface's own scene and key observer, with the ray caster given;
  // the fixed-point caster draws its stand-in.
  qarn::surface::SurfaceScene scene(image, isoValue, kind);
  std::unique_ptr<qarn::bench::FixedPointIsosurface> fixedPoint;
  if (kind == qarn::RayCaster::FixedPoint)
  {
    fixedPoint = std::make_unique<qarn::bench::FixedPointIsosurface>(
      scene.Mapper, scene.Property, image->GetScalarRange()[0], scene.Window.Renderer);
  }
  vtkNew<qarn::surface::vtkKeyCallback> keyCallback;
  keyCallback->Property = scene.Property;
  keyCallback->IsoValue = isoValue;
  scene.Window.Interactor->AddObserver(vtkCommand::KeyPressEvent, keyCallback, 0.0);

  const qarn::bench::Figures figures = qarn::bench::Measure(scene, true, 6);
  qarn::test::WritePng(qarn::test::CaptureFrame(scene.Window.RenderWindow), png);
  std::printf("surface %-17s  %-5s  first %7.3f s  still %7.3f s  key %7.3f s  drag %7.3f s"
              "  %5.1f frames/s  memory %+7.1f MiB  peak %+7.1f MiB  (volume %.0f MiB)\n",
    label.c_str(), qarn::bench::RayCasterName(kind), figures.First, figures.Still, figures.Key,
    figures.Drag, 1.0 / figures.Drag, figures.ResidentMiB, figures.PeakMiB,
    image->GetActualMemorySize() / 1024.0);
  return 0;
}
}

int main(int argc, char* argv[])
{
  if (argc == 2 && std::strcmp(argv[1], "--choose") == 0)
  {
    const auto start = Clock::now();
    const qarn::RayCaster kind = qarn::ChooseRayCaster(
      qarn::RayCaster::Cpu, qarn::ProbeDisplay(std::getenv("DISPLAY")), nullptr);
    std::printf("surface ray caster chosen on this display: %s (choice took %.3f s)\n",
      qarn::bench::RayCasterName(kind), qarn::bench::SecondsSince(start));
    return 0;
  }
  if (argc <= 2)
  {
    std::printf("surface ray casters side by side, each run pinned to 2 cores (taskset -c 0,1)\n");
    std::fflush(stdout);
    const int failures = std::system((std::string(argv[0]) + " --choose").c_str()) != 0;
    return failures + qarn::bench::RunSideBySide(argv[0], argc == 2 ? argv[1] : ".", "surface",
                        { "256", "512", "ct" }) > 0;
  }
  qarn::RayCaster kind;
  if (argc == 4 && qarn::bench::RayCasterNamed(argv[1], &kind))
  {
    return RunCase(kind, argv[2], argv[3]);
  }
  std::fprintf(stderr, "usage: %s [DIR] | cpu|fixed|gpu 256|512|ct PNG | --choose\n", argv[0]);
  return 2;
}
