#include "XDisplay.h"

#include <vtkRenderingOpenGLConfigure.h> // VTK_USE_X

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#ifdef VTK_USE_X
#include <X11/Xlib.h>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace qarn
{
struct XDisplayConnection::Watch
{
  void* Display = nullptr;
  bool Lost = false;
  std::function<void()> Reaction;
};
}

namespace
{
#ifdef VTK_USE_X
// XOpenDisplay, with the standard error sent to a pipe meanwhile: when the
// server refuses the connection, libxcb writes the server's reason there
// itself. Returns the display, or null and the reason ("" when the server
// gave none, as when there is no server).
Display* OpenCapturingRefusal(const char* name, std::string& refusal)
{
  refusal.clear();
  int pipeEnds[2];
  if (pipe2(pipeEnds, O_NONBLOCK | O_CLOEXEC) != 0)
  {
    return XOpenDisplay(name);
  }
  const int standardError = dup(STDERR_FILENO);
  if (standardError < 0)
  {
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    return XOpenDisplay(name);
  }
  dup2(pipeEnds[1], STDERR_FILENO);
  Display* display = XOpenDisplay(name);
  dup2(standardError, STDERR_FILENO);
  close(standardError);
  close(pipeEnds[1]);
  char text[512];
  ssize_t n = 0;
  while ((n = read(pipeEnds[0], text, sizeof text)) > 0)
  {
    refusal.append(text, static_cast<std::size_t>(n));
  }
  close(pipeEnds[0]);
  if (display && !refusal.empty())
  {
    // Not libxcb's: someone else's line, written meanwhile.
    [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, refusal.data(), refusal.size());
    refusal.clear();
  }
  while (!refusal.empty() &&
    (refusal.back() == '\n' || refusal.back() == '\r' || refusal.back() == ' ' ||
      refusal.back() == '\0'))
  {
    refusal.pop_back();
  }
  return display;
}

// The connections being watched. Xlib's I/O error and error handlers are
// one each for the whole process; ours are installed while any connection is
// watched, and hand every other connection's errors to the handlers they
// replaced.
std::vector<qarn::XDisplayConnection::Watch*> Watched;
XIOErrorHandler ReplacedIOErrorHandler = nullptr;
XErrorHandler ReplacedErrorHandler = nullptr;

const qarn::XDisplayConnection::Watch* WatchOf(Display* display)
{
  for (const auto* watch : Watched)
  {
    if (watch->Display == display)
    {
      return watch;
    }
  }
  return nullptr;
}

int TakeBrokenConnection(Display* display)
{
  // For a watched connection ReactToBrokenConnection follows.
  return WatchOf(display) ? 0 : ReplacedIOErrorHandler(display);
}

// On a broken connection the GLX library makes up errors of its own for
// requests it could not make (GLXBadDrawable from glXSwapBuffers), which
// Xlib's default handler would end the process with.
int TakeError(Display* display, XErrorEvent* error)
{
  const auto* watch = WatchOf(display);
  return watch && watch->Lost ? 0 : ReplacedErrorHandler(display, error);
}

// The connection's exit handler, called by Xlib after the I/O error
// handler. Returning from it lets Xlib go on, every later request on the
// connection failing at once.
void ReactToBrokenConnection(Display*, void* data)
{
  auto* watch = static_cast<qarn::XDisplayConnection::Watch*>(data);
  if (!watch->Lost)
  {
    watch->Lost = true;
    if (watch->Reaction)
    {
      watch->Reaction();
    }
  }
}

void StartWatching(qarn::XDisplayConnection::Watch* watch)
{
  if (Watched.empty())
  {
    ReplacedIOErrorHandler = XSetIOErrorHandler(&TakeBrokenConnection);
    ReplacedErrorHandler = XSetErrorHandler(&TakeError);
  }
  Watched.push_back(watch);
  XSetIOErrorExitHandler(static_cast<Display*>(watch->Display), &ReactToBrokenConnection, watch);
}

void StopWatching(qarn::XDisplayConnection::Watch* watch)
{
  Watched.erase(std::remove(Watched.begin(), Watched.end(), watch), Watched.end());
  if (Watched.empty())
  {
    // Unless someone has put a handler of their own in ours' place since.
    const XIOErrorHandler currentIOErrorHandler = XSetIOErrorHandler(ReplacedIOErrorHandler);
    if (currentIOErrorHandler != &TakeBrokenConnection)
    {
      XSetIOErrorHandler(currentIOErrorHandler);
    }
    const XErrorHandler currentErrorHandler = XSetErrorHandler(ReplacedErrorHandler);
    if (currentErrorHandler != &TakeError)
    {
      XSetErrorHandler(currentErrorHandler);
    }
  }
}
#endif
}

