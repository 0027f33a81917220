#include "ViewerWindow.h"

#include <utility>

namespace qarn
{
ViewerWindow::ViewerWindow(XDisplayConnection display)
  : Display(std::move(display))
{
  if (this->Display.Get())
  {
    this->RenderWindow->SetDisplayId(this->Display.Get());
  }
  this->RenderWindow->AddRenderer(this->Renderer);
  this->Interactor->SetRenderWindow(this->RenderWindow);
}

void FitToDisplay(ViewerWindow& window, const DisplayProbe& display)
{
  if (IsSoftwareRenderer(display.Renderer))
  {
    window.RenderWindow->SetMultiSamples(0);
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
  window.RenderWindow->Render();
}

void StartInteraction(ViewerWindow& window)
{
  window.Interactor->Initialize();
  window.RenderWindow->Render();
  Inject(window.Interactor, 't');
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
