// Isosurface viewer benchmark: one ray caster on one ball volume, in a real
// 640x480 window started as qarn_surface starts it, timing
//   first  - from building the pipeline to the end of the start-up sequence,
//            i.e. until the user sees the first frame;
//   still  - one full-quality frame after a small camera turn (median);
//   key    - an iso-value key press ('8' or '7' through the key observer)
//            until its frame is drawn (median);
//   drag   - one frame at the interactor's interactive update rate, as while
//            the user turns the view with the mouse (median);
// and the resident memory that the scene, the window and its OpenGL context
// add. Writes the last frame as a PNG.
//
//   surface_bench [DIR]            every case, each in a process of its own,
//                                  128^3 and 256^3, both ray casters; writes
//                                  DIR/surface-N.png, fixed-point left, GPU
//                                  right (DIR defaults to the current folder)
//   surface_bench fixed|gpu N PNG  one case, prints one result line
//   surface_bench --choose         times the ray caster choice itself
#include "BenchSupport.h"
#include "Frames.h"
#include "RayCastMapper.h"
#include "SurfaceKeyCallback.h"
#include "ViewerWindow.h"
#include "VolumeScene.h"
#include "Volumes.h"

#include <vtkCamera.h>
#include <vtkCommand.h>
#include <vtkImageAppend.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkPNGReader.h>
#include <vtkPNGWriter.h>
#include <vtkSmartPointer.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
using qarn::bench::Clock;

int RunCase(qarn::RayCaster kind, int n, const char* png)
{
  // The tests' ball: the surface at 1000 has radius 0.225 n.
  const auto image = qarn::test::Ball{ n, 2000.0 }.NewImage();
  image->GetScalarRange(); // computed once, as the host's array would be before the call
  const long residentBefore = qarn::bench::StatusKiB("VmRSS:");

  // qarn_surface's own scene and start-up, with the ray caster given.
  const auto start = Clock::now();
  qarn::surface::SurfaceScene scene(image, 1000.0, kind);
  qarn::ViewerWindow& window = scene.Window;
  qarn::test::StartWindow(window);
  const double first = qarn::bench::SecondsSince(start);

  vtkNew<qarn::surface::vtkKeyCallback> keyCallback;
  keyCallback->IsoFunction = &scene.IsoFunction;
  keyCallback->IsoValue = 1000.0;
  window.Interactor->AddObserver(vtkCommand::KeyPressEvent, keyCallback, 0.0);

  const int repeats = 8; // an even count of '8' and '7' ends at 1000 again
  const double still = qarn::bench::MedianTurnedFrameSeconds(window, repeats, 2.0, true);
  // While the user drags, the interactor asks for its interactive update rate
  // and both ray casters trade sampling for speed.
  window.RenderWindow->SetDesiredUpdateRate(window.Interactor->GetDesiredUpdateRate());
  const double drag = qarn::bench::MedianTurnedFrameSeconds(window, repeats, 2.0, true);
  window.RenderWindow->SetDesiredUpdateRate(window.Interactor->GetStillUpdateRate());
  window.Renderer->GetActiveCamera()->Azimuth(0.0);
  window.RenderWindow->Render();
  const double key = qarn::bench::MedianKeySeconds(window, repeats);
  const long residentAfter = qarn::bench::StatusKiB("VmRSS:");
  qarn::test::WritePng(qarn::test::CaptureFrame(window.RenderWindow), png);

  std::printf("surface %4d^3 uint16  %-5s  first %7.3f s  still %7.3f s  key %7.3f s"
              "  drag %7.3f s  memory %+6.1f MiB\n",
    n, qarn::bench::RayCasterName(kind), first, still, key, drag,
    (residentAfter - residentBefore) / 1024.0);
  return 0;
}

void SideBySide(const std::string& left, const std::string& right, const std::string& out)
{
  vtkNew<vtkImageAppend> append;
  for (const std::string& file : { left, right })
  {
    vtkNew<vtkPNGReader> reader;
    reader->SetFileName(file.c_str());
    reader->Update();
    append->AddInputData(reader->GetOutput());
  }
  append->SetAppendAxis(0);
  vtkNew<vtkPNGWriter> writer;
  writer->SetInputConnection(append->GetOutputPort());
  writer->SetFileName(out.c_str());
  writer->Write();
}

int RunAll(const std::string& self, const std::string& folder)
{
  std::fflush(stdout);
  int failures = std::system((self + " --choose").c_str()) != 0;
  for (const int n : { 128, 256 })
  {
    const std::string stem = folder + "/surface-" + std::to_string(n);
    for (const char* kind : { "fixed", "gpu" })
    {
      failures += std::system((self + " " + kind + " " + std::to_string(n) + " " + stem + "-" +
                                kind + ".png").c_str()) != 0;
    }
    SideBySide(stem + "-fixed.png", stem + "-gpu.png", stem + ".png");
    std::remove((stem + "-fixed.png").c_str());
    std::remove((stem + "-gpu.png").c_str());
    std::printf("surface pictures: %s.png (fixed-point left, GPU right)\n", stem.c_str());
    std::fflush(stdout);
  }
  return failures ? 1 : 0;
}
}

int main(int argc, char* argv[])
{
  if (argc == 2 && std::strcmp(argv[1], "--choose") == 0)
  {
    const auto start = Clock::now();
    const qarn::RayCaster kind = qarn::ChooseRayCaster(qarn::RayCaster::Cpu);
    std::printf("surface ray caster chosen on this display: %s (choice took %.3f s)\n",
      qarn::bench::RayCasterName(kind), qarn::bench::SecondsSince(start));
    return 0;
  }
  if (argc <= 2)
  {
    return RunAll(argv[0], argc == 2 ? argv[1] : ".");
  }
  if (argc == 4 && (std::strcmp(argv[1], "fixed") == 0 || std::strcmp(argv[1], "gpu") == 0))
  {
    const auto kind =
      std::strcmp(argv[1], "gpu") == 0 ? qarn::RayCaster::Gpu : qarn::RayCaster::FixedPoint;
    return RunCase(kind, std::atoi(argv[2]), argv[3]);
  }
  std::fprintf(stderr, "usage: %s [DIR] | fixed|gpu N PNG | --choose\n", argv[0]);
  return 2;
}