namespace qarn
{
void* OpenXDisplay(const char* name, std::string* refusal, std::chrono::milliseconds patience)
{
#ifdef VTK_USE_X
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + patience;
  std::chrono::milliseconds pause(5);
  std::string reason;
  while (true)
  {
    if (Display* display = OpenCapturingRefusal(name, reason))
    {
      return display;
    }
    if (!reason.empty() || Clock::now() + pause > deadline)
    {
      break;
    }
    std::this_thread::sleep_for(pause);
    pause = std::min(pause * 2, std::chrono::milliseconds(200));
  }
  if (refusal)
  {
    *refusal = reason;
  }
#else
  (void)name;
  (void)refusal;
  (void)patience;
#endif
  return nullptr;
}

bool XServerAnswers(const char* name)
{
#ifdef VTK_USE_X
  // Retried as a call's connection is: a server busy with the client it has
  // just dropped may refuse one for a moment.
  std::string refusal;
  if (void* display = OpenXDisplay(name, &refusal, std::chrono::seconds(1)))
  {
    XCloseDisplay(static_cast<Display*>(display));
    return true;
  }
  return !refusal.empty();
#else
  (void)name;
  return false;
#endif
}

XDisplayConnection::XDisplayConnection()
  : XDisplayConnection(OpenXDisplay(std::getenv("DISPLAY")))
{
}

XDisplayConnection::XDisplayConnection(void* display)
  : Display(display)
{
#ifdef VTK_USE_X
  if (display)
  {
    this->Watching = std::make_unique<Watch>();
    this->Watching->Display = display;
    StartWatching(this->Watching.get());
  }
#endif
}

XDisplayConnection::XDisplayConnection(XDisplayConnection&& other) noexcept
  : Display(other.Display)
  , Watching(std::move(other.Watching))
{
  other.Display = nullptr;
}

XDisplayConnection& XDisplayConnection::operator=(XDisplayConnection&& other) noexcept
{
  if (this != &other)
  {
    XDisplayConnection closing(std::move(*this));
    this->Display = other.Display;
    this->Watching = std::move(other.Watching);
    other.Display = nullptr;
  }
  return *this;
}

XDisplayConnection::~XDisplayConnection()
{
#ifdef VTK_USE_X
  if (this->Display)
  {
    // Watched until it is closed: a server that ends meanwhile must not end
    // the process either.
    XCloseDisplay(static_cast<::Display*>(this->Display));
    StopWatching(this->Watching.get());
  }
#endif
}

bool XDisplayConnection::Lost() const
{
  return this->Watching && this->Watching->Lost;
}

void XDisplayConnection::WhenLost(std::function<void()> reaction)
{
  if (this->Watching)
  {
    this->Watching->Reaction = std::move(reaction);
  }
}

void XDisplayConnection::Check() const
{
#ifdef VTK_USE_X
  if (this->Display && !this->Lost())
  {
    XEventsQueued(static_cast<::Display*>(this->Display), QueuedAfterReading);
  }
#endif
}

void XDisplayConnection::PutBackEndsOfWaits(int width, int height) const
{
#ifdef VTK_USE_X
  if (this->Display)
  {
    auto* display = static_cast<::Display*>(this->Display);
    XEvent event = {};
    event.xconfigure.type = ConfigureNotify;
    event.xconfigure.display = display;
    event.xconfigure.width = width;
    event.xconfigure.height = height;
    XPutBackEvent(display, &event);
    event = {};
    event.xmap.type = MapNotify;
    event.xmap.display = display;
    XPutBackEvent(display, &event);
  }
#else
  (void)width;
  (void)height;
#endif
}

void XDisplayConnection::Abandon()
{
#ifdef VTK_USE_X
  if (this->Display)
  {
    StopWatching(this->Watching.get());
    // Xlib keeps the watch as the connection's exit handler's data.
    this->Watching->Reaction = nullptr;
    this->Watching.release();
  }
#endif
  this->Display = nullptr;
}
}
