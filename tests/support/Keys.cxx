/*
 * Fires key presses straight at an interactor, and counts events through one callback command
 * added to every source. The command carries the counter's address as client data, which is how
 * the static Record finds its counter.
 */
#include "Keys.h"

#include <vtkCommand.h>
#include <vtkRenderWindow.h>
#include <vtkRenderWindowInteractor.h>

#include <utility>

namespace qarn::test
{
void PressKey(vtkRenderWindowInteractor* interactor, const char* keySym)
{
  interactor->SetKeySym(keySym);
  interactor->InvokeEvent(vtkCommand::KeyPressEvent, nullptr);
}

RenderCounter::RenderCounter(vtkRenderWindow* window, std::function<void()> each)
  : RenderCounter({ window }, { vtkCommand::StartEvent }, std::move(each))
{
}

RenderCounter::RenderCounter(std::initializer_list<vtkObject*> sources,
  std::initializer_list<unsigned long> events, std::function<void()> each)
  : Each(std::move(each))
{
  this->Observer->SetCallback(&RenderCounter::Record);
  this->Observer->SetClientData(this);
  for (vtkObject* source : sources)
  {
    for (const unsigned long event : events)
    {
      source->AddObserver(event, this->Observer);
    }
  }
}

RenderCounter::~RenderCounter()
{
  // Each source keeps its own reference to the command and may still fire it; null client data
  // makes Record return before it touches a destroyed counter.
  this->Observer->SetClientData(nullptr);
}

void RenderCounter::Record(vtkObject*, unsigned long, void* clientData, void*)
{
  auto* counter = static_cast<RenderCounter*>(clientData);
  if (!counter)
  {
    return;
  }
  // Counted before the call, so Each already sees this event in Count.
  ++counter->Events;
  if (counter->Each)
  {
    counter->Each();
  }
}
}
