#ifndef qarn_ViewerCall_h
#define qarn_ViewerCall_h

#include "CallChecks.h"
#include "DisplayProbe.h"
#include "DisplayRange.h"
#include "EventLoop.h"
#include "HostWarnings.h"
#include "ViewerWindow.h"

#include <vtkCommand.h>
#include <vtkImageData.h>
#include <vtkSmartPointer.h>

#include <functional>
#include <memory>
#include <string>

#include <mex.h>

namespace qarn
{
// What one viewer's calls have in common: its name, its calling form, the
// inputs before the options, the outputs it gives at most, the options it
// takes (Options.h), and whether it shows V's slices as textures, each of
// which the display's OpenGL driver must hold.
struct ViewerForm
{
  const char* Module;
  const char* Usage;
  int Inputs;
  int Outputs;
  unsigned Options;
  bool Textures;
};

// A viewer call, checked before anything is made: the input and output
// counts, V and s, the viewer's own inputs (`readOwnInputs`, which checks and
// keeps them), the options and the display (with V's size for the GPU caster
// when 'RayCaster', 'gpu' asks for it), in that order. Then V, imported
// in place with its spacing. Declared before the scene, so that the image is
// released after everything that reads it.
struct ViewerCall
{
  ViewerCall(const ViewerForm& form, int nlhs, int nrhs, const mxArray* prhs[],
    const std::function<void()>& readOwnInputs = {});
  ViewerCall(const ViewerCall&) = delete;
  ViewerCall& operator=(const ViewerCall&) = delete;

  // The checked X connection, for the scene's window to take.
  XDisplayConnection TakeConnection() { return std::move(this->Display.Connection); }

  const ViewerForm& Form;
  // "<module>: <size> <class>", as "qarn_mip: 256x256x128 uint16": which
  // window is which, among those of several calls and hosts.
  std::string Title;
  double Spacing[3];
  DisplayOptions Options;
  DisplayProbe Display;
  vtkSmartPointer<vtkImageData> Image;
};

// A gateway's body: checks, scene and window. A check's error is raised
// after the body has returned, and everything it held has been released by
// then: the host need not unwind our frames, and nothing is left open. So is
// "<module>:outOfMemory" when an allocation fails (std::bad_alloc).
void RunGateway(const std::function<void()>& body);

// Runs the scene until its window is closed: its window fitted to the
// probed display, the window's title and the orientation marker the options
// ask for, its start-up sequence (Scene::Start), the host's warnings of
// failed snapshots, the key observer
// and the event loop. When the display is lost the scene is left unreleased,
// since releasing it would call the lost X server, and the call ends with
// "<module>:displayLost", its message ended by kept(scene).
template <class Scene, class Kept>
void ShowUntilClosed(
  const ViewerCall& call, std::unique_ptr<Scene>& scene, vtkCommand* keyObserver, const Kept& kept)
{
  FitToDisplay(scene->Window, call.Display);
  scene->Window.RenderWindow->SetWindowName(call.Title.c_str());
  if (call.Options.OrientationMarker)
  {
    ShowOrientationMarker(scene->Window, call.Spacing);
  }
  scene->Start();
  WarnOfFailedSnapshots(scene->Window);
  if (!RunEventLoop(scene->Window, keyObserver))
  {
    const Scene* lost = scene.release();
    FailDisplayLost(call.Form.Module, kept(*lost));
  }
}

template <class Scene>
void ShowUntilClosed(const ViewerCall& call, std::unique_ptr<Scene>& scene, vtkCommand* keyObserver)
{
  ShowUntilClosed(call, scene, keyObserver, [](const Scene&) { return std::string(); });
}
}

#endif
