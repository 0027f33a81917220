#include "BenchSupport.h"

#include "Frames.h"
#include "VolumeScene.h"
#include "Volumes.h"

#include <vtkCamera.h>
#include <vtkCommand.h>
#include <vtkImageAppend.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkPNGReader.h>
#include <vtkPNGWriter.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace qarn::bench
{
double SecondsSince(Clock::time_point start)
{
  return std::chrono::duration<double>(Clock::now() - start).count();
}

double Median(std::vector<double> values)
{
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

std::vector<int> SizesFromArguments(int argc, char* argv[], std::vector<int> defaults)
{
  if (argc <= 1)
  {
    return defaults;
  }
  std::vector<int> sizes(argc - 1);
  std::transform(argv + 1, argv + argc, sizes.begin(), [](const char* a) { return std::atoi(a); });
  return sizes;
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

void ResetPeak()
{
  std::ofstream("/proc/self/clear_refs") << "5";
}

const char* RayCasterName(RayCaster kind)
{
  switch (kind)
  {
    case RayCaster::Cpu: return "cpu";
    case RayCaster::Gpu: return "gpu";
    case RayCaster::FixedPoint: break;
  }
  return "fixed";
}

bool RayCasterNamed(const std::string& name, RayCaster* kind)
{
  for (const RayCaster candidate : RayCasters)
  {
    if (name == RayCasterName(candidate))
    {
      *kind = candidate;
      return true;
    }
  }
  return false;
}

vtkSmartPointer<vtkImageData> NewCtVolume()
{
  auto image = vtkSmartPointer<vtkImageData>::New();
  image->SetDimensions(512, 512, 300);
  image->AllocateScalars(VTK_SHORT, 1);
  auto* voxels = static_cast<int16_t*>(image->GetScalarPointer());
  std::uint32_t noise = 12345;
  for (int z = 0; z < 300; ++z)
    for (int y = 0; y < 512; ++y)
      for (int x = 0; x < 512; ++x)
      {
        const double bx = (x - 255.5) / 220.0, by = (y - 255.5) / 160.0;
        const double spine = std::hypot(x - 255.5, y - 360.0);
        const double ring = std::abs(std::hypot((x - 255.5) / 1.35, y - 255.5) - 130.0);
        double value = -1000.0;
        if (bx * bx + by * by <= 1.0)
        {
          noise = noise * 1664525u + 1013904223u; // a fixed sequence: the same volume every run
          value = 40.0 + static_cast<double>(noise >> 24) / 255.0 * 60.0 - 30.0;
          if (spine < 22.0)
          {
            value = 700.0 + 800.0 * (1.0 - spine / 22.0);
          }
          else if (ring < 6.0 && (z / 20) % 2 == 0)
          {
            value = 700.0 + 500.0 * (1.0 - ring / 6.0);
          }
        }
        voxels[x + 512 * (y + std::size_t(512) * z)] = static_cast<int16_t>(value);
      }
  return image;
}

vtkSmartPointer<vtkImageData> NewBenchVolume(
  const std::string& name, vtkSmartPointer<vtkImageData> (*cube)(int), std::string* label)
{
  if (name == "ct")
  {
    *label = "512x512x300 int16";
    return NewCtVolume();
  }
  if (name == "256" || name == "512")
  {
    *label = name + "^3 uint16";
    return cube(std::stoi(name));
  }
  return nullptr;
}

Figures Measure(VolumeScene& scene, bool keys, int repeats)
{
  ViewerWindow& window = scene.Window;
  window.Renderer->RemoveVolume(scene.Volume);
  test::StartWindow(window);
  const long residentBefore = StatusKiB("VmRSS:");
  ResetPeak();

  Figures figures;
  window.Renderer->AddVolume(scene.Volume);
  window.Renderer->ResetCamera(); // as the first frame of a viewer's own window does
  const auto start = Clock::now();
  window.RenderWindow->Render();
  window.RenderWindow->WaitForCompletion();
  figures.First = SecondsSince(start);

  figures.Still = MedianTurnedFrameSeconds(window, repeats, 2.0, true);
  figures.Key = keys ? MedianKeySeconds(window, repeats) : -1.0;
  // While the user drags, the interactor asks for its interactive update
  // rate, and the ray casters may trade sampling for speed.
  window.RenderWindow->SetDesiredUpdateRate(window.Interactor->GetDesiredUpdateRate());
  figures.Drag = MedianTurnedFrameSeconds(window, repeats, 2.0, true);
  window.RenderWindow->SetDesiredUpdateRate(window.Interactor->GetStillUpdateRate());
  window.RenderWindow->Render();
  window.RenderWindow->WaitForCompletion();

  figures.ResidentMiB = (StatusKiB("VmRSS:") - residentBefore) / 1024.0;
  figures.PeakMiB = (StatusKiB("VmHWM:") - residentBefore) / 1024.0;
  return figures;
}

int RunSideBySide(const std::string& self, const std::string& folder, const std::string& prefix,
  const std::vector<std::string>& volumes)
{
  int failures = 0;
  for (const std::string& volume : volumes)
  {
    vtkNew<vtkImageAppend> append;
    append->SetAppendAxis(0);
    for (const RayCaster kind : RayCasters)
    {
      const std::string png = folder + "/" + prefix + "-" + volume + "-" + RayCasterName(kind) + ".png";
      std::fflush(stdout);
      if (std::system(("taskset -c 0,1 " + self + " " + RayCasterName(kind) + " " + volume + " " + png)
                        .c_str()) != 0)
      {
        ++failures;
        continue;
      }
      vtkNew<vtkPNGReader> reader;
      reader->SetFileName(png.c_str());
      reader->Update();
      append->AddInputData(reader->GetOutput());
      std::remove(png.c_str());
    }
    if (append->GetNumberOfInputConnections(0) == 3)
    {
      vtkNew<vtkPNGWriter> writer;
      writer->SetInputConnection(append->GetOutputPort());
      const std::string out = folder + "/" + prefix + "-" + volume + ".png";
      writer->SetFileName(out.c_str());
      writer->Write();
      std::printf("%s pictures: %s (ours, fixed-point, GPU from left to right)\n", prefix.c_str(),
        out.c_str());
    }
  }
  return failures;
}

double MedianTurnedFrameSeconds(ViewerWindow& window, int frames, double degrees, bool swing)
{
  std::vector<double> seconds;
  for (int i = 0; i < frames; ++i)
  {
    window.Renderer->GetActiveCamera()->Azimuth(swing && i % 2 ? -degrees : degrees);
    const auto t = Clock::now();
    window.RenderWindow->Render();
    window.RenderWindow->WaitForCompletion();
    seconds.push_back(SecondsSince(t));
  }
  return Median(seconds);
}

double MedianKeySeconds(ViewerWindow& window, int presses)
{
  std::vector<double> seconds;
  for (int i = 0; i < presses; ++i)
  {
    window.Interactor->SetKeySym(i % 2 ? "7" : "8");
    const auto t = Clock::now();
    window.Interactor->InvokeEvent(vtkCommand::KeyPressEvent, nullptr);
    window.RenderWindow->WaitForCompletion();
    seconds.push_back(SecondsSince(t));
  }
  return Median(seconds);
}
}
