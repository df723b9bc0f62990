// Any bytes as the door configuration file, as its lines and as command-line
// switches: the runtime's reader and the game's settings reader must neither
// crash nor keep more than a field holds. A bad value may end the door; that
// ending is a ProgramExit, never a fault.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "door/config.h"
#include "door/door.h"
#include "door/number.h"
#include "game/game.h"
#include "game/settings.h"
#include "platform/os/exit.h"
#include "tests/support/game_fixture.h"
#include "tests/support/test_door.h"

namespace {

void CheckLine(std::string_view line) {
  zw::door::ConfigLine c = zw::door::SplitConfigLine(line);
  if (c.Key.size() > 80 || c.Value.size() > 80 || c.Value2.size() > 80 || c.Rest.size() > 80) std::abort();
  if (c.RestUncut.size() > line.size()) std::abort();
  zw::door::SkipConfigLine(line);
  zw::door::ParseDoorNumber(line);
  zw::door::ParseDoorNumber(c.Value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A file in memory where there is such a file system: the run writes one per input.
  static const std::string name = std::string(std::filesystem::exists("/dev/shm") ? "/dev/shm" : "/tmp") +
                                  "/zw-config-fuzz-" + std::to_string(getpid()) + ".cfg";
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  CheckLine(bytes);
  for (size_t start = 0; start <= bytes.size();) {
    size_t lf = bytes.find('\n', start);
    size_t end = lf == std::string_view::npos ? bytes.size() : lf;
    CheckLine(bytes.substr(start, end - start));
    start = end + 1;
  }
  zw::testing::WriteFile(name, std::string(bytes));

  zw::testing::TestDoor t;
  // The same bytes as switches, split at NUL the way argv arrives.
  for (size_t start = 0; start < bytes.size() && t.Door.Args.size() < 16;) {
    size_t nul = bytes.find('\0', start);
    size_t end = nul == std::string_view::npos ? bytes.size() : nul;
    t.Door.Args.emplace_back(bytes.substr(start, end - start));
    start = end + 1;
  }
  try {
    zw::door::ReadDoorConfig(t.Door, name);
  } catch (const zw::platform::ProgramExit& e) {
    if (e.Code != 0) std::abort();
  }
  const auto& s = t.Door.Session;
  if (s.SysopFirstName.size() > 30 || s.SysopLastName.size() > 30 || t.Door.Switches.ConfigSuffix.size() > 2)
    std::abort();

  zw::game::Game game(t.Door);
  game.ConfigName = name;
  try {
    zw::game::ReadGameSettings(game);
  } catch (const zw::platform::ProgramExit&) {
    std::abort();  // the file was readable: nothing may end the game here
  }
  return 0;
}
