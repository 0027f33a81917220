#ifndef vtkQarnRayCastImageDisplay_h
#define vtkQarnRayCastImageDisplay_h

#include <vtkSmartPointer.h>

#include <memory>

class vtkOpenGLHelper;
class vtkQarnRayCastImage;
class vtkRenderer;
class vtkTextureObject;
class vtkVolume;
class vtkWindow;

// Draws a ray-cast image into the renderer's viewport, blended over what is
// there with its premultiplied alpha, where its rays were cast: each image
// pixel covers exactly its ImageSampleDistance^2 viewport pixels, its centre
// at its ray, so that at a sample distance of 1 the screen shows the image
// pixel for pixel, and a lower-resolution frame lines up with the full one.
// (VTK's ray-cast image display helper maps the first and last pixel centres
// to the image's edges, stretching it by n / (n - 1) and blurring it.)
class vtkQarnRayCastImageDisplay
{
public:
  vtkQarnRayCastImageDisplay();
  ~vtkQarnRayCastImageDisplay();
  vtkQarnRayCastImageDisplay(const vtkQarnRayCastImageDisplay&) = delete;
  vtkQarnRayCastImageDisplay& operator=(const vtkQarnRayCastImageDisplay&) = delete;

  // Draws `image`, at the depth of the volume's centre, without writing
  // depth. Nothing without an OpenGL render window.
  void Draw(vtkRenderer* renderer, vtkVolume* volume, vtkQarnRayCastImage& image);

  void ReleaseGraphicsResources(vtkWindow* window);

private:
  vtkSmartPointer<vtkTextureObject> Texture;
  std::unique_ptr<vtkOpenGLHelper> Quad;
};

#endif
