// The window's own cost per frame: a viewer window as the calls open it,
// empty or with a small volume, turned frame by frame; each frame in its
// stages (median seconds):
//   start   the render window's Start (context current, frame buffers)
//   draw    the renderer: clear and props, to glFinish
//   show    the frame to the screen: VTK's blits and the buffer swap
//   whole   the whole Render to glFinish
//   window_frame [--vtk-blit] [empty|mip N|mip VOLUME] [FRAMES]
// (N: an N^3 uint16 phantom; VOLUME: a benchmark volume's name.)
#include "BenchSupport.h"
#include "Frames.h"
#include "VolumeScene.h"
#include "Volumes.h"

#include <vtkCallbackCommand.h>
#include <vtkCamera.h>
#include <vtkImageData.h>
#include <vtkOpenGLRenderWindow.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
using qarn::bench::Clock;
struct Marks
{
  Clock::time_point Start, DrawStart, DrawEnd, ShowStart;
  vtkRenderWindow* Window;
};

void Mark(vtkObject*, unsigned long event, void* clientData, void*)
{
  auto* marks = static_cast<Marks*>(clientData);
  switch (event)
  {
    case vtkCommand::StartEvent:
      marks->Start = Clock::now();
      break;
    case vtkCommand::RenderEvent:
      marks->ShowStart = Clock::now();
      break;
  }
}
void MarkRenderer(vtkObject*, unsigned long event, void* clientData, void*)
{
  auto* marks = static_cast<Marks*>(clientData);
  if (event == vtkCommand::StartEvent)
  {
    marks->DrawStart = Clock::now();
  }
  else
  {
    marks->Window->WaitForCompletion();
    marks->DrawEnd = Clock::now();
  }
}
double Seconds(Clock::time_point a, Clock::time_point b)
{
  return std::chrono::duration<double>(b - a).count();
}
}

int main(int argc, char* argv[])
{
  if (!qarn::bench::HasDisplay(argv[0]))
  {
    return 2;
  }
  // --vtk-blit: the frame shown as VTK shows it by default, its depth copied
  // to the window too.
  const bool vtkBlit = argc > 1 && std::strcmp(argv[1], "--vtk-blit") == 0;
  if (vtkBlit)
  {
    --argc;
    ++argv;
  }
  const bool mip = argc > 1 && std::strcmp(argv[1], "mip") == 0;
  std::string label = "empty";
  std::unique_ptr<qarn::VolumeScene> scene;
  std::unique_ptr<qarn::ViewerWindow> emptyWindow;
  if (mip)
  {
    const std::string name = argc > 2 ? argv[2] : "64";
    const bool cube = std::isdigit(static_cast<unsigned char>(name[0]));
    const auto image = cube ? qarn::test::NewPhantom(std::stoi(name))
                            : qarn::bench::NewBenchVolume(name, qarn::test::NewPhantom, &label);
    if (!image)
    {
      return 2;
    }
    label = cube ? name + "^3 uint16" : label;
    scene = std::make_unique<qarn::mip::MipScene>(image, qarn::RayCaster::Cpu);
  }
  else
  {
    emptyWindow = std::make_unique<qarn::ViewerWindow>();
  }
  qarn::ViewerWindow& window = scene ? scene->Window : *emptyWindow;
  qarn::FitToDisplay(window, qarn::ProbeDisplay(std::getenv("DISPLAY")));
  if (vtkBlit)
  {
    vtkOpenGLRenderWindow::SafeDownCast(window.RenderWindow)->SetFrameBlitModeToBlitToHardware();
  }
  qarn::test::StartWindow(window);
  Marks marks;
  marks.Window = window.RenderWindow;
  vtkNew<vtkCallbackCommand> mark, markRenderer;
  mark->SetCallback(&Mark);
  mark->SetClientData(&marks);
  markRenderer->SetCallback(&MarkRenderer);
  markRenderer->SetClientData(&marks);
  window.RenderWindow->AddObserver(vtkCommand::StartEvent, mark);
  window.RenderWindow->AddObserver(vtkCommand::RenderEvent, mark, 10.0);
  window.Renderer->AddObserver(vtkCommand::StartEvent, markRenderer);
  window.Renderer->AddObserver(vtkCommand::EndEvent, markRenderer);
  const int framesArgument = mip ? 3 : 2;
  const int frames = argc > framesArgument ? std::atoi(argv[framesArgument]) : 40;
  std::vector<double> start, draw, show, whole;
  for (int i = 0; i < frames; ++i)
  {
    window.Renderer->GetActiveCamera()->Azimuth(i % 2 ? -2.0 : 2.0);
    window.RenderWindow->Render();
    window.RenderWindow->WaitForCompletion();
    const auto end = Clock::now();
    start.push_back(Seconds(marks.Start, marks.DrawStart));
    draw.push_back(Seconds(marks.DrawStart, marks.DrawEnd));
    show.push_back(Seconds(marks.ShowStart, end));
    whole.push_back(Seconds(marks.Start, end));
  }
  using qarn::bench::Median;
  std::printf("%-9s %-21s start %.4f draw %.4f show %.4f whole %.4f s\n",
    vtkBlit ? "vtk-blit" : "viewer", label.c_str(), Median(start), Median(draw), Median(show),
    Median(whole));
  return 0;
}
