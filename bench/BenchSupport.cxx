/*
 * Builds the benchmark volumes, times frames of a viewer window and turns result lines into tables
 * of goals. Measure drives one scene through a fixed sequence whose steps build on each other:
 * empty window, memory baseline, first frame, turned frames, key presses, drag, final memory
 * reading. RunSideBySide starts a program once per volume and ray caster, and keeps the last line
 * each successful run prints. PrintGoalTable later picks numbers out of those lines by the word
 * before them, through FieldOf, so the wording of a result line is an interface between the
 * processes.
 */
#include "BenchSupport.h"

#include "Frames.h"
#include "VolumeScene.h"
#include "Volumes.h"
#include "vtkQarnCPUVolumeRayCastMapper.h"

#include <vtkCamera.h>
#include <vtkCommand.h>
#include <vtkContourValues.h>
#include <vtkImageAppend.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkPNGReader.h>
#include <vtkPNGWriter.h>
#include <vtkTextActor.h>
#include <vtkVolumeProperty.h>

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

bool HasDisplay(const char* program)
{
  if (ProbeDisplay(std::getenv("DISPLAY")).HasOpenGLWindows)
  {
    return true;
  }
  std::fprintf(stderr,
    "%s: no X display with OpenGL windows (DISPLAY=%s); bench/run starts one with xvfb-run\n",
    program, std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "");
  return false;
}

// Sorts its own copy, so the caller's order is kept. An even count gives the upper of the two
// middle values, not their mean: 1, 2, 3, 4 gives 3. The list must hold at least one value, so the
// timing functions need a count of 1 or more.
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
  // Text that does not start with a number becomes 0 here, without a message.
  std::transform(argv + 1, argv + argc, sizes.begin(), [](const char* a) { return std::atoi(a); });
  return sizes;
}

long StatusKiB(const char* field)
{
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
  {
    // Searching backwards from position 0 can match only at the start of the line, so a field name
    // further along is not taken. Include the colon in the field: the number is parsed from just
    // behind it, skipping blanks and stopping at the unit.
    if (line.rfind(field, 0) == 0)
    {
      return std::stol(line.substr(std::strlen(field)));
    }
  }
  return -1;
}

void ResetPeak()
{
  // The temporary stream is flushed and closed at the end of this statement, so the kernel has the
  // request before the caller reads the peak again.
  std::ofstream("/proc/self/clear_refs") << "5";
}

const char* RayCasterName(RayCaster kind)
{
  switch (kind)
  {
    case RayCaster::Cpu:
      return "cpu";
    case RayCaster::Gpu:
      return "gpu";
    case RayCaster::FixedPoint:
      // Leaves the switch for the return below it, so the function also has a result for a value
      // that no case names.
      break;
  }
  return "fixed";
}

// Looks the name up through RayCasterName, so both directions share one spelling. When nothing
// matches, the result is false and the output argument keeps its old value.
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
        // Scaled so that the body's outline is where the squares sum to 1: an ellipse reaching 220
        // voxels sideways and 160 up and down from the centre.
        const double bx = (x - 255.5) / 220.0, by = (y - 255.5) / 160.0;
        const double spine = std::hypot(x - 255.5, y - 360.0);
        // Distance from a circle of radius 130 after x is squeezed by 1.35, which makes the ring
        // an ellipse about 175 voxels wide to each side.
        const double ring = std::abs(std::hypot((x - 255.5) / 1.35, y - 255.5) - 130.0);
        double value = -1000.0;
        if (bx * bx + by * by <= 1.0)
        {
          // The sequence advances only for voxels inside the body, so changing the outline or the
          // loop order changes the noise of the voxels that follow.
          noise = noise * 1664525u + 1013904223u; // a fixed sequence: the same volume every run
          // The top eight bits give 0 to 255, so soft tissue lies between 10 and 70.
          value = 40.0 + static_cast<double>(noise >> 24) / 255.0 * 60.0 - 30.0;
          if (spine < 22.0)
          {
            // Falls linearly from 1500 on the axis to 700 at the rim; 11 voxels out it is 1100.
            value = 700.0 + 800.0 * (1.0 - spine / 22.0);
          }
          else if (ring < 6.0 && (z / 20) % 2 == 0)
          {
            // Integer division cuts the ring into slabs of 20 slices: z 0 to 19 have bone, 20 to
            // 39 none, and so on. The spine is tested first and wins where both apply.
            value = 700.0 + 500.0 * (1.0 - ring / 6.0);
          }
        }
        voxels[x + 512 * (y + std::size_t(512) * z)] = static_cast<int16_t>(value);
      }
  return image;
}

