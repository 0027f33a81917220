#ifndef qarn_test_Pictures_h
#define qarn_test_Pictures_h

// A viewer's snapshot as a picture: which pixels show something, how bright,
// and how it fits an outline or another picture. Needs an X display for
// TakeSnapshot.
#include "Geometry.h"

#include <vtkImageData.h>
#include <vtkSmartPointer.h>

#include <array>

class vtkRenderWindowInteractor;

namespace qarn::test
{
// A 640x480 snapshot, "qarn.tif" as the viewers write it (top row first);
// x and y here count from the bottom left, as the window's own pixels do.
// What it shows is anything but the background or, given a grey level,
// what is brighter than that (a projection's values above one, say).
struct Picture
{
  explicit Picture(vtkImageData* snapshot, double brighterThan = -1.0);

  bool Shows(int x, int y) const;
  // The mean of red, green and blue.
  double Brightness(int x, int y) const;
  std::array<int, 3> Rgb(int x, int y) const;

  vtkSmartPointer<vtkImageData> Image;
  double BrighterThan;
  int Foreground = 0;
  // The box around what is shown.
  int Left = 1 << 20, Right = -1, Bottom = 1 << 20, Top = -1;
};

// The viewer's own snapshot: 'd' pressed on `interactor` writes qarn.tif to
// the current folder, read back. Throws when 'd' wrote none.
Picture TakeSnapshot(vtkRenderWindowInteractor* interactor, double brighterThan = -1.0);

// Pixels that the picture gets wrong against the outline, leaving out a band
// of `tolerance` pixels either side of the outline's edge.
struct OutlineErrors
{
  int Missing = 0;  // well inside, but background
  int Extra = 0;    // well outside, but drawn
  int Expected = 0; // inside the outline
};

OutlineErrors Compare(const Picture& picture, const Outline& outline, double tolerance = 1.5);

// Pixels that one picture draws and the other leaves as background further
// than `reach` pixels from anything it draws, either way.
int OutlineDisagreements(const Picture& a, const Picture& b, int reach);
}

#endif
