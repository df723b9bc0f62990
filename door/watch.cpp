/*
 * Connects a node with its watchers and merges their typed keys with the local keyboard. The
 * server pointer in the door's Watch state decides: while it is null, publishing a screen does
 * nothing, there is no poll source and keys come from the keyboard alone.
 */
#include "door/watch.h"

#include "door/door.h"
#include "door/door_error.h"
#include "door/session_control.h"

namespace zw::door {

void PublishNode(Door& door) {
  if (!door.Machine.NodeSockets) return;
  auto& s = door.Session;
  int node = s.NodeNumber == 0 ? 1 : s.NodeNumber;
  std::string error;
  door.Watch.Server = platform::NodeServer::Open(s.NodeDirectory, node, door.Machine.Video, door.Machine.Clock, error);
  if (!door.Watch.Server) {
    StartupLine(door, "Node " + std::to_string(node) + " is not published for watching: " + error);
    return;
  }
  // The callback reads the session anew at each request, but the node number stays as it was at
  // opening. It holds a reference to the door, which must outlive the server.
  door.Watch.Server->Status = [&door, node] {
    const auto& session = door.Session;
    platform::NodeStatus status;
    status.Node = node;
    status.Caller = session.FirstName + " " + session.LastName;
    int32_t elapsed = ElapsedSeconds(door);
    // Without the status line no limit is kept (the time is never checked).
    status.SecondsLeft = session.StatusLineOn ? session.TimeLimit * 60L - elapsed : -1;
    status.CallSeconds = elapsed;
    status.Doing = door.Watch.Doing;
    return status;
  };
}

void UnpublishNode(Door& door) {
  if (!door.Watch.Server) return;
  door.Watch.Server->Publish();
  door.Watch.Server.reset();
}

void ReportActivity(Door& door, std::string_view doing) {
  if (door.Watch.Doing == doing) return;
  door.Watch.Doing = std::string(doing);
  if (door.Watch.Server) door.Watch.Server->StatusChanged();
}

void PublishScreen(Door& door) {
  if (door.Watch.Server) door.Watch.Server->Publish();
}

platform::PollSource* WatchSource(Door& door) { return door.Watch.Server.get(); }

bool SysopKeyPressed(Door& door) {
  auto* server = door.Watch.Server.get();
  return door.Machine.Keyboard.KeyPressed() || (server && server->KeyWaiting());
}

uint8_t ReadSysopKey(Door& door) {
  auto* server = door.Watch.Server.get();
  // The local keyboard goes first, except while a watcher's scan code is due.
  bool fromWatcher = server && server->KeyWaiting() &&
                     (door.Watch.ScanFromWatcher || !door.Machine.Keyboard.KeyPressed());
  if (!fromWatcher) return door.Machine.Keyboard.ReadKey();
  uint8_t key = server->TakeKey();
  // An extended key's scan code comes from where its 0 came from.
  door.Watch.ScanFromWatcher = key == 0 && !door.Watch.ScanFromWatcher;
  return key;
}

}  // namespace zw::door
