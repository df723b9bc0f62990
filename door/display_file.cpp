/*
 * Picks a file by the caller's graphics mode, loads it whole and sends it byte by byte, with a
 * page prompt and keys that pause or abort. DisplayFileMode is raised throughout, and the three
 * ways out each put the earlier value back; a new return must do the same.
 */
#include "door/display_file.h"

#include <algorithm>
#include <optional>
#include <string>

#include "door/console.h"
#include "door/door.h"
#include "door/positions.h"
#include "platform/os/dosfs.h"

namespace zw::door {
namespace {
constexpr const char* kExtension[5] = {"", "", ".ASC", ".ANS", ".MUS"};
}

void ShowTextFile(Door& door, std::string_view name) {
  auto& con = door.Console;
  bool savedMode = con.DisplayFileMode;
  con.DisplayFileMode = true;
  bool nonStop = false, stopped = false;
  std::optional<std::string> data;
  if (name.find('.') != std::string_view::npos) {
    data = platform::ReadFileBytes(name);
  } else {
    // Mode 3 tries .ANS, .ASC, then the bare name; a mode above 4 starts at .MUS.
    for (int i = std::min<int>(door.Session.GraphicsMode, 4); i >= 0 && !data; --i) {
      data = platform::ReadFileBytes(std::string(name) + kExtension[i]);
      if (data && (i == 2 || i == 3)) nonStop = true;
    }
  }
  if (!data) {
    PrintLine(door, "File " + std::string(name) + " missing - please inform sysop");
    con.DisplayFileMode = savedMode;
    return;
  }
  size_t end = data->find('\x1a');
  if (end == std::string::npos) end = data->size();
  int lineCount = 1;
  uint8_t last = 0;
  uint8_t control = ' ';
  for (size_t pos = 0;;) {
    if (pos >= end || stopped) break;
    // Counted when another byte follows, so a file that ends exactly on a full page brings no
    // prompt.
    if (last == 10) ++lineCount;
    if (lineCount == position::kWindowRows && !nonStop) {
      lineCount = 1;
      PrintText(door, "Continue,Stop,Non-stop ? ");
      uint8_t key = WaitKey(door);
      for (int i = 0; i < 26; ++i) PrintText(door, "\b");
      door.Screen.ClearToEol();
      if (key == 'S' || key == 's') stopped = true;
      if (key == 'N' || key == 'n') nonStop = true;
    }
    last = static_cast<uint8_t>((*data)[pos++]);
    if (KeyWaiting(door)) control = WaitKey(door);
    // The resuming key stays in control: a second Ctrl-S pauses again one byte later.
    if (control == 19) control = WaitKey(door);  // paused until the next key
    if (control == 11 || control == 3) {
      if (!door.Session.LocalOnly) serial::PurgeOutput(door.Channel);
      PrintLine(door, "");
      con.DisplayFileMode = savedMode;
      return;
    }
    // After Stop one more byte is read before the loop ends; it is not sent.
    if (!stopped) PrintText(door, std::string(1, static_cast<char>(last)));
  }
  con.DisplayFileMode = savedMode;
  SetColour(door, con.DefaultForeground);
}

}  // namespace zw::door
