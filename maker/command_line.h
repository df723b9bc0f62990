// What the sysop's commands of zarnasst share: their command lines, and the
// files they read.
#pragma once
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "maker/import_export.h"

namespace zw::maker {

// The files and options after the command's name: "--name value" or
// "--name=value" for each option the command takes, "--" before files that
// start with "-", "--help" or "-h" anywhere.
struct CommandLine {
  std::vector<std::string> Files;
  std::map<std::string, std::string> Options;  // by name, "--to"
  bool Help = false;
  std::string Error;  // what cannot be followed; the rest is then not read

  std::optional<std::string> Option(const std::string& name) const;
};
CommandLine ParseCommandLine(const std::vector<std::string>& args, std::initializer_list<std::string_view> options);

constexpr int kRefused = 1, kUsageError = 2;
void UsageError(CommandOutput& out, const std::string& command, const std::string& why, std::string_view help);

// A file's bytes (at most the largest crossword file a format takes, and
// one more, so a larger one is told apart), or why they cannot be had.
std::optional<std::string> ReadInput(const std::string& file, std::string& why);

}  // namespace zw::maker
