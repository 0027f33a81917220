#include "BenchSupport.h"

#include <vtkCamera.h>
#include <vtkCommand.h>

#include <algorithm>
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
    case RayCaster::Gpu: return "gpu";
    case RayCaster::Cpu: return "cpu";
    case RayCaster::FixedPoint: break;
  }
  return "fixed";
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
