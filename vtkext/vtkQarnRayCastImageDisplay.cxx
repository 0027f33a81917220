/*
 * Each call to Draw uploads the ray image as an RGBA texture and draws it as one screen-aligned
 * quad through a pass-through shader pair. The quad's corners come from the image's own bounds,
 * its depth from the volume's centre. The texture object lives as long as the display, while the
 * shader program and vertex array are made by the first Draw and kept until
 * ReleaseGraphicsResources drops them, after which the next Draw makes them again.
 */
#include "vtkQarnRayCastImageDisplay.h"

#include "vtkQarnRayCastImage.h"

#include <vtkOpenGLHelper.h>
#include <vtkOpenGLRenderUtilities.h>
#include <vtkOpenGLRenderWindow.h>
#include <vtkOpenGLShaderCache.h>
#include <vtkOpenGLState.h>
#include <vtkRenderer.h>
#include <vtkShaderProgram.h>
#include <vtkTextureObject.h>
#include <vtkVolume.h>
#include <vtk_glew.h>

namespace
{
// The corners arrive in normalised device coordinates already, so no matrix is applied.
const char* const VertexShader = "//VTK::System::Dec\n"
                                 "in vec4 vertexMC;\n"
                                 "in vec2 tcoordMC;\n"
                                 "out vec2 tcoordVC;\n"
                                 "void main()\n"
                                 "{\n"
                                 "  tcoordVC = tcoordMC;\n"
                                 "  gl_Position = vertexMC;\n"
                                 "}\n";

const char* const FragmentShader = "//VTK::System::Dec\n"
                                   "//VTK::Output::Dec\n"
                                   "in vec2 tcoordVC;\n"
                                   "uniform sampler2D source;\n"
                                   "void main()\n"
                                   "{\n"
                                   "  gl_FragData[0] = texture2D(source, tcoordVC);\n"
                                   "}\n";
}

vtkQarnRayCastImageDisplay::vtkQarnRayCastImageDisplay()
  : Texture(vtkSmartPointer<vtkTextureObject>::New())
{
  // Linear filtering reaches past the outermost texel centres; clamping keeps it from blending in
  // the opposite edge.
  this->Texture->SetWrapS(vtkTextureObject::ClampToEdge);
  this->Texture->SetWrapT(vtkTextureObject::ClampToEdge);
}

// Defined here, where vtkOpenGLHelper is a complete type, which the unique_ptr needs to delete it.
vtkQarnRayCastImageDisplay::~vtkQarnRayCastImageDisplay() = default;

void vtkQarnRayCastImageDisplay::Draw(
  vtkRenderer* renderer, vtkVolume* volume, vtkQarnRayCastImage& image)
{
  auto* window = vtkOpenGLRenderWindow::SafeDownCast(renderer->GetRenderWindow());
  if (!window || image.GetNumberOfPixels() == 0)
  {
    return;
  }
  this->Texture->SetContext(window);
  // At full resolution each texel is one pixel: no filter is needed, and
  // none may blend neighbours. A coarser image is magnified smoothly between
  // its rays.
  const int filter =
    image.GetImageSampleDistance() == 1 ? vtkTextureObject::Nearest : vtkTextureObject::Linear;
  this->Texture->SetMinificationFilter(filter);
  this->Texture->SetMagnificationFilter(filter);
  const int* size = image.GetImageInUseSize();
  this->Texture->Create2DFromRaw(size[0], size[1], 4, VTK_UNSIGNED_CHAR, image.GetImage());

  renderer->SetWorldPoint(
    volume->GetCenter()[0], volume->GetCenter()[1], volume->GetCenter()[2], 1.0);
  // Display depth runs from 0 to 1 and the quad's from -1 to 1, so 0.75 becomes 0.5.
  renderer->WorldToDisplay();
  const float depth = static_cast<float>(2.0 * renderer->GetDisplayPoint()[2] - 1.0);
  double x0, y0, x1, y1;
  image.GetImageBounds(x0, x1, y0, y1);
  float vertices[12] = { float(x0), float(y0), depth, float(x1), float(y0), depth, float(x1),
    float(y1), depth, float(x0), float(y1), depth };
  // Same corner order as the vertices, so the image's row 0 lies at the bottom.
  float tcoords[8] = { 0, 0, 1, 0, 1, 1, 0, 1 };

  if (!this->Quad)
  {
    this->Quad = std::make_unique<vtkOpenGLHelper>();
    this->Quad->Program =
      window->GetShaderCache()->ReadyShaderProgram(VertexShader, FragmentShader, "");
  }
  else
  {
    window->GetShaderCache()->ReadyShaderProgram(this->Quad->Program);
  }
  if (!this->Quad->Program)
  {
    return;
  }

  vtkOpenGLState* state = window->GetState();
  // These save the current state and restore it when Draw returns, so they must come before the
  // changes below.
  vtkOpenGLState::ScopedglDepthMask depthMask(state);
  vtkOpenGLState::ScopedglBlendFuncSeparate blendFunction(state);
  vtkOpenGLState::ScopedglEnableDisable blend(state, GL_BLEND);
  state->vtkglDepthMask(GL_FALSE);
  state->vtkglEnable(GL_BLEND);
  // The colour already holds its alpha, so it is added unscaled: a half-opaque white of 128 over
  // 255 gives 128 + 255 * 127 / 255 = 255.
  state->vtkglBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // Activation assigns the texture unit that the uniform is then given.
  this->Texture->Activate();
  this->Quad->Program->SetUniformi("source", this->Texture->GetTextureUnit());
  vtkOpenGLRenderUtilities::RenderQuad(vertices, tcoords, this->Quad->Program, this->Quad->VAO);
  this->Texture->Deactivate();
}

void vtkQarnRayCastImageDisplay::ReleaseGraphicsResources(vtkWindow* window)
{
  this->Texture->ReleaseGraphicsResources(window);
  if (this->Quad)
  {
    this->Quad->ReleaseGraphicsResources(window);
    this->Quad.reset();
  }
}
