#include "RayCastMapper.h"

#include "XDisplay.h"

#include "vtkCPUVolumeRayCastMapper.h"

#include <vtkFixedPointVolumeRayCastMapper.h>
#include <vtkGPUVolumeRayCastMapper.h>
#include <vtkImageData.h>
#include <vtkImageMirrorPad.h>
#include <vtkNew.h>
#include <vtkOpenGLRenderWindow.h>
#include <vtkOpenGLState.h>
#include <vtkRenderWindow.h>

#include <vtk_glew.h> // GL_MAX_3D_TEXTURE_SIZE

#include <algorithm>
#include <optional>
#include <string>

namespace qarn
{
RayCaster ChooseRayCaster(RayCaster software, vtkImageData* image, void* display)
{
  std::optional<XDisplayConnection> ownDisplay;
  if (!display)
  {
    display = ownDisplay.emplace().Get();
  }
  vtkNew<vtkRenderWindow> probe;
  if (display)
  {
    probe->SetDisplayId(display);
  }
  probe->SetOffScreenRendering(1);
  probe->SetSize(1, 1);
  auto* openGLWindow = vtkOpenGLRenderWindow::SafeDownCast(probe);
  if (!openGLWindow)
  {
    return software;
  }
  openGLWindow->Initialize();
  const std::string capabilities = openGLWindow->ReportCapabilities();
  const std::string::size_type at = capabilities.find("OpenGL renderer string:");
  const std::string renderer =
    at == std::string::npos ? "" : capabilities.substr(at, capabilities.find('\n', at) - at);
  int max3DTextureSize = 0;
  openGLWindow->GetState()->vtkglGetIntegerv(GL_MAX_3D_TEXTURE_SIZE, &max3DTextureSize);
  return ChooseRayCaster(
    software, renderer, max3DTextureSize, image ? image->GetDimensions() : nullptr);
}

RayCaster ChooseRayCaster(
  RayCaster software, const std::string& renderer, int max3DTextureSize, const int* dims)
{
  for (const char* softwareRenderer : { "llvmpipe", "softpipe", "swrast", "Software Rasterizer" })
  {
    if (renderer.find(softwareRenderer) != std::string::npos)
    {
      return software;
    }
  }
  if (renderer.empty() || (dims && std::max({ dims[0], dims[1], dims[2] }) > max3DTextureSize))
  {
    return software;
  }
  return RayCaster::Gpu;
}

vtkSmartPointer<vtkVolumeMapper> NewRayCastMapper(RayCaster kind)
{
  switch (kind)
  {
    case RayCaster::Gpu: return vtkSmartPointer<vtkGPUVolumeRayCastMapper>::New();
    case RayCaster::Cpu: return vtkSmartPointer<vtkCPUVolumeRayCastMapper>::New();
    case RayCaster::FixedPoint: break;
  }
  return vtkSmartPointer<vtkFixedPointVolumeRayCastMapper>::New();
}

void SetRayCastInput(vtkVolumeMapper* mapper, vtkImageData* image)
{
  const int* dims = image->GetDimensions();
  if (dims[0] > 1 && dims[1] > 1 && dims[2] > 1)
  {
    mapper->SetInputData(image);
    return;
  }
  // The mapper's input connection keeps the filter alive.
  vtkNew<vtkImageMirrorPad> thicken;
  thicken->SetInputData(image);
  thicken->SetOutputWholeExtent(
    0, std::max(dims[0] - 1, 1), 0, std::max(dims[1] - 1, 1), 0, std::max(dims[2] - 1, 1));
  mapper->SetInputConnection(thicken->GetOutputPort());
}
}
