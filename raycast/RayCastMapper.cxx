#include "RayCastMapper.h"

#include <vtkFixedPointVolumeRayCastMapper.h>
#include <vtkGPUVolumeRayCastMapper.h>
#include <vtkNew.h>
#include <vtkOpenGLRenderWindow.h>
#include <vtkRenderWindow.h>

#include <string>

namespace qarn
{
RayCaster ChooseRayCaster()
{
  vtkNew<vtkRenderWindow> probe;
  probe->SetOffScreenRendering(1);
  probe->SetSize(1, 1);
  auto* openGLWindow = vtkOpenGLRenderWindow::SafeDownCast(probe);
  if (!openGLWindow)
  {
    return RayCaster::FixedPoint;
  }
  openGLWindow->Initialize();
  const std::string capabilities = openGLWindow->ReportCapabilities();
  const std::string::size_type at = capabilities.find("OpenGL renderer string:");
  const std::string renderer =
    at == std::string::npos ? "" : capabilities.substr(at, capabilities.find('\n', at) - at);
  for (const char* software : { "llvmpipe", "softpipe", "swrast", "Software Rasterizer" })
  {
    if (renderer.find(software) != std::string::npos)
    {
      return RayCaster::FixedPoint;
    }
  }
  return renderer.empty() ? RayCaster::FixedPoint : RayCaster::Gpu;
}

vtkSmartPointer<vtkVolumeMapper> NewRayCastMapper(RayCaster kind)
{
  if (kind == RayCaster::Gpu)
  {
    return vtkSmartPointer<vtkGPUVolumeRayCastMapper>::New();
  }
  return vtkSmartPointer<vtkFixedPointVolumeRayCastMapper>::New();
}
}
