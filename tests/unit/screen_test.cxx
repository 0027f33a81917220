// What a viewer window shows on the screen, read back from the X server: the
// frame that VTK drew into its own buffers (which snapshots and picks read),
// pixel for pixel, on the window as the viewers' calls fit it to the display,
// and again after every frame that follows.
#include "RayCastViewers.h"

#include "DisplayProbe.h"
#include "PlaneScene.h"

#include <vtkImageData.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace
{
using namespace qarn::test;

// The window's pixels as the X server holds them, RGB, bottom row first as
// VTK counts them; null when they cannot be read.
vtkSmartPointer<vtkImageData> ReadScreen(qarn::ViewerWindow& window)
{
  auto* display = static_cast<Display*>(window.Display.Get());
  const auto id = reinterpret_cast<Window>(window.RenderWindow->GetGenericWindowId());
  XWindowAttributes attributes;
  if (!display || !XGetWindowAttributes(display, id, &attributes))
  {
    return nullptr;
  }
  XImage* pixels =
    XGetImage(display, id, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
  if (!pixels)
  {
    return nullptr;
  }
  auto image = vtkSmartPointer<vtkImageData>::New();
  image->SetDimensions(attributes.width, attributes.height, 1);
  image->AllocateScalars(VTK_UNSIGNED_CHAR, 3);
  const unsigned long masks[3] = { pixels->red_mask, pixels->green_mask, pixels->blue_mask };
  for (int y = 0; y < attributes.height; ++y)
  {
    for (int x = 0; x < attributes.width; ++x)
    {
      const unsigned long pixel = XGetPixel(pixels, x, y);
      auto* rgb =
        static_cast<unsigned char*>(image->GetScalarPointer(x, attributes.height - 1 - y, 0));
      for (int c = 0; c < 3; ++c)
      {
        // The top 8 bits of each mask's channel.
        unsigned long mask = masks[c], value = pixel & mask;
        while (mask > 0xff)
        {
          mask >>= 1;
          value >>= 1;
        }
        rgb[c] = static_cast<unsigned char>(value);
      }
    }
  }
  XDestroyImage(pixels);
  return image;
}

// Where the screen and VTK's frame differ, and how much of the frame is not
// background (so that a frame of background alone is seen as such).
struct Comparison
{
  long Differing = 0;
  long NotBackground = 0;
};

Comparison CompareWithScreen(qarn::ViewerWindow& window)
{
  window.RenderWindow->WaitForCompletion();
  const auto screen = ReadScreen(window);
  const auto frame = CaptureFrame(window.RenderWindow);
  Comparison comparison;
  EXPECT_NE(screen, nullptr) << "the window's pixels could not be read from the X server";
  if (!screen)
  {
    return comparison;
  }
  const int* size = frame->GetDimensions();
  EXPECT_EQ(screen->GetDimensions()[0], size[0]);
  EXPECT_EQ(screen->GetDimensions()[1], size[1]);
  if (screen->GetDimensions()[0] != size[0] || screen->GetDimensions()[1] != size[1])
  {
    comparison.Differing = static_cast<long>(size[0]) * size[1];
    return comparison;
  }
  for (int y = 0; y < size[1]; ++y)
  {
    for (int x = 0; x < size[0]; ++x)
    {
      const auto drawn = RgbAt(frame, x, y);
      comparison.Differing += RgbAt(screen, x, y) != drawn;
      comparison.NotBackground += drawn != Background;
    }
  }
  return comparison;
}

class ScreenFrame : public testing::TestWithParam<const char*>
{
protected:
  // The scene named by the test's parameter, fitted to the display, placed
  // on the screen where no other test's window is (they open at its upper
  // left corner, and one in front would hide this one's pixels) and started
  // as its viewer's call starts it. The test runs on a screen of at least
  // 1280 x 1024 (xvfb-run's).
  qarn::ViewerWindow& Open()
  {
    const std::string name = GetParam();
    qarn::ViewerWindow* window = nullptr;
    int position[2] = { 640, 512 };
    if (name == "mip")
    {
      position[1] = 0;
      this->Image = NewCubeVolume();
      this->Mip = std::make_unique<qarn::mip::MipScene>(this->Image, qarn::RayCaster::Cpu);
      window = &this->Mip->Window;
    }
    else if (name == "surface")
    {
      position[0] = 0;
      this->Image = Ball{ 32, 2000.0 }.NewImage();
      this->Surface =
        std::make_unique<qarn::surface::SurfaceScene>(this->Image, 1000.0, qarn::RayCaster::Cpu);
      window = &this->Surface->Window;
    }
    else
    {
      this->Image = NewPhantom(32);
      this->Planes = std::make_unique<qarn::planes::PlaneScene>(this->Image);
      window = &this->Planes->Window;
    }
    qarn::FitToDisplay(*window, qarn::ProbeDisplay(std::getenv("DISPLAY")));
    window->RenderWindow->SetPosition(position);
    if (this->Mip)
    {
      this->Mip->Start();
    }
    else if (this->Surface)
    {
      this->Surface->Start();
    }
    else
    {
      this->Planes->Start();
    }
    return *window;
  }

  vtkSmartPointer<vtkImageData> Image;
  std::unique_ptr<qarn::mip::MipScene> Mip;
  std::unique_ptr<qarn::surface::SurfaceScene> Surface;
  std::unique_ptr<qarn::planes::PlaneScene> Planes;
};

TEST_P(ScreenFrame, ScreenShowsEveryFrameAsDrawn)
{
  qarn::ViewerWindow& window = this->Open();
  const Comparison first = CompareWithScreen(window);
  EXPECT_GT(first.NotBackground, 1000) << "the first frame shows the scene";
  EXPECT_EQ(first.Differing, 0) << "pixels of the first frame not on the screen as drawn";

  // A frame that differs from the one before: the screen follows it.
  Turn(window, 40.0, 25.0);
  const Comparison turned = CompareWithScreen(window);
  EXPECT_GT(turned.NotBackground, 1000);
  EXPECT_EQ(turned.Differing, 0) << "pixels of the turned frame not on the screen as drawn";
}

INSTANTIATE_TEST_SUITE_P(Viewers, ScreenFrame, testing::Values("mip", "surface", "planes"),
  [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });
}
