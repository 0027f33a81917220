#ifndef qarn_ViewerWindow_h
#define qarn_ViewerWindow_h

#include "DisplayProbe.h"
#include "XDisplay.h"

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
struct ViewerWindow
{
  // On `display`, the connection the call checked; by default one of its own
  // to the display that DISPLAY names.
  explicit ViewerWindow(XDisplayConnection display = XDisplayConnection());

  XDisplayConnection Display;
  vtkNew<vtkRenderer> Renderer;
  vtkNew<vtkRenderWindow> RenderWindow;
  vtkNew<vtkRenderWindowInteractor> Interactor;
};

// Fits the window to the display that `display` probed, before its first
// render: on a software renderer no multisampling, which costs a frame there
// more than the empty frame itself, while every prop but the outline is a
// texture or a ray-cast image that multisampling leaves as it is.
void FitToDisplay(ViewerWindow& window, const DisplayProbe& display);

// Start-up, first half: background (0.1, 0.1, 0.2), 640 by 480, first render.
// The window appears here; the plane viewers add their own steps after it.
void OpenWindow(ViewerWindow& window);

// Start-up, second half: Initialize, render, and inject 't' so that the
// default interactor style runs in trackball mode.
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
