#include "ViewerWindow.h"

#include <vtkCallbackCommand.h>
#include <vtkCaptionActor2D.h>
#include <vtkInteractorStyleSwitch.h>
#include <vtkOpenGLRenderWindow.h>
#include <vtkOutputWindow.h>
#include <vtkProperty.h>
#include <vtkTextProperty.h>
#include <vtkTransform.h>

#include <cstring>
#include <utility>

namespace qarn
{
namespace
{
// Each frame starts with a request for the window's size, whose failed reply
// leaves the size undefined, and goes to the window through the OpenGL
// driver, which asks the server for the window's geometry and draws into a
// buffer of the size it is told. So once the connection has broken no frame
// may start or go to the window.
void StopWindow(ViewerWindow& window)
{
  window.RenderWindow->SetInAbortCheck(1); // Render returns at once
  window.RenderWindow->SetAbortRender(1);  // the frame under way is not swapped
  window.RenderWindow->SwapBuffersOff();   // nor copied to the window
  window.Interactor->Disable();            // events are not handled
  window.Interactor->SetDone(true);        // the loop ends after this event
  int size[2];
  window.Interactor->GetSize(size);
  window.Display.PutBackEndsOfWaits(size[0], size[1]);
}

// VTK 9's interactor style answers 'p' (pick) and 'f' (fly to) only once a
// click on the window's background has given it a current renderer, and
// warns on every one before that ("no current renderer on the interactor
// style"): in the plane viewers, whose planes take the clicks, on every 'p'.
// That warning is dropped; the style's others are shown as VTK shows them.
void DropNoRendererWarning(vtkObject*, unsigned long, void*, void* callData)
{
  const char* text = static_cast<const char*>(callData);
  if (!std::strstr(text, "no current renderer on the interactor style"))
  {
    vtkOutputWindowDisplayWarningText(text);
  }
}

// Ahead of the style's own handling of each character: the style that will
// handle it (the switch's current one) has the warning filter.
void FilterStyleWarnings(vtkObject* caller, unsigned long, void* clientData, void*)
{
  auto* interactor = static_cast<vtkRenderWindowInteractor*>(caller);
  auto* styles = vtkInteractorStyleSwitch::SafeDownCast(interactor->GetInteractorStyle());
  vtkInteractorStyle* style = styles ? styles->GetCurrentStyle() : nullptr;
  if (style && !style->HasObserver(vtkCommand::WarningEvent))
  {
    style->AddObserver(vtkCommand::WarningEvent, static_cast<vtkCommand*>(clientData));
  }
}

// The frame has been drawn and goes to the window next: a connection that
// broke while it was drawn (a slow frame, a drag) is found before that. The
// OpenGL driver may still be drawing it, so it is waited for first.
void CheckBeforeShowing(vtkObject* caller, unsigned long, void* clientData, void*)
{
  static_cast<vtkRenderWindow*>(caller)->WaitForCompletion();
  static_cast<const XDisplayConnection*>(clientData)->Check();
}
}

ViewerWindow::ViewerWindow(XDisplayConnection display)
  : Display(std::move(display))
{
  if (this->Display.Get())
  {
    this->RenderWindow->SetDisplayId(this->Display.Get());
  }
  this->RenderWindow->AddRenderer(this->Renderer);
  this->Interactor->SetRenderWindow(this->RenderWindow);
  this->Display.WhenLost([this] { StopWindow(*this); });
  vtkNew<vtkCallbackCommand> check;
  check->SetCallback(&CheckBeforeShowing);
  check->SetClientData(&this->Display);
  this->RenderWindow->AddObserver(vtkCommand::RenderEvent, check);
  this->StyleWarnings->SetCallback(&DropNoRendererWarning);
  vtkNew<vtkCallbackCommand> filter;
  filter->SetCallback(&FilterStyleWarnings);
  filter->SetClientData(this->StyleWarnings.Get());
  this->Interactor->AddObserver(vtkCommand::CharEvent, filter, 2.0);
}

ViewerWindow::~ViewerWindow()
{
  // The window objects go before the connection.
  this->Display.WhenLost(nullptr);
}

namespace
{
// Enabled, the marker's widget gives the scene's renderer a camera; made so
// before the first render, VTK would no longer fit that camera to the scene.
void EnableOrientationMarker(ViewerWindow& window)
{
  vtkOrientationMarkerWidget* marker = window.OrientationMarker;
  marker->SetViewport(1.0 - 120.0 / 640, 0.0, 1.0, 120.0 / 480);
  marker->SetZoom(1.4);
  marker->SetInteractor(window.Interactor);
  marker->SetCurrentRenderer(window.Renderer);
  marker->SetEnabled(1);
  // Takes its mouse observers off again; it asks for a render, which the
  // interactor, not yet initialized, does not make.
  marker->InteractiveOff();
  // VTK splits a frame's time evenly among the window's renderers, and the
  // ray casters coarsen their rays to the share they get while the view
  // turns. The marker's renderer needs next to none: asking for those
  // frames at half the rate gives the scene's renderer the whole time it has
  // without the marker. (Still frames get thousands of seconds either way.)
  vtkRenderWindowInteractor* interactor = window.Interactor;
  interactor->SetDesiredUpdateRate(interactor->GetDesiredUpdateRate() / 2);
}
}

void FitToDisplay(ViewerWindow& window, const DisplayProbe& display)
{
  if (IsSoftwareRenderer(display.Renderer))
  {
    window.RenderWindow->SetMultiSamples(0);
    if (auto* gl = vtkOpenGLRenderWindow::SafeDownCast(window.RenderWindow))
    {
      gl->SetFrameBlitModeToBlitToCurrent();
    }
  }
}

void OpenWindow(ViewerWindow& window)
{
  window.Renderer->SetBackground(0.1, 0.1, 0.2);
  window.RenderWindow->SetSize(640, 480);
  // VTK 9.1 caches what the renderer's aspect ratio was computed from but
  // leaves that cache uninitialized: a renderer made where an earlier one lay
  // can find it matching and keep its initial ratio 1, with which the
  // fixed-point ray caster casts its rays, stretching the picture. With the
  // window's own ratio set first, a match and a recomputation both give it.
  window.Renderer->SetAspect(640.0 / 480.0, 1.0);
  // The window is made on the first render: not on a broken connection.
  window.Display.Check();
  window.RenderWindow->Render();
  if (window.OrientationMarker->GetOrientationMarker())
  {
    EnableOrientationMarker(window);
  }
}

void StartInteraction(ViewerWindow& window)
{
  if (window.Display.Lost())
  {
    return;
  }
  window.Interactor->Initialize();
  window.RenderWindow->Render();
  Inject(window.Interactor, 't');
}

void ShowOrientationMarker(ViewerWindow& window, const double spacing[3])
{
  vtkAxesActor* axes = window.MarkerAxes;
  const char* const labels[3] = { "i", "j", "k" };
  const double colors[3][3] = { { 1, 0, 0 }, { 1, 1, 0 }, { 0.3, 0.5, 1 } };
  vtkCaptionActor2D* captions[3] = { axes->GetXAxisCaptionActor2D(), axes->GetYAxisCaptionActor2D(),
    axes->GetZAxisCaptionActor2D() };
  vtkProperty* shafts[3] = { axes->GetXAxisShaftProperty(), axes->GetYAxisShaftProperty(),
    axes->GetZAxisShaftProperty() };
  vtkProperty* tips[3] = { axes->GetXAxisTipProperty(), axes->GetYAxisTipProperty(),
    axes->GetZAxisTipProperty() };
  axes->SetXAxisLabelText(labels[0]);
  axes->SetYAxisLabelText(labels[1]);
  axes->SetZAxisLabelText(labels[2]);
  for (int a = 0; a < 3; ++a)
  {
    shafts[a]->SetColor(colors[a][0], colors[a][1], colors[a][2]);
    tips[a]->SetColor(colors[a][0], colors[a][1], colors[a][2]);
    vtkTextProperty* text = captions[a]->GetCaptionTextProperty();
    text->SetColor(colors[a][0], colors[a][1], colors[a][2]);
    text->ShadowOff();
  }
  vtkNew<vtkTransform> mirror;
  mirror->Scale(spacing[0] < 0 ? -1 : 1, spacing[1] < 0 ? -1 : 1, spacing[2] < 0 ? -1 : 1);
  axes->SetUserTransform(mirror);

  window.OrientationMarker->SetOrientationMarker(axes);
}

void Inject(vtkRenderWindowInteractor* interactor, char c)
{
  interactor->SetKeyCode(c);
  interactor->InvokeEvent(vtkCommand::CharEvent, nullptr);
}

char KeyOf(vtkRenderWindowInteractor* interactor)
{
  const char* keySym = interactor->GetKeySym();
  return keySym ? keySym[0] : '\0';
}
}
