#include "ViewerWindow.h"

#include <vtkCommand.h>
#include <vtkTIFFWriter.h>
#include <vtkWindowToImageFilter.h>

namespace qarn
{
ViewerWindow::ViewerWindow()
{
  this->RenderWindow->AddRenderer(this->Renderer);
  this->Interactor->SetRenderWindow(this->RenderWindow);
}

void OpenWindow(ViewerWindow& window)
{
  window.Renderer->SetBackground(0.1, 0.1, 0.2);
  window.RenderWindow->SetSize(640, 480);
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

void RunEventLoop(ViewerWindow& window, vtkCommand* keyObserver)
{
  window.Interactor->AddObserver(vtkCommand::KeyPressEvent, keyObserver, 0.0);
  window.Interactor->Start();
}

char KeyOf(vtkRenderWindowInteractor* interactor)
{
  const char* keySym = interactor->GetKeySym();
  return keySym ? keySym[0] : '\0';
}

void WriteSnapshot(vtkRenderWindow* renderWindow)
{
  vtkNew<vtkWindowToImageFilter> capture;
  capture->SetInput(renderWindow);
  // Take the frame as it is on the screen: the command must not render.
  capture->ShouldRerenderOff();
  capture->Update();

  vtkNew<vtkTIFFWriter> writer;
  writer->SetInputConnection(capture->GetOutputPort());
  writer->SetFileName("qarn.tif");
  writer->Write();
}
}
