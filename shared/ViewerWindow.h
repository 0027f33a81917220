#ifndef qarn_ViewerWindow_h
#define qarn_ViewerWindow_h

#include "XDisplay.h"

#include <vtkCommand.h>
#include <vtkNew.h>
#include <vtkRenderWindow.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>

#include <string>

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
// loop until the window is closed; then returns true. Returns false when the
// connection to the X server broke while the window was open (the server
// ended): the loop is left at once, without Xlib's default handling, which
// exits the process. Every object on that connection must then be left
// unreleased, the window's and the scene's alike: releasing them calls into
// the broken connection. The next window, on a live display, works.
bool RunEventLoop(ViewerWindow& window, vtkCommand* keyObserver);

// The first character of the interactor's key symbol, or '\0' when the key
// press carried none.
char KeyOf(vtkRenderWindowInteractor* interactor);

// Fired by the render window when a snapshot could not be written; the call
// data is the message, a const char* naming the file, the folder and the
// reason. The gateways turn it into the host's warning (HostWarnings.h).
constexpr unsigned long SnapshotFailedEvent = vtkCommand::UserEvent + 1;

// The 'd' command: writes the window's current image, at its current size, to
// "qarn.tif" in the current folder, replacing any earlier snapshot. Renders
// nothing and changes nothing in the scene. When the file cannot be written
// the window stays as it was and fires SnapshotFailedEvent.
void WriteSnapshot(vtkRenderWindow* renderWindow);

// WriteSnapshot without the event: returns "" when "qarn.tif" was written,
// else the reason it was not ("Is a directory").
std::string TryWriteSnapshot(vtkRenderWindow* renderWindow);
}

#endif
