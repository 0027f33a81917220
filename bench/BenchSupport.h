#ifndef qarn_BenchSupport_h
#define qarn_BenchSupport_h

// What the benchmark programs share: clocks, the process's memory figures,
// and the timed frames and key presses of a viewer window (the volumes and
// the start-up sequence are the tests' own, Volumes.h and Frames.h). Each
// program keeps its own measurements and its own output line.
#include "RayCastMapper.h"
#include "ViewerWindow.h"

#include <chrono>
#include <vector>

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

const char* RayCasterName(RayCaster kind);

// Median time of `frames` frames, each drawn after turning the camera by
// `degrees` about the view up; with `swing`, every other turn goes back.
// The frames are drawn at the render window's current desired update rate.
double MedianTurnedFrameSeconds(ViewerWindow& window, int frames, double degrees, bool swing);

// Median time from a key press, '8' and '7' in turn through the
// interactor's key observers, until its frame is drawn.
double MedianKeySeconds(ViewerWindow& window, int presses);
}

#endif
