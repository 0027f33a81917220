// Maximum-intensity viewer benchmark: our CPU ray caster, VTK's fixed-point
// caster and VTK's GPU caster side by side in maximum-intensity blend mode,
// each in a real 640x480 window started as qarn_mip starts it, on the 256^3
// and 512^3 uint16 phantom, the demo's chest phantom, a CT-sized 512x512x300
// int16 volume and an MRI-sized 128x128x62 int16 head, with the default
// transfer functions and with 'DisplayRange', 'auto', timing
//   first  - from adding the volume to the started window to its first frame;
//   still  - one full-quality frame after a small camera turn (median);
//   alone  - the volume's own part of such a frame, the ray caster alone;
//   drag   - one frame at the interactor's interactive update rate, as while
//            the user turns the view with the mouse (median of one drag), as
//            frames a second, and our caster's image sample distances in it;
//   empty  - a frame of the same window without the volume;
// and the memory that drawing the volume adds (resident after, peak during).
// The side-by-side run ends with the goals' ratios against the fixed-point
// caster.
//
//   mip_bench [DIR [VOLUME...]]          every case in a process of its own,
//                                        pinned to 2 cores; writes the
//                                        pictures of each volume side by side
//                                        as DIR/mip-VOLUME.png and
//                                        DIR/mip-auto-VOLUME.png; volumes 256
//                                        512 chest ct mri by default, the
//                                        casters QARN_BENCH_CASTERS lists
//   mip_bench cpu|fixed|gpu VOLUME PNG [auto]   one case, one result line
#include "BenchSupport.h"
#include "DisplayRange.h"
#include "Frames.h"
#include "TransferFunctions.h"
#include "VolumeScene.h"
#include "Volumes.h"

#include <vtkImageData.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
int RunCase(qarn::RayCaster kind, const std::string& volume, const char* png, bool autoRange)
{
  std::string label;
  const auto image = qarn::bench::NewBenchVolume(volume, qarn::test::NewPhantom, &label);
  if (!image)
  {
    return 2;
  }
  // qarn_mip's own scene, with the ray caster given, and its ramps over the
  // percentiles of 'DisplayRange', 'auto'.
  qarn::mip::MipScene scene(image, kind);
  if (autoRange)
  {
    qarn::DisplayOptions options;
    options.RangeKind = qarn::DisplayRangeKind::Auto;
    double range[2];
    qarn::GetDisplayRange(options, image, range);
    scene.SetDisplayRange(range);
  }
  const qarn::bench::Figures f = qarn::bench::Measure(scene, false, 0.0, 6);
  qarn::test::WritePng(qarn::test::CaptureFrame(scene.Window.RenderWindow), png);
  std::printf("mip%-5s %-17s  %-5s  first %7.3f s  still %7.4f s  alone %7.4f s  drag %7.3f s"
              "  %5.1f frames/s  distance %d to %d  empty %7.3f s  memory %+7.1f MiB"
              "  peak %+7.1f MiB  volume %.1f MiB\n",
    autoRange ? "-auto" : "", label.c_str(), qarn::bench::RayCasterName(kind), f.First, f.Still,
    f.Alone, f.Drag, 1.0 / f.Drag, f.DragDistance[0], f.DragDistance[1], f.Empty, f.ResidentMiB,
    f.PeakMiB, image->GetActualMemorySize() / 1024.0);
  return 0;
}

// Goals 2 (2.5 times the fixed-point caster's speed), 3 (drag) and 5
// (memory), from the result lines.
void PrintGoals(
  const char* title, const qarn::bench::CaseLines& lines, const std::vector<std::string>& volumes)
{
  using qarn::bench::FieldOf;
  qarn::bench::PrintGoalTable(
    std::string("mip goals, ") + title + ": ours, fixed-point (s), fixed-point / ours", lines,
    volumes,
    [](const std::string& a, const std::string& b)
    {
      qarn::bench::PrintRatio(
        "2 still frame, ray caster alone", FieldOf(a, "alone"), FieldOf(b, "alone"), 2.5);
      qarn::bench::PrintRatio(
        "2 still frame, window", FieldOf(a, "still"), FieldOf(b, "still"), 2.5);
    });
}
}

int main(int argc, char* argv[])
{
  if (!qarn::bench::HasDisplay(argv[0]))
  {
    return 2;
  }
  qarn::RayCaster kind;
  if ((argc == 4 || argc == 5) && qarn::bench::RayCasterNamed(argv[1], &kind))
  {
    return RunCase(kind, argv[2], argv[3], argc == 5 && std::strcmp(argv[4], "auto") == 0);
  }
  if (argc >= 2 && argv[1][0] == '-')
  {
    std::fprintf(
      stderr, "usage: %s [DIR [VOLUME...]] | cpu|fixed|gpu VOLUME PNG [auto]\n", argv[0]);
    return 2;
  }
  std::printf("mip    ray caster chosen on this display: %s\n",
    qarn::bench::RayCasterName(qarn::ChooseRayCaster(
      qarn::RayCaster::Cpu, qarn::ProbeDisplay(std::getenv("DISPLAY")), nullptr)));
  std::printf("mip    ray casters side by side, each run pinned to cores %s (taskset)\n",
    qarn::bench::BenchCores().c_str());
  std::vector<std::string> volumes(argv + std::min(argc, 2), argv + argc);
  if (volumes.empty())
  {
    volumes = { "256", "512", "chest", "ct", "mri" };
  }
  const std::string folder = argc >= 2 ? argv[1] : ".";
  qarn::bench::CaseLines lines, autoLines;
  int failures = qarn::bench::RunSideBySide(argv[0], folder, "mip", volumes, "", &lines);
  failures += qarn::bench::RunSideBySide(argv[0], folder, "mip-auto", volumes, "auto", &autoLines);
  PrintGoals("default transfer functions", lines, volumes);
  PrintGoals("'DisplayRange', 'auto'", autoLines, volumes);
  return failures > 0;
}
