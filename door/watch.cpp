/*
 * Puts a running call on view and lets watchers type into it. PublishNode opens the server held in
 * door.watch, and the other functions work through that pointer and accept null, so callers need
 * not ask whether the node is published. Screen and status go out through it; watchers' keys come
 * in and are merged with the local keyboard.
 */
#include "door/watch.h"

#include "door/door.h"
#include "door/door_error.h"
#include "door/session_control.h"

namespace zw::door {

void PublishNode(Door& door) {
  if (!door.machine.nodeSockets) return;
  auto& s = door.session;
  int node = s.NodeNumber == 0 ? 1 : s.NodeNumber;
  std::string error;
  door.watch.server = platform::NodeServer::Open(s.NodeDirectory, node, door.machine.video, door.machine.clock, error);
  if (!door.watch.server) {
    StartupLine(door, "Node " + std::to_string(node) + " is not published for watching: " + error);
    return;
  }
  // The callback reads the door afresh at each call, so time and activity are current. It holds a
  // reference: the door must outlive the server.
  door.watch.server->status = [&door, node] {
    const auto& session = door.session;
    platform::NodeStatus status;
    status.node = node;
    status.caller = session.FirstName + " " + session.LastName;
    int32_t elapsed = ElapsedSeconds(door);
    // Without the status line no limit is kept (the time is never checked).
    status.secondsLeft = session.StatusLineOn ? session.TimeLimit * 60L - elapsed : -1;
    status.callSeconds = elapsed;
    status.doing = door.watch.doing;
    return status;
  };
}

void UnpublishNode(Door& door) {
  if (!door.watch.server) return;
  // Has to come before the reset, which destroys the server.
  door.watch.server->Publish();
  door.watch.server.reset();
}

void ReportActivity(Door& door, std::string_view doing) {
  if (door.watch.doing == doing) return;
  door.watch.doing = std::string(doing);
  if (door.watch.server) door.watch.server->StatusChanged();
}

void PublishScreen(Door& door) {
  if (door.watch.server) door.watch.server->Publish();
}

platform::PollSource* WatchSource(Door& door) { return door.watch.server.get(); }

bool SysopKeyPressed(Door& door) {
  auto* server = door.watch.server.get();
  return door.machine.keyboard.KeyPressed() || (server && server->KeyWaiting());
}

uint8_t ReadSysopKey(Door& door) {
  auto* server = door.watch.server.get();
  // With keys on both sides the keyboard goes first, unless a watcher's 0 has been read and its
  // scan code is still due.
  bool fromWatcher = server && server->KeyWaiting() &&
                     (door.watch.scanFromWatcher || !door.machine.keyboard.KeyPressed());
  if (!fromWatcher) return door.machine.keyboard.ReadKey();
  uint8_t key = server->TakeKey();
  // An extended key's scan code comes from where its 0 came from.
  door.watch.scanFromWatcher = key == 0 && !door.watch.scanFromWatcher;
  return key;
}

}  // namespace zw::door
