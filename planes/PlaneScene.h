#ifndef qarn_PlaneScene_h
#define qarn_PlaneScene_h

#include "ViewerWindow.h"

#include <vtkActor.h>
#include <vtkCallbackCommand.h>
#include <vtkCellPicker.h>
#include <vtkImagePlaneWidget.h>
#include <vtkNew.h>
#include <vtkOutlineFilter.h>
#include <vtkPoints.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkTextActor.h>

#include <vector>

class vtkImageData;

namespace qarn::planes
{
class vtkKeyCallback;

// What the plane viewers show of one image: its outline, three image planes
// (X red, Y yellow, Z blue) at the middle slices with one shared lookup table
// and one shared picker, and the window/level annotation, with the window
// objects and the list of recorded points. Built complete on construction;
// nothing is rendered until Start. The window objects are released last,
// after the planes and the outline; the image belongs to the caller, who must
// keep it alive longer than the scene.
struct PlaneScene
{
  // The window on `display`; `axialOnly` opens it with the Z plane alone.
  explicit PlaneScene(
    vtkImageData* image, XDisplayConnection display = XDisplayConnection(), bool axialOnly = false);
  PlaneScene(const PlaneScene&) = delete; // the key handlers hold its address
  PlaneScene& operator=(const PlaneScene&) = delete;

  // Start-up: the window appears, the camera is reset to the whole scene (an
  // 'r' to the interactor style) and rendered, then turned to view the Z
  // plane from its -z side, 30 degrees off the z axis, rolled upside down and
  // dollied in by 1.15; the interaction starts in trackball mode. Then, for
  // the Z plane alone, the planes' own activation keys switch X and Y off.
  void Start();

  ViewerWindow Window;
  vtkNew<vtkOutlineFilter> OutlineFilter;
  vtkNew<vtkPolyDataMapper> OutlineMapper;
  vtkNew<vtkActor> OutlineActor;
  vtkNew<vtkCellPicker> Picker;
  vtkNew<vtkImagePlaneWidget> PlaneWidgetZ;
  vtkNew<vtkImagePlaneWidget> PlaneWidgetY;
  vtkNew<vtkImagePlaneWidget> PlaneWidgetX;
  // The image-plane widget answers every character itself, so its own
  // activation key does not switch it: this observer of the interactor's
  // character events, ahead of the widgets, switches the plane whose key
  // ('1', '2', '3') was typed or injected, and the character goes no further.
  vtkNew<vtkCallbackCommand> ActivationKeys;
  vtkNew<vtkProperty> TexturePlaneProperty;
  // The annotation. A VTK 9 text actor lays out and draws its text itself,
  // with its own SetInput and SetTextProperty.
  vtkNew<vtkTextActor> TextActor;
  // Single precision, the vtkPoints default: recorded positions come back
  // rounded to float.
  vtkNew<vtkPoints> Points;

  int Dimensions[3];
  double WindowLevel[2]; // window, level: first as the Z plane reports them
  // SetColormap's colours; empty for the table's own grey.
  std::vector<double> Colormap;
  const bool AxialOnly;
};

// Sets the start window/level to show `range` from black to white: window
// range[1] - range[0], level in its middle. Before Start; the
// keys step from it as from the planes' own start pair.
void SetStartWindowLevel(PlaneScene& scene, const double range[2]);

// Gives the planes' shared lookup table the colours of `colormap` (r, g, b
// of each of its N >= 2 rows in turn), spread over the window/level the
// table takes from the planes and the keys; 'r' keeps them. Before Start.
void SetColormap(PlaneScene& scene, const std::vector<double>& colormap);

// Points the key observer at the scene's objects and arrays.
void ConnectKeyCallback(vtkKeyCallback* keyCallback, PlaneScene& scene);
}

#endif
