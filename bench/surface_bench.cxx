// Isosurface viewer benchmark: our CPU ray caster, VTK's fixed-point caster
// with its opacity step at the iso-value and VTK's GPU caster side by side,
// each in a real 640x480 window started as qarn_surface starts it, on a
// 256^3 and a 512^3 uint16 ball (iso 1000), the demo's chest phantom (iso
// 1500), a CT-sized 512x512x300 int16 volume (iso 500) and an MRI-sized
// 128x128x62 int16 head (iso 100), timing
//   first    - from adding the volume to the started window to its first
//              frame: what the ray caster prepares, and one frame;
//   still    - one full-quality frame after a small camera turn (median);
//   alone    - the volume's own part of such a frame, the ray caster alone;
//   key      - an iso-value key press ('8' or '7' through the key observer)
//              until its frame is drawn (median);
//   keyalone - the volume's own part of the frame after an iso-value step;
//   drag     - one frame at the interactor's interactive update rate, as
//              while the user turns the view with the mouse (median of one
//              drag), as frames a second, and our caster's image sample
//              distances in it;
//   empty    - a frame of the same window without the volume;
// and the memory that drawing the volume adds (resident after, peak during).
// The side-by-side run ends with the goals' ratios against the fixed-point
// step.
//
//   surface_bench [DIR [VOLUME...]]      every case in a process of its own,
//                                        pinned to 2 cores; writes the
//                                        pictures of each volume side by side
//                                        as DIR/surface-VOLUME.png; volumes
//                                        256 512 chest ct mri by default, the
//                                        casters QARN_BENCH_CASTERS lists
//                                        (cpu,fixed,gpu by default)
//   surface_bench cpu|fixed|gpu VOLUME PNG   one case, one result line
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

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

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
  image->GetScalarRange(); // computed once, as the host's array would be before the call
  const double isoValue = qarn::bench::BenchIsoValue(volume);

  // qarn_surface's own scene and key observer, with the ray caster given.
  // The fixed-point caster draws its stand-in.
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

  const qarn::bench::Figures f = qarn::bench::Measure(scene, true, isoValue, 6);
  qarn::test::WritePng(qarn::test::CaptureFrame(scene.Window.RenderWindow), png);
  std::printf("surface %-17s  %-5s  first %7.3f s  still %7.4f s  alone %7.4f s  key %7.4f s"
              "  keyalone %7.4f s  drag %7.3f s  %5.1f frames/s  distance %d to %d"
              "  empty %7.3f s  memory %+7.1f MiB  peak %+7.1f MiB  volume %.1f MiB\n",
    label.c_str(), qarn::bench::RayCasterName(kind), f.First, f.Still, f.Alone, f.Key, f.KeyAlone,
    f.Drag, 1.0 / f.Drag, f.DragDistance[0], f.DragDistance[1], f.Empty, f.ResidentMiB, f.PeakMiB,
    image->GetActualMemorySize() / 1024.0);
  return 0;
}

// Goals 1 (a quarter of the fixed-point step's time), 3 (drag) and 5
// (memory), from the result lines.
void PrintGoals(const qarn::bench::CaseLines& lines, const std::vector<std::string>& volumes)
{
  using qarn::bench::FieldOf;
  qarn::bench::PrintGoalTable("surface goals: ours, fixed-point step (s), fixed-point / ours",
    lines, volumes,
    [](const std::string& a, const std::string& b)
    {
      qarn::bench::PrintRatio(
        "1 still frame, ray caster alone", FieldOf(a, "alone"), FieldOf(b, "alone"), 4.0);
      qarn::bench::PrintRatio("1 iso step to frame, ray caster alone", FieldOf(a, "keyalone"),
        FieldOf(b, "keyalone"), 4.0);
      qarn::bench::PrintRatio(
        "1 still frame, window", FieldOf(a, "still"), FieldOf(b, "still"), 4.0);
      qarn::bench::PrintRatio(
        "1 key press to frame, window", FieldOf(a, "key"), FieldOf(b, "key"), 4.0);
    });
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
  if (!qarn::bench::HasDisplay(argv[0]))
  {
    return 2;
  }
  qarn::RayCaster kind;
  if (argc >= 4 && qarn::bench::RayCasterNamed(argv[1], &kind))
  {
    return RunCase(kind, argv[2], argv[3]);
  }
  if (argc >= 2 && argv[1][0] == '-')
  {
    std::fprintf(
      stderr, "usage: %s [DIR [VOLUME...]] | cpu|fixed|gpu VOLUME PNG | --choose\n", argv[0]);
    return 2;
  }
  std::printf("surface ray casters side by side, each run pinned to cores %s (taskset)\n",
    qarn::bench::BenchCores().c_str());
  std::fflush(stdout);
  int failures = std::system((std::string(argv[0]) + " --choose").c_str()) != 0;
  std::vector<std::string> volumes(argv + std::min(argc, 2), argv + argc);
  if (volumes.empty())
  {
    volumes = { "256", "512", "chest", "ct", "mri" };
  }
  qarn::bench::CaseLines lines;
  failures +=
    qarn::bench::RunSideBySide(argv[0], argc >= 2 ? argv[1] : ".", "surface", volumes, "", &lines);
  PrintGoals(lines, volumes);
  return failures > 0;
}
