/*
 * Splits a sysop command's arguments into files, options and a help flag, and reads the input file
 * a command names. Parsing stops at the first thing it cannot follow and leaves the reason in
 * Error. UsageError turns such a reason into the command's error text and exit code.
 */
#include "maker/command_line.h"

#include <algorithm>

#include "formats/formats.h"
#include "platform/os/directory.h"
#include "platform/os/dosfs.h"

namespace zw::maker {

std::optional<std::string> CommandLine::Option(const std::string& name) const {
  auto it = Options.find(name);
  if (it == Options.end()) return std::nullopt;
  return it->second;
}

CommandLine ParseCommandLine(const std::vector<std::string>& args, std::initializer_list<std::string_view> options) {
  CommandLine line;
  bool optionsEnd = false;
  // Starts at 1 because args[0] is the command's name.
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (optionsEnd || arg.empty() || arg[0] != '-' || arg == "-") {
      line.Files.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnd = true;
      continue;
    }
    if (arg == "--help" || arg == "-h") {
      line.Help = true;
      continue;
    }
    // Without "=" the find gives npos and the name is the whole argument; "--seed=7" gives
    // "--seed" and the value "7".
    std::string name = arg.substr(0, arg.find('='));
    if (std::find(options.begin(), options.end(), name) == options.end()) {
      line.Error = "unknown option " + arg;
      return line;
    }
    if (name.size() < arg.size()) {
      line.Options[name] = arg.substr(name.size() + 1);
    } else if (i + 1 < args.size()) {
      // The next argument is taken as it is, even if it starts with "-". An option given twice
      // keeps its last value.
      line.Options[name] = args[++i];
    } else {
      line.Error = name + " needs a value";
      return line;
    }
  }
  return line;
}

void UsageError(CommandOutput& out, const std::string& command, const std::string& why, std::string_view help) {
  out.Err = "zarnasst " + command + ": " + why + "\n" + std::string(help);
  out.Code = kUsageError;
}

std::optional<std::string> ReadInput(const std::string& file, std::string& why) {
  if (platform::IsDirectory(file)) {
    why = "is a directory";
    return std::nullopt;
  }
  auto bytes = platform::ReadFileBytes(file, formats::kMaxFileSize + 1);
  if (!bytes) why = "cannot be read: " + platform::WhyNotReadable(file);
  return bytes;
}

}  // namespace zw::maker
