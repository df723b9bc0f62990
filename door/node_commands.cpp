/*
 * Answers the command lines that ask about running nodes and leaves the others to the caller.
 * RunNodeCommand checks the arguments, has FindNodeDirectory turn the optional path into the
 * socket directory by way of the configuration's NODEDIR, opens that directory, and either hands
 * it to WatchNode or queries the nodes and prints their table. Exit code 2 stands for a command
 * line that can't be carried out as typed, 1 for a node or directory that can't be reached.
 */
#include "door/node_commands.h"

#include "door/config.h"
#include "door/node_table.h"
#include "door/node_viewer.h"
#include "platform/nodes/node_client.h"
#include "platform/os/descriptors.h"
#include "platform/os/directory.h"
#include "platform/os/dosfs.h"

namespace zw::door {
namespace {

constexpr const char* kDefaultNodeDirectory = ".zarnword-nodes";
constexpr int kAnswerMs = 3000;  // a node in a pause answers when it ends

// What NODEDIR says in the file (the last one counts, as for the door), or empty.
std::string NodeDirectoryKey(const std::string& configFile) {
  platform::TextFile file;
  std::string value, line;
  // A file that can't be opened reads like one without the key, so the caller falls back on the
  // default.
  if (!file.Open(configFile)) return value;
  while (file.ReadLine(line, 255)) {
    if (SkipConfigLine(line)) continue;
    ConfigLine c = SplitConfigLine(line);
    // A NODEDIR with nothing after it doesn't wipe out an earlier one; of "first" and then
    // "second", "second" stays.
    if (c.Key == "NODEDIR" && !c.RestUncut.empty()) value = c.RestUncut;
  }
  return value;
}

void Say(const std::string& text) { platform::WriteAll(platform::kStandardError, "zarnword: " + text + "\n"); }
void Print(const std::string& text) { platform::WriteAll(platform::kStandardOutput, text); }

int Usage() {
  platform::WriteAll(platform::kStandardError,
                     "usage: zarnword --nodes [DOOR-DIRECTORY | CONFIG-FILE]\n"
                     "       zarnword --watch N [DOOR-DIRECTORY | CONFIG-FILE]\n");
  return 2;
}

// Reports a failure itself, so the caller only has to pick the exit code. The caller closes the
// directory it gets.
std::optional<platform::NodeDirectory> Open(const std::string& path) {
  std::string error;
  auto directory = platform::OpenNodeDirectory(path, false, error);
  if (!directory) Say("the nodes' sockets: " + error);
  return directory;
}

}  // namespace

std::string FindNodeDirectory(const std::string& given) {
  std::string doorDirectory = given.empty() ? "." : given;
  std::string config;
  // What isn't a directory is taken for a configuration file, even when there is none:
  // "missing.cfg" ends at the default name in the current directory.
  if (!given.empty() && !platform::IsDirectory(given)) {
    config = given;
    size_t slash = given.find_last_of('/');
    // "moved/door2.cfg" gives "moved". A slash at position 0 is kept, since cutting before it
    // would leave an empty path instead of the root.
    doorDirectory = slash == std::string::npos ? "." : given.substr(0, slash == 0 ? 1 : slash);
  } else {
    config = doorDirectory + "/zarnword.cfg";
  }
  std::string key = NodeDirectoryKey(config);
  if (key.empty()) key = kDefaultNodeDirectory;
  // The default above makes sure that key has a first character. With "." nothing is put in front,
  // so the result is "here" and not "./here".
  if (key[0] == '/' || doorDirectory == ".") return key;
  return doorDirectory + "/" + key;
}

std::optional<int> RunNodeCommand(const std::vector<std::string>& args) {
  // A configuration file may itself be called --help; if one exists, or a switch follows, the line
  // belongs to the door.
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h") && !platform::ResolveExisting(args[0])) {
    Print(
        "usage: zarnword CONFIG-FILE [/SWITCH...]     the door, for one caller (see zarnword(1))\n"
        "       zarnword --nodes [DOOR-DIRECTORY | CONFIG-FILE]\n"
        "       zarnword --watch N [DOOR-DIRECTORY | CONFIG-FILE]\n");
    return 0;
  }
  if (args.empty() || (args[0] != "--nodes" && args[0] != "--watch")) return std::nullopt;
  bool watch = args[0] == "--watch";
  // Index of the optional path: 1 after --nodes, 2 after --watch and its node number. One argument
  // beyond it is already a usage error.
  size_t first = watch ? 2 : 1;
  if ((watch && args.size() < 2) || args.size() > first + 1) return Usage();
  std::string given = args.size() > first ? args[first] : "";
  // A mistyped door directory must not read as "no node is running", nor
  // fall back on the current directory's nodes.
  if (!given.empty() && !platform::IsDirectory(given) && !platform::ResolveExisting(given)) {
    Say("no door directory or configuration file " + given);
    return 2;
  }
  std::string path = FindNodeDirectory(given);
  if (!platform::IsDirectory(path)) {
    Print("No node is running: " + path + " does not exist.\n");
    // No directory means no nodes: a complete answer to --nodes, but a failure for --watch, which
    // needs one.
    return watch ? 1 : 0;
  }
  auto directory = Open(path);
  if (!directory) return 1;
  int code = 0;
  if (watch) {
    std::string message;
    code = WatchNode(*directory, args[1], message);
    if (!message.empty()) Say(message);
  } else {
    std::string error;
    auto reports = platform::QueryNodes(*directory, kAnswerMs, error);
    if (!error.empty()) {
      Say(error);
      code = 1;
    } else if (reports.empty()) {
      Print("No node is running (" + path + ").\n");
    } else {
      Print(FormatNodeTable(reports));
    }
  }
  // Both branches must come through here to close the directory, so neither may return early.
  platform::CloseNodeDirectory(*directory);
  return code;
}

}  // namespace zw::door
