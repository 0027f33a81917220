// Maximum-intensity viewer benchmark: our CPU ray caster, VTK's fixed-point
// caster and VTK's GPU caster side by side in maximum-intensity blend mode,
// each in a real 640x480 window started as qarn_mip starts it, on the 256^3
// and 512^3 uint16 phantom and a CT-sized 512x512x300 int16 volume, timing
//   first  - from adding the volume to the started window to its first frame;
//   still  - one full-quality frame after a small camera turn (median);
//   drag   - one frame at the interactor's interactive update rate, as while
//            the user turns the view with the mouse (median), and as frames
//            a second;
// and the memory that drawing the volume adds (resident after, peak during).
//
//   mip_bench [DIR]                      every case in a process of its own,
//                                        pinned to 2 cores; writes the three
//                                        pictures of each volume side by side
//                                        as DIR/mip-VOLUME.png
//   mip_bench cpu|fixed|gpu 256|512|ct PNG   one case, one result line
#include "BenchSupport.h"
#include "Frames.h"
#include "VolumeScene.h"
#include "Volumes.h"

#include <vtkImageData.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
int RunCase(qarn::RayCaster kind, const std::string& volume, const char* png)
{
  std::string label;
  const auto image = qarn::bench::NewBenchVolume(volume, qarn::test::NewPhantom, &label);
  if (!image)
  {
    return 2;
  }
  // qarn_mip's own scene, with the ray caster given.
  qarn::mip::MipScene scene(image, kind);
  const qarn::bench::Figures figures = qarn::bench::Measure(scene, false, 6);
  qarn::test::WritePng(qarn::test::CaptureFrame(scene.Window.RenderWindow), png);
  std::printf("mip     %-17s  %-5s  first %7.3f s  still %7.3f s  drag %7.3f s  %5.1f frames/s"
              "  memory %+7.1f MiB  peak %+7.1f MiB  (volume %.0f MiB)\n",
    label.c_str(), qarn::bench::RayCasterName(kind), figures.First, figures.Still, figures.Drag,
    1.0 / figures.Drag, figures.ResidentMiB, figures.PeakMiB, image->GetActualMemorySize() / 1024.0);
  return 0;
}
}

int main(int argc, char* argv[])
{
  if (argc <= 2)
  {
    std::printf("mip    ray caster chosen on this display: %s\n",
      qarn::bench::RayCasterName(qarn::ChooseRayCaster(qarn::RayCaster::Cpu,
        qarn::ProbeDisplay(std::getenv("DISPLAY")), nullptr)));
    std::printf("mip    ray casters side by side, each run pinned to 2 cores (taskset -c 0,1)\n");
    return qarn::bench::RunSideBySide(argv[0], argc == 2 ? argv[1] : ".", "mip", { "256", "512", "ct" }) > 0;
  }
  qarn::RayCaster kind;
  if (argc == 4 && qarn::bench::RayCasterNamed(argv[1], &kind))
  {
    return RunCase(kind, argv[2], argv[3]);
  }
  std::fprintf(stderr, "usage: %s [DIR] | cpu|fixed|gpu 256|512|ct PNG\n", argv[0]);
  return 2;
}
