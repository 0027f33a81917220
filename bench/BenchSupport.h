#ifndef qarn_BenchSupport_h
#define qarn_BenchSupport_h

// What the benchmark programs share: clocks, the process's memory figures,
// and the timed frames and key presses of a viewer window (the volumes and
// the start-up sequence are the tests' own, Volumes.h and Frames.h). Each
// program keeps its own measurements and its own output line.
#include "RayCastMapper.h"
#include "ViewerWindow.h"

#include <vtkSmartPointer.h>

#include <chrono>
#include <string>
#include <vector>

class vtkImageData;

namespace qarn
{
struct VolumeScene;
}

namespace qarn::bench
{
using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start);

double Median(std::vector<double> values);

// The sizes given on the command line, or `defaults` when none is.
std::vector<int> SizesFromArguments(int argc, char* argv[], std::vector<int> defaults);

// A field of /proc/self/status in KiB ("VmRSS:", "VmHWM:"); -1 if missing.
long StatusKiB(const char* field);

// Starts peak resident memory (VmHWM) afresh from the current size.
void ResetPeak();

// The ray casters side by side: ours, VTK's fixed-point one (on the surface
// its opacity-step stand-in) and VTK's GPU one; named "cpu", "fixed", "gpu".
constexpr RayCaster RayCasters[] = { RayCaster::Cpu, RayCaster::FixedPoint, RayCaster::Gpu };
const char* RayCasterName(RayCaster kind);
bool RayCasterNamed(const std::string& name, RayCaster* kind);

// A CT-sized 512x512x300 int16 volume in Hounsfield-like units: air of
// -1000 around an elliptic body of soft tissue (about 40, with noise) that
// holds a spine-like column and a rib-like ring of bone (700 to 1500).
vtkSmartPointer<vtkImageData> NewCtVolume();

// The volumes compared by name: "256" and "512" an n^3 uint16 volume from
// `cube`, "ct" the CT-sized one; null for another name. `label` gets how
// the output lines name it ("256^3 uint16").
vtkSmartPointer<vtkImageData> NewBenchVolume(
  const std::string& name, vtkSmartPointer<vtkImageData> (*cube)(int), std::string* label);

// One ray caster on one volume in a viewer window (seconds, MiB).
struct Figures
{
  double First;  // from adding the volume to the started window to its first frame
  double Still;  // a full-quality frame after a small camera turn
  double Key;    // an iso-value key press to its frame (-1: not measured)
  double Drag;   // a frame at the interactor's interactive update rate
  double ResidentMiB; // resident memory that drawing the volume added
  double PeakMiB;     // peak resident memory above the window without the volume
};

// Measures `scene` (built, not yet rendered): its window is started without
// the volume, so that what the window and OpenGL hold is not counted, then
// the volume is added and drawn, turned and, with `keys`, its iso-value
// stepped by the registered key observer; `repeats` frames each (even, so
// that the keys end at the starting value). Median times.
Figures Measure(VolumeScene& scene, bool keys, int repeats);

// Runs `self KIND VOLUME PNG` for each ray caster and volume in a process
// of its own, pinned to cores 0 and 1, and puts the three pictures of each
// volume side by side (RayCasters' order) in FOLDER/PREFIX-VOLUME.png.
// Returns the number of failed runs.
int RunSideBySide(const std::string& self, const std::string& folder, const std::string& prefix,
  const std::vector<std::string>& volumes);

// Median time of `frames` frames, each drawn after turning the camera by
// `degrees` about the view up; with `swing`, every other turn goes back.
// The frames are drawn at the render window's current desired update rate.
double MedianTurnedFrameSeconds(ViewerWindow& window, int frames, double degrees, bool swing);

// Median time from a key press, '8' and '7' in turn through the
// interactor's key observers, until its frame is drawn.
double MedianKeySeconds(ViewerWindow& window, int presses);
}

#endif
