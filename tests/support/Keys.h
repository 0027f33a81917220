#ifndef qarn_test_Keys_h
#define qarn_test_Keys_h

// Key presses as the interactor fires them while its event loop runs, and
// counts of the renders they cause.
#include <vtkCallbackCommand.h>
#include <vtkNew.h>

#include <functional>
#include <initializer_list>

class vtkObject;
class vtkRenderWindow;
class vtkRenderWindowInteractor;

namespace qarn::test
{
// What the interactor does for a key press: set the key symbol (null: a key
// without one), fire the key-press event.
void PressKey(vtkRenderWindowInteractor* interactor, const char* keySym);

// Counts the events `events` of each of `sources` from now on, calling
// `each` (when given) at every one; a render window's renders by default.
class RenderCounter
{
public:
  explicit RenderCounter(vtkRenderWindow* window, std::function<void()> each = {});
  RenderCounter(std::initializer_list<vtkObject*> sources,
    std::initializer_list<unsigned long> events, std::function<void()> each = {});
  RenderCounter(const RenderCounter&) = delete; // the observer holds its address
  RenderCounter& operator=(const RenderCounter&) = delete;
  // The sources may outlive the counter: from then on they count nothing.
  ~RenderCounter();

  int Count() const { return this->Events; }

private:
  static void Record(vtkObject*, unsigned long, void* clientData, void*);

  vtkNew<vtkCallbackCommand> Observer;
  std::function<void()> Each;
  int Events = 0;
};
}

#endif
