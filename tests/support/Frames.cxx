/*
 * Starts a viewer window without running its event loop, and turns what it shows, or a TIFF file,
 * into image data whose pixels can be read. PixelAt captures the whole frame at each call, so for
 * many pixels call CaptureFrame once and RgbAt on its result.
 */
#include "Frames.h"
#include "ViewerWindow.h"

#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkPNGWriter.h>
#include <vtkTIFFReader.h>
#include <vtkWindowToImageFilter.h>

namespace qarn::test
{
void StartWindow(ViewerWindow& window)
{
  OpenWindow(window);
  StartInteraction(window);
  window.RenderWindow->WaitForCompletion();
}

vtkSmartPointer<vtkImageData> CaptureFrame(vtkRenderWindow* window)
{
  vtkNew<vtkWindowToImageFilter> capture;
  capture->SetInput(window);
  // By default the filter renders the window again before reading it, which would hide a stale
  // frame and add to a count of renders.
  capture->ShouldRerenderOff();
  capture->Update();
  // The returned smart pointer holds its own reference, so the image outlives the filter.
  return capture->GetOutput();
}

std::array<int, 3> RgbAt(vtkImageData* image, int x, int y)
{
  std::array<int, 3> rgb;
  for (int c = 0; c < 3; ++c)
  {
    rgb[c] = static_cast<int>(image->GetScalarComponentAsDouble(x, y, 0, c));
  }
  return rgb;
}

std::array<int, 3> PixelAt(vtkRenderWindow* window, int x, int y)
{
  return RgbAt(CaptureFrame(window), x, y);
}

vtkSmartPointer<vtkImageData> ReadTiff(const std::filesystem::path& file)
{
  if (!std::filesystem::exists(file))
  {
    return nullptr;
  }
  vtkNew<vtkTIFFReader> reader;
  reader->SetFileName(file.c_str());
  reader->Update();
  return reader->GetOutput();
}

void WritePng(vtkImageData* image, const std::filesystem::path& file)
{
  vtkNew<vtkPNGWriter> writer;
  writer->SetInputData(image);
  writer->SetFileName(file.c_str());
  writer->Write();
}
}
