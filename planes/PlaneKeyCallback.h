#ifndef qarn_PlaneKeyCallback_h
#define qarn_PlaneKeyCallback_h

#include <vtkCommand.h>

#include <vector>

class vtkActor;
class vtkCellPicker;
class vtkImagePlaneWidget;
class vtkLookupTable;
class vtkPoints;
class vtkRenderWindowInteractor;
class vtkRenderer;
class vtkTextActor;

namespace qarn::planes
{
// The colours of `colormap` (r, g, b of each of its N >= 2 rows in turn) as
// the N entries of `table`, which spreads them over its range.
void SetTableColors(vtkLookupTable* table, const std::vector<double>& colormap);

// The plane viewers' key observer: 'p' records the last pick on a plane, 'r'
// resets the planes, 'l' toggles the outline and the plane frames, 'd' writes
// the snapshot, '4' to '0' set the window and level of the three planes and
// show the pair for one frame. Up and Down page the plane under the pointer
// by one slice, Page Up and Page Down by ten (PageSlices); their key symbols
// begin with upper case, where no command above is. Every pointer is
// borrowed from the viewer call, which fills them in before registering the
// observer and keeps their objects alive for the whole event loop.
class vtkKeyCallback : public vtkCommand
{
public:
  static vtkKeyCallback* New() { return new vtkKeyCallback; }

  void Execute(vtkObject* caller, unsigned long eventId, void* callData) override;

  // Shows the pair WindowLevel points to in the lower left corner, during
  // exactly one render of the window.
  void ShowWindowLevel();

  // Moves the plane under the pointer (the Z plane when the pointer is on no
  // plane shown) by `step` slices along its axis, within the volume, and
  // shows its slice for one frame as ShowWindowLevel shows the pair. A plane
  // tilted with the mouse moves along its normal by `step` spacings of its
  // axis, its centre kept within the volume. The plane is found with a
  // picker of its own: Picker keeps the last mouse pick, which 'p' records.
  void PageSlices(int step);

  vtkTextActor* TextActor = nullptr;
  vtkCellPicker* Picker = nullptr; // shared by the three planes: holds their last pick
  vtkPoints* Points = nullptr;
  vtkImagePlaneWidget* PlaneWidgetX = nullptr; // owner of the shared lookup table
  vtkImagePlaneWidget* PlaneWidgetY = nullptr;
  vtkImagePlaneWidget* PlaneWidgetZ = nullptr; // the window and level are read from it
  vtkActor* OutlineActor = nullptr;
  vtkRenderer* Renderer = nullptr;
  vtkRenderWindowInteractor* Interactor = nullptr;
  int PointCount = 0;        // id of the next recorded point
  int* Dimensions = nullptr; // the image's dimensions along x, y and z
  bool OutlineVisible = true;
  int Step = 10;
  int LevelOffset = 0;
  double* WindowLevel = nullptr; // the current pair: window, then level
  // The planes' colours, which 'r' gives the fresh table as well; empty (or
  // null) for the table's own grey.
  const std::vector<double>* Colormap = nullptr;

private:
  vtkImagePlaneWidget* PlaneUnderPointer();
  void ShowForOneFrame(const char* text);
};
}

#endif
