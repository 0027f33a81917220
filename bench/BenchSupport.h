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
#include <functional>
#include <map>
#include <string>
#include <utility>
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

// Whether $DISPLAY offers the OpenGL windows the benchmarks open; else says
// so on stderr for `program`: VTK would end the process when the first
// window opens.
bool HasDisplay(const char* program);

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

// The demo's chest phantom (qarn_demo: 160x160x120 uint16 of 0.9 x 0.9 x 1.2
// mm, partial-volume edges and noise), as bench/demo_phantom.m writes it
// from the demo itself into the current folder the first time; null when
// Octave cannot make it.
vtkSmartPointer<vtkImageData> NewChestVolume();

// An MRI-sized 128x128x62 int16 T1-like head of 1.9 x 1.9 x 2.5 mm: noisy
// air (about 10) round a bright scalp (about 250), a dark skull (30), CSF
// (40), folded grey matter (110) over white matter (150) and ventricles of
// CSF, every edge a partial-volume ramp about a voxel wide.
vtkSmartPointer<vtkImageData> NewMriVolume();

// The volumes compared by name: "256" and "512" an n^3 uint16 volume from
// `cube`, "ct" the CT-sized one, "chest" the demo's phantom, "mri" the
// MRI-sized one; null for another name. `label` gets how the output lines
// name it ("256^3 uint16").
vtkSmartPointer<vtkImageData> NewBenchVolume(
  const std::string& name, vtkSmartPointer<vtkImageData> (*cube)(int), std::string* label);

// Each named volume's iso-value for the isosurface benchmarks: on the bone
// of the CT-like volume and of the chest, on the brain of the MRI, halfway
// up the ball.
double BenchIsoValue(const std::string& name);

// One ray caster on one volume in a viewer window (seconds, MiB).
struct Figures
{
  double First;    // from adding the volume to the started window to its first frame
  double Still;    // a full-quality frame after a small camera turn
  double Alone;    // the ray caster alone: the volume's own part of such a frame
  double Key;      // an iso-value key press to its frame (-1: not measured)
  double KeyAlone; // the volume's own part of the frame after an iso-value step (-1: none)
  double Drag;     // a frame at the interactor's interactive update rate
  // The smallest and largest image sample distance of our caster's drag
  // frames (0 for VTK's casters).
  int DragDistance[2];
  double Empty;       // a frame of the same window without the volume
  double ResidentMiB; // resident memory that drawing the volume added
  double PeakMiB;     // peak resident memory above the window without the volume
};

// Measures `scene` (built, not yet rendered): its window is started without
// the volume, so that what the window and OpenGL hold is not counted, then
// the volume is added and drawn, turned and, with `keys` (the scene at
// `isoValue`, its key observer registered), its iso-value stepped by key
// presses and through the volume property; `repeats` frames each
// (even, so that the keys end at the starting value), twice as many drag
// frames in one drag. Median times.
Figures Measure(VolumeScene& scene, bool keys, double isoValue, int repeats);

// The result lines of the cases of a side-by-side run, by volume and ray
// caster name ("256", "cpu").
using CaseLines = std::map<std::pair<std::string, std::string>, std::string>;

// Runs `self KIND VOLUME PNG EXTRA` for each ray caster and volume in a
// process of its own, pinned to cores 0 and 1, prints and keeps its result
// line, and puts the pictures of each volume side by side (RayCasters'
// order) in FOLDER/PREFIX-VOLUME.png. The casters are those that the
// environment's QARN_BENCH_CASTERS lists ("cpu,fixed"), all by default.
// Returns the number of failed runs.
// The cores every side-by-side case is pinned to: QARN_BENCH_CORES (a
// taskset list), 0,1 when unset, so that runs in parallel can take others.
std::string BenchCores();

int RunSideBySide(const std::string& self, const std::string& folder, const std::string& prefix,
  const std::vector<std::string>& volumes, const std::string& extra, CaseLines* lines);

// The number after `word` in a result line; -1 when there is none.
double FieldOf(const std::string& line, const std::string& word);

// One row of a goal table: `ours` and `theirs` (seconds) and the ratio
// theirs / ours beside the goal's least ratio, with "ok" or "MISSED".
void PrintRatio(const std::string& what, double ours, double theirs, double goal);

// A goal table: under `title`, for each volume that both our caster and
// the fixed-point one drew, the rows that `ratios` prints from their result
// lines, then those of goals 3 (drag: 25 frames a second or more at sample
// distance 2 or less) and 5 (the memory drawing adds: an eighth of V or
// less), read from our caster's line.
void PrintGoalTable(const std::string& title, const CaseLines& lines,
  const std::vector<std::string>& volumes,
  const std::function<void(const std::string& ours, const std::string& fixed)>& ratios);

// Median time of `frames` frames, each drawn after turning the camera by
// `degrees` about the view up; with `swing`, every other turn goes back.
// The frames are drawn at the render window's current desired update rate.
double MedianTurnedFrameSeconds(ViewerWindow& window, int frames, double degrees, bool swing);

// Median time from a key press, '8' and '7' in turn through the
// interactor's key observers, until its frame is drawn.
double MedianKeySeconds(ViewerWindow& window, int presses);
}

#endif