vtkSmartPointer<vtkImageData> NewChestVolume()
{
  const char* file = "demo-phantom.raw";
  // An existing file is reused as it is; delete it after changing the phantom, or the old volume
  // is read again.
  if (!std::ifstream(file))
  {
    const std::string make = "octave-cli --quiet --no-history --no-init-file --eval \"addpath('" +
      std::string(QARN_SOURCE_DIR) + "/bench'); demo_phantom('" + file + "');\" 2>/dev/null";
    // Output still buffered here would otherwise appear after whatever the child process writes.
    std::fflush(stdout);
    std::system(make.c_str());
  }
  std::ifstream in(file, std::ios::binary);
  std::int32_t dims[3];
  double spacing[3];
  // The header is three 32-bit integers and three doubles, 36 bytes in all, with the voxels
  // directly behind. A failed Octave run shows up here as a missing or short file, which is why
  // the command's status is not needed.
  if (!in.read(reinterpret_cast<char*>(dims), sizeof dims) ||
    !in.read(reinterpret_cast<char*>(spacing), sizeof spacing))
  {
    return nullptr;
  }
  auto image = vtkSmartPointer<vtkImageData>::New();
  image->SetDimensions(dims[0], dims[1], dims[2]);
  image->SetSpacing(spacing);
  image->AllocateScalars(VTK_UNSIGNED_SHORT, 1);
  // Starting with a streamsize keeps the whole product in the wide type. A volume of 160x160x120
  // takes 6,144,000 bytes; a file with fewer gives null.
  const std::streamsize bytes = std::streamsize(2) * dims[0] * dims[1] * dims[2];
  if (!in.read(static_cast<char*>(image->GetScalarPointer()), bytes))
  {
    return nullptr;
  }
  return image;
}

