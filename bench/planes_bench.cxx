// Plane viewer benchmark: the scene of qarn_mpr (and qarn_slice, which opens
// with the Z plane alone) on a uint16 phantom of n^3 voxels, in a real
// 640x480 window started as the viewers start it, timing
//   first  - from building the scene to the end of the start-up sequence,
//            i.e. until the user sees the first frame;
//   key    - a window/level key press ('8' or '7' through the key observer)
//            until its annotated frame is drawn (median of 10);
//   still  - one full-quality frame after a small camera turn (median of 10);
//   drag   - one frame at the interactor's interactive update rate, as while
//            the user turns the view with the mouse (median of 10);
// and the peak resident memory the scene adds to the volume. Needs an X
// display.
//
//   planes_bench [N...]      one line per viewer and size, each in a process
//                            of its own; default 256 512
//   planes_bench mpr|slice N one case
#include "BenchSupport.h"
#include "PlaneKeyCallback.h"
#include "PlaneScene.h"
#include "ViewerWindow.h"
#include "Volumes.h"

#include <vtkCommand.h>
#include <vtkImageData.h>
#include <vtkNew.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
using qarn::bench::Clock;

int RunCase(bool slice, int n)
{
  const auto image = qarn::test::NewPhantom(n);
  const long before = qarn::bench::StatusKiB("VmRSS:");
  qarn::bench::ResetPeak();

  // The scene and start-up, step for step as the gateway makes them after
  // its checks, which probe the display.
  const qarn::DisplayProbe display = qarn::ProbeDisplay(std::getenv("DISPLAY"));
  const auto start = Clock::now();
  qarn::planes::PlaneScene scene(image, qarn::XDisplayConnection(), slice);
  qarn::FitToDisplay(scene.Window, display);
  scene.Start();
  scene.Window.RenderWindow->WaitForCompletion();
  const double first = qarn::bench::SecondsSince(start);

  vtkNew<qarn::planes::vtkKeyCallback> keyCallback;
  qarn::planes::ConnectKeyCallback(keyCallback, scene);
  scene.Window.Interactor->AddObserver(vtkCommand::KeyPressEvent, keyCallback, 0.0);
  const double key = qarn::bench::MedianKeySeconds(scene.Window, 10);
  // A frame after a small camera turn, at full quality and at the
  // interactive update rate the interactor asks for while the user drags.
  scene.Window.RenderWindow->SetDesiredUpdateRate(scene.Window.Interactor->GetStillUpdateRate());
  const double still = qarn::bench::MedianTurnedFrameSeconds(scene.Window, 10, 5.0, false);
  scene.Window.RenderWindow->SetDesiredUpdateRate(scene.Window.Interactor->GetDesiredUpdateRate());
  const double drag = qarn::bench::MedianTurnedFrameSeconds(scene.Window, 10, 5.0, false);
  const long peak = qarn::bench::StatusKiB("VmHWM:");

  std::printf("%-10s %4d^3 uint16 (%5.1f MiB)  first %7.3f s  key %7.3f s  still %7.3f s  "
              "drag %7.3f s  peak %+7.1f MiB\n",
    slice ? "qarn_slice" : "qarn_mpr", n, image->GetActualMemorySize() / 1024.0, first, key, still,
    drag, (peak - before) / 1024.0);
  return 0;
}
}

int main(int argc, char* argv[])
{
  if (!qarn::bench::HasDisplay(argv[0]))
  {
    return 2;
  }
  if (argc == 3 && (std::strcmp(argv[1], "mpr") == 0 || std::strcmp(argv[1], "slice") == 0))
  {
    return RunCase(std::strcmp(argv[1], "slice") == 0, std::atoi(argv[2]));
  }
  std::vector<std::string> sizes(argv + 1, argv + argc);
  if (sizes.empty())
  {
    sizes = { "256", "512" };
  }
  int failures = 0;
  for (const std::string& n : sizes)
  {
    for (const char* viewer : { "mpr", "slice" })
    {
      std::fflush(stdout);
      failures += std::system((std::string(argv[0]) + " " + viewer + " " + n).c_str()) != 0;
    }
  }
  return failures ? 1 : 0;
}
