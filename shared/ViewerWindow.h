#ifndef qarn_ViewerWindow_h
#define qarn_ViewerWindow_h

#include "XDisplay.h"

#include <vtkNew.h>
#include <vtkRenderWindow.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>

#include <string>

class vtkCommand;

namespace qarn
{
// The one renderer, render window and interactor of a viewer call, made and
// connected in that order. Members are destroyed in reverse, so the
// interactor goes before the render window and the window before the renderer.
// The window and the interactor share the call's own X connection, closed
// after all three.
struct ViewerWindow
{
  ViewerWindow();

  XDisplayConnection Display;
  vtkNew<vtkRenderer> Renderer;
  vtkNew<vtkRenderWindow> RenderWindow;
  vtkNew<vtkRenderWindowInteractor> Interactor;
};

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

// Registers the module's key observer for KeyPressEvent and runs the event
// loop until the window is closed.
void RunEventLoop(ViewerWindow& window, vtkCommand* keyObserver);

// The first character of the interactor's key symbol, or '\0' when the key
// press carried none.
char KeyOf(vtkRenderWindowInteractor* interactor);

// The 'd' command: writes the window's current image, at its current size, to
// "qarn.tif" in the current folder, replacing any earlier snapshot. Renders
// nothing and changes nothing in the scene. When the file cannot be written
// the window stays as it was and the host shows the warning
// "qarn:snapshotFailed", which names the file, the folder and the reason.
void WriteSnapshot(vtkRenderWindow* renderWindow);

// WriteSnapshot without the warning, for callers outside a host: returns ""
// when "qarn.tif" was written, else the reason it was not ("Is a directory").
std::string TryWriteSnapshot(vtkRenderWindow* renderWindow);
}

#endif
