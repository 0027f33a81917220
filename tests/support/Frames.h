#ifndef qarn_test_Frames_h
#define qarn_test_Frames_h

// Viewer windows started as a viewer call starts them, but without the event
// loop, and the frames they show or write. Needs an X display.
#include <vtkImageData.h>
#include <vtkSmartPointer.h>

#include <array>
#include <filesystem>

class vtkRenderWindow;

namespace qarn
{
struct ViewerWindow;
}

namespace qarn::test
{
// The background colour (0.1, 0.1, 0.2) as 8-bit RGB.
constexpr std::array<int, 3> Background = { 26, 26, 51 };

// A viewer's start-up sequence, up to its first frame drawn.
void StartWindow(ViewerWindow& window);

// The window's RGB frame as it is on the screen now, without rendering again.
vtkSmartPointer<vtkImageData> CaptureFrame(vtkRenderWindow* window);

// RGB of pixel (x, y), origin bottom left.
std::array<int, 3> RgbAt(vtkImageData* image, int x, int y);
std::array<int, 3> PixelAt(vtkRenderWindow* window, int x, int y);

// Reads a TIFF file back (the snapshot); null when there is none.
vtkSmartPointer<vtkImageData> ReadTiff(const std::filesystem::path& file);

void WritePng(vtkImageData* image, const std::filesystem::path& file);
}

#endif
