/*
 * Reads a viewer's snapshot back as a picture of shown and unshown pixels, and counts where it
 * departs from a computed outline or from another picture. Every scan covers 640 by 480 pixels and
 * goes through Shows, so the threshold a picture was made with decides each count.
 */
#include "Pictures.h"

#include "Frames.h"
#include "Keys.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

namespace qarn::test
{
Picture::Picture(vtkImageData* snapshot, double brighterThan)
  : Image(snapshot)
  , BrighterThan(brighterThan)
{
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
    {
      if (this->Shows(x, y))
      {
        ++this->Foreground;
        this->Left = std::min(this->Left, x);
        this->Right = std::max(this->Right, x);
        this->Bottom = std::min(this->Bottom, y);
        this->Top = std::max(this->Top, y);
      }
    }
}

bool Picture::Shows(int x, int y) const
{
  // A negative threshold selects by colour: whatever differs from the background is shown, even if
  // darker.
  return this->BrighterThan < 0.0 ? this->Rgb(x, y) != Background
                                  : this->Brightness(x, y) > this->BrighterThan;
}

double Picture::Brightness(int x, int y) const
{
  const auto rgb = this->Rgb(x, y);
  return (rgb[0] + rgb[1] + rgb[2]) / 3.0;
}

std::array<int, 3> Picture::Rgb(int x, int y) const
{
  // Rows are flipped: y 0 reads the image's row 479, so that y agrees with the outlines' upward y.
  return RgbAt(this->Image, x, 479 - y);
}

Picture TakeSnapshot(vtkRenderWindowInteractor* interactor, double brighterThan)
{
  // Without this, a file left by an earlier snapshot would pass for the new one.
  std::filesystem::remove("qarn.tif");
  PressKey(interactor, "d");
  auto image = ReadTiff("qarn.tif");
  if (!image)
  {
    throw std::runtime_error("'d' wrote no qarn.tif");
  }
  return Picture(image, brighterThan);
}

OutlineErrors Compare(const Picture& picture, const Outline& outline, double tolerance)
{
  OutlineErrors errors;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
    {
      const double inside = outline(x, y);
      const bool shown = picture.Shows(x, y);
      // With tolerance 1, an unshown pixel 0.6 inside counts as expected but not as missing.
      errors.Expected += inside > 0.0;
      errors.Missing += inside > tolerance && !shown;
      errors.Extra += inside < -tolerance && shown;
    }
  return errors;
}

int OutlineDisagreements(const Picture& a, const Picture& b, int reach)
{
  const auto near = [reach](const Picture& picture, int x, int y)
  {
    for (int dy = -reach; dy <= reach; ++dy)
      for (int dx = -reach; dx <= reach; ++dx)
      {
        const int px = x + dx, py = y + dy;
        if (px >= 0 && px < 640 && py >= 0 && py < 480 && picture.Shows(px, py))
        {
          return true;
        }
      }
    return false;
  };
  int disagreements = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
    {
      // Checked both ways, since either picture may show something the other lacks; reach 1
      // searches 3 by 3 pixels.
      disagreements += a.Shows(x, y) && !near(b, x, y);
      disagreements += b.Shows(x, y) && !near(a, x, y);
    }
  return disagreements;
}
}
