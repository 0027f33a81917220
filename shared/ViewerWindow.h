#ifndef qarn_ViewerWindow_h
#define qarn_ViewerWindow_h

#include "XDisplay.h"

#include <vtkCallbackCommand.h>
#include <vtkNew.h>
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
};

// Start-up, first half: background (0.1, 0.1, 0.2), 640 by 480, first render.
// The window appears here; the plane viewers add their own steps after it.
// On a connection found broken first, nothing is rendered.
void OpenWindow(ViewerWindow& window);

// Start-up, second half: Initialize, render, and inject 't' so that the
// default interactor style runs in trackball mode. Nothing on a lost
// connection.
void StartInteraction(ViewerWindow& window);

// Types c to VTK's own keyboard handling (interactor style, widget
// activation keys) as a character event. No KeyPressEvent is fired, so key
// observers never see it.
void Inject(vtkRenderWindowInteractor* interactor, char c);

// The first character of the interactor's key symbol, or '\0' when the key
// press carried none.
char KeyOf(vtkRenderWindowInteractor* interactor);
}

#endif
