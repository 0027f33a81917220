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
#include "PlaneKeyCallback.h"
#include "PlaneScene.h"
#include "ViewerWindow.h"

#include <vtkCamera.h>
#include <vtkCommand.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkSmartPointer.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start)
{
  return std::chrono::duration<double>(Clock::now() - start).count();
}

double Median(std::vector<double> values)
{
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

long StatusKiB(const char* field)
{
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
  {
    if (line.rfind(field, 0) == 0)
    {
      return std::stol(line.substr(std::strlen(field)));
    }
  }
  return -1;
}

// Starts peak resident memory (VmHWM) afresh from the current size.
void ResetPeak()
{
  std::ofstream("/proc/self/clear_refs") << "5";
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

int RunCase(bool slice, int n)
{
  const auto image = NewPhantom(n);
  const long before = StatusKiB("VmRSS:");
  ResetPeak();

  // The scene and start-up, step for step as the gateway makes them.
  const auto start = Clock::now();
  qarn::planes::PlaneScene scene(image);
  qarn::planes::StartPlaneWindow(scene);
  if (slice)
  {
    qarn::Inject(scene.Window.Interactor, '1');
    qarn::Inject(scene.Window.Interactor, '2');
  }
  scene.Window.RenderWindow->WaitForCompletion();
  const double first = SecondsSince(start);

  vtkNew<qarn::planes::vtkKeyCallback> keyCallback;
  qarn::planes::ConnectKeyCallback(keyCallback, scene);
  scene.Window.Interactor->AddObserver(vtkCommand::KeyPressEvent, keyCallback, 0.0);
  std::vector<double> key;
  for (int i = 0; i < 10; ++i)
  {
    scene.Window.Interactor->SetKeySym(i % 2 ? "7" : "8");
    const auto t = Clock::now();
    scene.Window.Interactor->InvokeEvent(vtkCommand::KeyPressEvent, nullptr);
    scene.Window.RenderWindow->WaitForCompletion();
    key.push_back(SecondsSince(t));
  }
  // A frame after a small camera turn, at full quality and at the
  // interactive update rate the interactor asks for while the user drags.
  std::vector<double> still, drag;
  for (auto* frames : { &still, &drag })
  {
    scene.Window.RenderWindow->SetDesiredUpdateRate(frames == &still
        ? scene.Window.Interactor->GetStillUpdateRate()
        : scene.Window.Interactor->GetDesiredUpdateRate());
    for (int i = 0; i < 10; ++i)
    {
      scene.Window.Renderer->GetActiveCamera()->Azimuth(5);
      const auto t = Clock::now();
      scene.Window.RenderWindow->Render();
      scene.Window.RenderWindow->WaitForCompletion();
      frames->push_back(SecondsSince(t));
    }
  }
  const long peak = StatusKiB("VmHWM:");

  std::printf("%-10s %4d^3 uint16 (%5.1f MiB)  first %7.3f s  key %7.3f s  still %7.3f s  "
              "drag %7.3f s  peak %+7.1f MiB\n",
    slice ? "qarn_slice" : "qarn_mpr", n, image->GetActualMemorySize() / 1024.0, first,
    Median(key), Median(still), Median(drag), (peak - before) / 1024.0);
  return 0;
}
}

int main(int argc, char* argv[])
{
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
