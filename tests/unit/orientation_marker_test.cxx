// The orientation marker on real windows: each scene started as a viewer call
// starts it, once with the marker and once without, and compared.
#include "Frames.h"
#include "PlaneScene.h"
#include "VolumeScene.h"
#include "Volumes.h"

#include <vtkCamera.h>
#include <vtkCellPicker.h>
#include <vtkImageData.h>
#include <vtkPoints.h>
#include <vtkRendererCollection.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace
{
using namespace qarn::test;

// The marker's corner: the lower right 120 x 120 pixels of the window.
bool InMarkerCorner(int x, int y)
{
  return x >= 640 - 120 && y < 120;
}

template <class Scene>
void Start(Scene& scene, bool marker, const double spacing[3])
{
  if (marker)
  {
    qarn::ShowOrientationMarker(scene.Window, spacing);
  }
  scene.Start();
  scene.Window.RenderWindow->Render();
}

std::vector<double> CameraOf(qarn::ViewerWindow& window)
{
  vtkCamera* camera = window.Renderer->GetActiveCamera();
  std::vector<double> c(camera->GetPosition(), camera->GetPosition() + 3);
  c.insert(c.end(), camera->GetFocalPoint(), camera->GetFocalPoint() + 3);
  c.insert(c.end(), camera->GetViewUp(), camera->GetViewUp() + 3);
  c.push_back(camera->GetViewAngle());
  return c;
}

const double Unit[3] = { 1, 1, 1 };

TEST(OrientationMarker, DrawsInItsCornerAndLeavesTheSceneAsItWas)
{
  const auto image = NewCubeVolume();
  qarn::mip::MipScene plain(image, qarn::RayCaster::FixedPoint);
  Start(plain, false, Unit);
  qarn::mip::MipScene marked(image, qarn::RayCaster::FixedPoint);
  Start(marked, true, Unit);

  // The camera is fitted to the scene as without the marker, whose widget
  // would otherwise have given the renderer its camera before the first
  // render.
  EXPECT_EQ(CameraOf(marked.Window), CameraOf(plain.Window));

  const auto without = CaptureFrame(plain.Window.RenderWindow);
  const auto with = CaptureFrame(marked.Window.RenderWindow);
  int changedInCorner = 0, changedElsewhere = 0, red = 0, yellow = 0;
  for (int y = 0; y < 480; ++y)
  {
    for (int x = 0; x < 640; ++x)
    {
      const auto a = RgbAt(without, x, y), b = RgbAt(with, x, y);
      if (a != b)
      {
        ++(InMarkerCorner(x, y) ? changedInCorner : changedElsewhere);
      }
      red += InMarkerCorner(x, y) && b[0] > 150 && b[1] < 60 && b[2] < 60;
      yellow += InMarkerCorner(x, y) && b[0] > 150 && b[1] > 150 && b[2] < 60;
    }
  }
  EXPECT_EQ(changedElsewhere, 0);
  EXPECT_GT(changedInCorner, 100);
  EXPECT_GT(red, 20) << "the i axis, red as the X plane";
  EXPECT_GT(yellow, 20) << "the j axis, yellow as the Y plane";
}

TEST(OrientationMarker, ScenesRendererKeepsItsFrameTime)
{
  // The ray casters coarsen their rays to the time VTK gives their
  // renderer, which VTK splits among the window's renderers.
  const auto image = NewCubeVolume();
  std::array<double, 2> allocated[2];
  for (bool marker : { false, true })
  {
    qarn::mip::MipScene scene(image, qarn::RayCaster::FixedPoint);
    Start(scene, marker, Unit);
    vtkRenderWindowInteractor* interactor = scene.Window.Interactor;
    // What the interactor style asks for at the start and the end of a drag.
    scene.Window.RenderWindow->SetDesiredUpdateRate(interactor->GetDesiredUpdateRate());
    allocated[marker][0] = scene.Window.Renderer->GetAllocatedRenderTime();
    scene.Window.RenderWindow->SetDesiredUpdateRate(interactor->GetStillUpdateRate());
    allocated[marker][1] = scene.Window.Renderer->GetAllocatedRenderTime();
    EXPECT_EQ(scene.Window.RenderWindow->GetRenderers()->GetNumberOfItems(), marker ? 2 : 1);
  }
  EXPECT_DOUBLE_EQ(allocated[1][0], allocated[0][0]);
  EXPECT_LT(allocated[0][0], 1.0) << "a drag frame gets less than a second";
  // From a second on, the ray casters cast every ray.
  EXPECT_GE(allocated[0][1], 1.0);
  EXPECT_GE(allocated[1][1], 1.0);
}

// The mean x of the marker's red (i axis) pixels, from the corner's left edge.
double RedCentroidX(vtkImageData* frame)
{
  double sum = 0;
  int count = 0;
  for (int y = 0; y < 120; ++y)
  {
    for (int x = 640 - 120; x < 640; ++x)
    {
      const auto rgb = RgbAt(frame, x, y);
      if (rgb[0] > 150 && rgb[1] < 60 && rgb[2] < 60)
      {
        sum += x - (640 - 120);
        ++count;
      }
    }
  }
  return count ? sum / count : -1;
}

TEST(OrientationMarker, AxesPointToIncreasingIndexWhenSpacingIsNegative)
{
  // The MIP's camera looks down -z with y up: x runs to the right, and a
  // negative x spacing lays V's first index out to the left.
  const auto image = NewCubeVolume();
  const double mirrored[3] = { -1, 1, 1 };
  double centroid[2];
  for (int m = 0; m < 2; ++m)
  {
    const auto spaced = vtkSmartPointer<vtkImageData>::New();
    spaced->ShallowCopy(image);
    spaced->SetSpacing(m ? mirrored : Unit);
    qarn::mip::MipScene scene(spaced, qarn::RayCaster::FixedPoint);
    Start(scene, true, m ? mirrored : Unit);
    centroid[m] = RedCentroidX(CaptureFrame(scene.Window.RenderWindow));
    ASSERT_GE(centroid[m], 0) << "no red i axis in the corner";
  }
  // The corner's middle is 60 pixels from its left edge.
  EXPECT_GT(centroid[0], 65) << "i points to the right";
  EXPECT_LT(centroid[1], 55) << "i points to the left";
}

// What a left click at window pixel (x, y) leaves in the planes' picker, as
// the interactor delivers the button to the widgets and the style.
std::vector<double> ClickPick(qarn::planes::PlaneScene& scene, int x, int y)
{
  vtkRenderWindowInteractor* interactor = scene.Window.Interactor;
  interactor->SetEventInformation(x, y, 0, 0, 0, 0, nullptr);
  interactor->InvokeEvent(vtkCommand::LeftButtonPressEvent, nullptr);
  interactor->InvokeEvent(vtkCommand::LeftButtonReleaseEvent, nullptr);
  std::vector<double> pick{ static_cast<double>(scene.Picker->GetCellId()) };
  pick.insert(pick.end(), scene.Picker->GetPickPosition(), scene.Picker->GetPickPosition() + 3);
  return pick;
}

TEST(OrientationMarker, LeavesPicksAndTheMouseToTheScene)
{
  // As the start-up camera shows it, the Z plane's lower right corner lies
  // under the marker's corner.
  const auto image =
    NewVolume({ 40, 30, 20 }, VTK_UNSIGNED_SHORT, [](int x, int y, int z) { return x + y + z; });
  const double spacing[3] = { 1, 1, 1 };
  std::unique_ptr<qarn::planes::PlaneScene> scenes[2];
  for (int m = 0; m < 2; ++m)
  {
    scenes[m] = std::make_unique<qarn::planes::PlaneScene>(image);
    Start(*scenes[m], m == 1, spacing);
  }
  // Clicks across the window and inside the corner: each leaves the same
  // pick with the marker as without it.
  std::vector<std::array<int, 2>> clicks;
  for (int y = 10; y < 480; y += 40)
  {
    for (int x = 10; x < 640; x += 40)
    {
      clicks.push_back({ x, y });
    }
  }
  for (int y = 2; y < 120; y += 10)
  {
    for (int x = 640 - 118; x < 640; x += 10)
    {
      clicks.push_back({ x, y });
    }
  }
  int onPlane = 0, inCorner = 0;
  for (const auto& [x, y] : clicks)
  {
    {
      const auto pick = ClickPick(*scenes[0], x, y);
      EXPECT_EQ(ClickPick(*scenes[1], x, y), pick) << x << ", " << y;
      onPlane += pick[0] >= 0;
      inCorner += pick[0] >= 0 && InMarkerCorner(x, y);
    }
  }
  EXPECT_GT(onPlane, 50);
  EXPECT_GT(inCorner, 0) << "no click inside the corner hit a plane";

  // A drag that starts in the corner turns the camera as it does without.
  const auto start = CameraOf(scenes[0]->Window);
  for (auto& scene : scenes)
  {
    vtkRenderWindowInteractor* interactor = scene->Window.Interactor;
    interactor->SetEventInformation(630, 5, 0, 0, 0, 0, nullptr);
    interactor->InvokeEvent(vtkCommand::LeftButtonPressEvent, nullptr);
    interactor->SetEventInformation(560, 60, 0, 0, 0, 0, nullptr);
    interactor->InvokeEvent(vtkCommand::MouseMoveEvent, nullptr);
    interactor->InvokeEvent(vtkCommand::LeftButtonReleaseEvent, nullptr);
  }
  const auto turned = CameraOf(scenes[0]->Window);
  EXPECT_NE(turned, start) << "the drag turned nothing";
  EXPECT_EQ(CameraOf(scenes[1]->Window), turned);
}
}
