#ifndef qarn_Snapshot_h
#define qarn_Snapshot_h

#include <vtkCommand.h>

#include <string>

class vtkRenderWindow;

namespace qarn
{
// Fired by the render window when a snapshot could not be written; the call
// data is the message, a const char* naming the file, the folder and the
// reason. The gateways turn it into the host's warning.
constexpr unsigned long SnapshotFailedEvent = vtkCommand::UserEvent + 1;

// The 'd' command: writes the window's current image, at its current size, to
// "qarn.tif" in the current folder, replacing any earlier snapshot (or a
// symlink of that name, which is not followed). Renders nothing and changes
// nothing in the scene. When the file cannot be written the window stays as
// it was, an earlier snapshot is left whole, no other file is left behind,
// and the render window fires SnapshotFailedEvent.
void WriteSnapshot(vtkRenderWindow* renderWindow);

// WriteSnapshot without the event: returns "" when "qarn.tif" was written,
// else the reason it was not ("Is a directory", "No space left on device").
std::string TryWriteSnapshot(vtkRenderWindow* renderWindow);
}

#endif
