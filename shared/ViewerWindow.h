#ifndef qarn_ViewerWindow_h
#define qarn_ViewerWindow_h

#include "DisplayProbe.h"
#include "XDisplay.h"

#include <vtkAxesActor.h>
#include <vtkCallbackCommand.h>
#include <vtkNew.h>
#include <vtkOrientationMarkerWidget.h>
#include <vtkRenderWindow.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>

namespace qarn
{
// The one renderer, render window and interactor of a viewer call, made and
// connected in that order, on the call's X connection. C++ destroys members
// in the reverse of their declaration, and that is how every release order
// of the viewers is kept, here and in each scene: the interactor goes before
// the render window, the window before the renderer, the connection after
// all three, and the image, which the call holds, after the whole scene.
//
// When the connection breaks (XDisplayConnection), the window stops where it
// is: no frame is drawn or shown again, input is ignored and an event loop
// running on it ends after the event it is handling. A frame under way is
// checked for a broken connection before it goes to the window.
struct ViewerWindow
{
  // On `display`, the connection the call checked; by default one of its own
  // to the display that DISPLAY names.
  explicit ViewerWindow(XDisplayConnection display = XDisplayConnection());
  ~ViewerWindow();
  ViewerWindow(const ViewerWindow&) = delete; // the connection's reaction holds its address
  ViewerWindow& operator=(const ViewerWindow&) = delete;

  XDisplayConnection Display;
  vtkNew<vtkCallbackCommand> StyleWarnings; // the interactor styles' warnings, filtered
  vtkNew<vtkRenderer> Renderer;
  vtkNew<vtkRenderWindow> RenderWindow;
  vtkNew<vtkRenderWindowInteractor> Interactor;
  // The orientation marker, when ShowOrientationMarker has switched it on.
  // Released first: it takes its renderer out of the window and its
  // observers off the interactor and the renderer.
  vtkNew<vtkAxesActor> MarkerAxes;
  vtkNew<vtkOrientationMarkerWidget> OrientationMarker;
};

// Fits the window to the display that `display` probed, before its first
// render. On a software renderer: no multisampling, which costs a frame there
// more than the empty frame itself, while every prop but the outline is a
// texture or a ray-cast image that multisampling leaves as it is; and each
// frame goes to the window as colour alone. VTK draws into frame buffers of
// its own, from which snapshots and picks read, and by default also copies
// their depth to the window's buffer through a shader over every pixel:
// nothing reads that depth, and on a CPU the copy is a large part of the
// window's own cost per frame.
void FitToDisplay(ViewerWindow& window, const DisplayProbe& display);

// Start-up, first half: background (0.1, 0.1, 0.2), 640 by 480, first render,
// then the orientation marker if one was asked for. The window appears here;
// the plane viewers add their own steps after it. On a connection found
// broken first, nothing is rendered.
void OpenWindow(ViewerWindow& window);

// Start-up, second half: Initialize, render, and inject 't' so that the
// default interactor style runs in trackball mode. Nothing on a lost
// connection.
void StartInteraction(ViewerWindow& window);

// Before the window opens: axes in the lower right corner from its second
// frame on (OpenWindow), turned with the camera, labelled i, j and k along
// V's first, second and third index (the image's x, y and z) and coloured as
// the plane viewers' X, Y and Z frames (red, yellow, and a blue light enough
// for the dark background). An axis whose `spacing` is negative runs the
// other way in the world, and its arrow with it: each points to increasing
// index. The marker takes no mouse input, and the scene's renderer keeps
// both the mouse (picks, the interactor style) and the time VTK gives it
// for a frame.
void ShowOrientationMarker(ViewerWindow& window, const double spacing[3]);

// Types c to VTK's own keyboard handling (interactor style, widget
// activation keys) as a character event. No KeyPressEvent is fired, so key
// observers never see it.
void Inject(vtkRenderWindowInteractor* interactor, char c);

// The first character of the interactor's key symbol, or '\0' when the key
// press carried none.
char KeyOf(vtkRenderWindowInteractor* interactor);
}

#endif