vtkSmartPointer<vtkImageData> NewMriVolume()
{
  const int nx = 128, ny = 128, nz = 62;
  const double voxel[3] = { 1.9, 1.9, 2.5 };
  auto image = vtkSmartPointer<vtkImageData>::New();
  image->SetDimensions(nx, ny, nz);
  image->SetSpacing(voxel);
  image->AllocateScalars(VTK_SHORT, 1);
  auto* voxels = static_cast<int16_t*>(image->GetScalarPointer());
  // The part of a voxel inside an edge at signed distance d (mm).
  auto inside = [](double d) { return std::clamp(0.5 - d / 2.0, 0.0, 1.0); };
  std::uint32_t noise = 2024;
  // Adds four uniform numbers from 0 up to 1. Their sum has mean 2 and variance 1/3, so
  // subtracting 2 and multiplying by the root of 3 gives roughly normal noise with mean 0 and
  // deviation 1, never beyond about 3.5.
  auto gaussian = [&noise]
  {
    double sum = 0.0;
    for (int i = 0; i < 4; ++i)
    {
      noise = noise * 1664525u + 1013904223u; // a fixed sequence: the same volume every run
      sum += static_cast<double>(noise >> 8) / (1 << 24);
    }
    return (sum - 2.0) * std::sqrt(3.0);
  };
  for (int z = 0; z < nz; ++z)
    for (int y = 0; y < ny; ++y)
      for (int x = 0; x < nx; ++x)
      {
        const double px = (x - 63.5) * voxel[0], py = (y - 60.0) * voxel[1];
        const double pz = (z - 24.0) * voxel[2];
        // Distances (mm) to nested head-shaped surfaces, negative inside.
        const double r =
          std::sqrt(px * px / (78.0 * 78.0) + py * py / (98.0 * 98.0) + pz * pz / (85.0 * 85.0));
        // Turns the scaled radius into millimetres using the x half-axis, so the distance is exact
        // along x and approximate elsewhere.
        const double head = (r - 1.0) * 78.0;
        const double folds = 2.5 * std::sin(px / 5.0) * std::sin(py / 6.0) * std::cos(pz / 7.0);
        const double brain = head + 9.0 + folds;
        const double white = head + 17.0 + 2.0 * folds;
        // The absolute value mirrors one ellipsoid into two, centred 9 mm to either side of the
        // middle plane.
        const double ventricle =
          std::hypot((std::abs(px) - 9.0) / 5.0, py / 22.0, (pz - 8.0) / 10.0) * 5.0 - 5.0;
        // Layers are blended from the outside in, each pulling the value towards its own tissue by
        // the share of the voxel it covers, so the order matters. On the scalp's edge the share is
        // 0.5 and air at 10 becomes 130; from 1 mm inside, the layer replaces the value
        // completely.
        double value = 10.0;
        value += (250.0 - value) * inside(head);
        value += (30.0 - value) * inside(head + 4.0);
        value += (40.0 - value) * inside(head + 7.0);
        value += (110.0 - value) * inside(brain);
        value += (150.0 - value) * inside(white);
        value += (40.0 - value) * inside(ventricle);
        // Noise can push dark voxels below zero; the absolute value folds them back, so no voxel
        // is negative.
        value = std::abs(value + 6.0 * gaussian());
        voxels[x + nx * (y + std::size_t(ny) * z)] = static_cast<int16_t>(std::lround(value));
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
  if (name == "chest")
  {
    *label = "chest 160x160x120";
    return NewChestVolume();
  }
  if (name == "mri")
  {
    *label = "MRI 128x128x62 int16";
    return NewMriVolume();
  }
  // Only these two spellings reach the number conversion, so it cannot throw. Any other name
  // returns null and leaves the label unset.
  if (name == "256" || name == "512")
  {
    *label = name + "^3 uint16";
    return cube(std::stoi(name));
  }
  return nullptr;
}

double BenchIsoValue(const std::string& name)
{
  return name == "ct" ? 500.0 : name == "chest" ? 1500.0 : name == "mri" ? 100.0 : 1000.0;
}

namespace
{
// The median time of `frames` renders of the volume alone, in the window's
// context, each after step(i).
template <typename Step>
double MedianVolumeSeconds(VolumeScene& scene, int frames, Step step)
{
  std::vector<double> seconds;
  ViewerWindow& window = scene.Window;
  for (int i = 0; i < frames; ++i)
  {
    // The step runs before the clock starts, so its own cost is not counted.
    step(i);
    // The volume is drawn directly, without the window's Render, so the context has to be made
    // current here.
    window.RenderWindow->MakeCurrent();
    const auto t = Clock::now();
    scene.Volume->RenderVolumetricGeometry(window.Renderer);
    // OpenGL may return before the drawing is done; without this wait the time would cover only
    // issuing the commands.
    window.RenderWindow->WaitForCompletion();
    seconds.push_back(SecondsSince(t));
  }
  return Median(seconds);
}
}

Figures Measure(VolumeScene& scene, bool keys, double isoValue, int repeats)
{
  ViewerWindow& window = scene.Window;
  window.Renderer->RemoveVolume(scene.Volume);
  FitToDisplay(window, ProbeDisplay(std::getenv("DISPLAY"))); // as the viewers' calls do
  test::StartWindow(window);
  {
    // On a software renderer the first shader that a frame runs starts the
    // driver's compiler, whose state stays for the process: a text drawn
    // once has it started, so that it is not counted as the volume's.
    vtkNew<vtkTextActor> text;
    text->SetInput("qarn");
    window.Renderer->AddViewProp(text);
    window.RenderWindow->Render();
    window.Renderer->RemoveViewProp(text);
  }
  Figures figures;
  figures.Empty = MedianTurnedFrameSeconds(window, repeats, 2.0, true);
  // Taken after the empty frames, so memory the window has claimed by then is in the baseline.
  // Both memory figures below subtract this value, and the peak restarts from here.
  const long residentBefore = StatusKiB("VmRSS:");
  ResetPeak();

  window.Renderer->AddVolume(scene.Volume);
  // The window was started without the volume, so the camera has not yet been fitted to its
  // bounds.
  window.Renderer->ResetCamera(); // as the first frame of a viewer's own window does
  const auto start = Clock::now();
  window.RenderWindow->Render();
  window.RenderWindow->WaitForCompletion();
  figures.First = SecondsSince(start);

  figures.Still = MedianTurnedFrameSeconds(window, repeats, 2.0, true);
  vtkCamera* camera = window.Renderer->GetActiveCamera();
  figures.Alone =
    MedianVolumeSeconds(scene, repeats, [&](int i) { camera->Azimuth(i % 2 ? -2.0 : 2.0); });
  figures.Key = keys ? MedianKeySeconds(window, repeats) : -1.0;
  vtkContourValues* isoValues = scene.Property->GetIsoSurfaceValues();
  figures.KeyAlone = keys
    ? MedianVolumeSeconds(
        scene, repeats, [&](int i) { isoValues->SetValue(0, isoValue + (i % 2 ? 0.0 : 10.0)); })
    : -1.0;
  // While the user drags, the interactor asks for its interactive update
  // rate, and the ray casters may trade sampling for speed.
  auto* ours = vtkQarnCPUVolumeRayCastMapper::SafeDownCast(scene.Mapper);
  // Stays 0 when the cast above gives null, that is, for a mapper of another class.
  figures.DragDistance[0] = figures.DragDistance[1] = 0;
  window.RenderWindow->SetDesiredUpdateRate(window.Interactor->GetDesiredUpdateRate());
  std::vector<double> drag;
  for (int i = 0; i < 2 * repeats; ++i)
  {
    // Turns one way throughout, unlike the swinging frames above: 10 repeats make 20 frames and 40
    // degrees.
    camera->Azimuth(2.0);
    const auto t = Clock::now();
    window.RenderWindow->Render();
    window.RenderWindow->WaitForCompletion();
    drag.push_back(SecondsSince(t));
    if (ours)
    {
      const int d = ours->GetLastImageSampleDistance();
      // The first frame seeds the minimum; compared with the initial 0, no distance could ever
      // become the smallest.
      figures.DragDistance[0] = i == 0 ? d : std::min(figures.DragDistance[0], d);
      figures.DragDistance[1] = std::max(figures.DragDistance[1], d);
    }
  }
  figures.Drag = Median(drag);
  // Returns to the still rate and draws once more, so resident memory is read after a still frame,
  // not a drag frame.
  window.RenderWindow->SetDesiredUpdateRate(window.Interactor->GetStillUpdateRate());
  window.RenderWindow->Render();
  window.RenderWindow->WaitForCompletion();

  figures.ResidentMiB = (StatusKiB("VmRSS:") - residentBefore) / 1024.0;
  figures.PeakMiB = (StatusKiB("VmHWM:") - residentBefore) / 1024.0;
  return figures;
}

std::string BenchCores()
{
  const char* cores = std::getenv("QARN_BENCH_CORES");
  // An empty setting counts as unset.
  return cores && *cores ? cores : "0,1";
}

int RunSideBySide(const std::string& self, const std::string& folder, const std::string& prefix,
  const std::vector<std::string>& volumes, const std::string& extra, CaseLines* lines)
{
  const char* chosen = std::getenv("QARN_BENCH_CASTERS");
  const std::string casters = chosen ? chosen : "cpu,fixed,gpu";
  int failures = 0;
  for (const std::string& volume : volumes)
  {
    vtkNew<vtkImageAppend> append;
    append->SetAppendAxis(0);
    int pictures = 0;
    for (const RayCaster kind : RayCasters)
    {
      const std::string name = RayCasterName(kind);
      // Commas round both the list and the name make only whole entries match. The setting chooses
      // casters but not their order, which stays that of the loop.
      if (("," + casters + ",").find("," + name + ",") == std::string::npos)
      {
        continue;
      }
      const std::string png = folder + "/" + prefix + "-" + volume + "-" + name + ".png";
      std::fflush(stdout);
      FILE* run = popen(("taskset -c " + BenchCores() + " " + self + " " + name + " " + volume +
                          " " + png + " " + extra)
                          .c_str(),
        "r");
      std::string line;
      char buffer[1024];
      while (run && std::fgets(buffer, sizeof buffer, run))
      {
        std::fputs(buffer, stdout);
        // Overwritten by each line read, so only the last one is kept as the result; a program
        // must print its result line last.
        line = buffer;
      }
      // Closing the pipe waits for the child and gives its exit status. A failed run is counted
      // and adds neither a line nor a picture, and the other cases still go on.
      if (!run || pclose(run) != 0)
      {
        ++failures;
        continue;
      }
      (*lines)[{ volume, name }] = line;
      vtkNew<vtkPNGReader> reader;
      reader->SetFileName(png.c_str());
      reader->Update();
      // The appender holds a reference to the image already read, so the reader may go out of
      // scope and the single picture be deleted before the joint one is written.
      append->AddInputData(reader->GetOutput());
      ++pictures;
      std::remove(png.c_str());
    }
    if (pictures > 0)
    {
      vtkNew<vtkPNGWriter> writer;
      writer->SetInputConnection(append->GetOutputPort());
      const std::string out = folder + "/" + prefix + "-" + volume + ".png";
      writer->SetFileName(out.c_str());
      writer->Write();
      std::printf(
        "%s pictures: %s (%s from left to right)\n", prefix.c_str(), out.c_str(), casters.c_str());
    }
  }
  return failures;
}

double FieldOf(const std::string& line, const std::string& word)
{
  // The blanks on both sides keep a word from matching inside a longer one, and mean that it is
  // not found at the very start of a line. The first match counts: " drag 0.04 s" gives 0.04 for
  // "drag".
  const std::string key = " " + word + " ";
  const std::size_t at = line.find(key);
  return at == std::string::npos ? -1.0 : std::atof(line.c_str() + at + key.size());
}

void PrintRatio(const std::string& what, double ours, double theirs, double goal)
{
  // Also catches the -1 that FieldOf gives for a missing number, so such a row shows dashes
  // instead of a ratio.
  if (ours <= 0.0 || theirs <= 0.0)
  {
    std::printf("  %-44s %8s %8s %7s   goal >= %4.2f  -\n", what.c_str(), "-", "-", "-", goal);
    return;
  }
  // Above 1 means ours is faster: 0.05 s against 0.10 s gives 2.00x, which meets a goal of 1.50.
  const double ratio = theirs / ours;
  std::printf("  %-44s %8.4f %8.4f %6.2fx   goal >= %4.2f  %s\n", what.c_str(), ours, theirs, ratio,
    goal, ratio >= goal ? "ok" : "MISSED");
}

void PrintGoalTable(const std::string& title, const CaseLines& lines,
  const std::vector<std::string>& volumes,
  const std::function<void(const std::string& ours, const std::string& fixed)>& ratios)
{
  std::printf("\n%s\n", title.c_str());
  for (const std::string& volume : volumes)
  {
    const auto ours = lines.find({ volume, "cpu" });
    const auto fixed = lines.find({ volume, "fixed" });
    if (ours == lines.end() || fixed == lines.end())
    {
      continue;
    }
    const std::string& a = ours->second;
    std::printf(" %s\n", volume.c_str());
    ratios(a, fixed->second);
    const double drag = FieldOf(a, "drag");
    std::printf("  %-44s %5.1f frames/s at distance %g to %g   goal >= 25 at <= 2  %s\n", "3 drag",
      1.0 / drag, FieldOf(a, "distance"), FieldOf(a, "to"),
      1.0 / drag >= 25.0 && FieldOf(a, "to") <= 2.0 ? "ok" : "MISSED");
    const double memory = FieldOf(a, "memory");
    const double volumeMiB = FieldOf(a, "volume");
    std::printf("  %-44s %7.1f MiB of %.1f MiB = 1/%.0f   goal <= 1/8  %s\n",
      "5 memory drawing added", memory, volumeMiB, volumeMiB / std::max(memory, 0.01),
      memory <= volumeMiB / 8.0 ? "ok" : "MISSED");
  }
}

double MedianTurnedFrameSeconds(ViewerWindow& window, int frames, double degrees, bool swing)
{
  std::vector<double> seconds;
  for (int i = 0; i < frames; ++i)
  {
    // With swing, odd frames undo the even ones, so an even count leaves the camera where it was.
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
    // Starts with '8' and alternates, so an even number of presses ends on '7'.
    window.Interactor->SetKeySym(i % 2 ? "7" : "8");
    const auto t = Clock::now();
    // Observers run inside this call, so the time includes their handling of the key as well as
    // what they draw.
    window.Interactor->InvokeEvent(vtkCommand::KeyPressEvent, nullptr);
    window.RenderWindow->WaitForCompletion();
    seconds.push_back(SecondsSince(t));
  }
  return Median(seconds);
}
}
