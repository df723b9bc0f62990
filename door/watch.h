// The node as the sysop's watchers see it: the local screen and a small
// status record published on the node's socket, the game's word for what the
// caller is doing, and the keys a watcher types for the caller.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/nodes/node_server.h"
#include "platform/os/poll_source.h"

namespace zw::door {

struct Door;

struct WatchState {
  std::unique_ptr<platform::NodeServer> Server;  // none: the node is not published
  std::string Doing = "starting";                // the game's last word on it
  bool ScanFromWatcher = false;                  // a watcher's extended key is half read
};

// Publishes the node in the directory NODEDIR names, when the machine lets
// it. A directory that is unsafe or unusable is reported (the sysop's
// screen, or the log when headless) and the call goes on unpublished.
void PublishNode(Door& door);
// Shows the watchers the last screen and takes the socket away.
void UnpublishNode(Door& door);
// What the caller is doing now, in a few words ("main menu", "playing
// Small A"): the game's one hook; the door never knows its screens.
void ReportActivity(Door& door, std::string_view doing);
// Sends the watchers what changed; part of every flush before a wait.
void PublishScreen(Door& door);

// The published node as something a wait serves, or null.
platform::PollSource* WatchSource(Door& door);

// The local keyboard and a watcher typing for the caller, as one.
bool SysopKeyPressed(Door& door);
uint8_t ReadSysopKey(Door& door);

}  // namespace zw::door
