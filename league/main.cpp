// zarnleague: a league of BBSes playing the door's puzzles together, its
// packets carried by binkd.
#include <string>
#include <vector>

#include "league/commands.h"
#include "platform/os/descriptors.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  zw::league::Report report = zw::league::RunCommand(args);
  zw::platform::WriteAll(zw::platform::kStandardOutput, report.Out);
  zw::platform::WriteAll(zw::platform::kStandardError, report.Err);
  return report.Code;
}
