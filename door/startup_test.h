// Runs StartDoor on a configuration file in a fresh directory, with a
// local logon answered from the keyboard unless the file says otherwise.
#pragma once
#include <string>
#include <vector>

#include "door/startup.h"
#include "platform/os/exit.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_door.h"

namespace zw::door {

struct Started {
  testing::TempDir dir;
  testing::TestDoor t{false};
  int code = -1;  // the exit code, or -1 when StartDoor returned

  Started(const std::string& config, const std::vector<std::string>& args = {}, const std::string& keys = "\r",
          const std::string& name = "door.cfg") {
    dir.Write("door.cfg", config);
    t.door.args = {name};
    for (auto& a : args) t.door.args.push_back(a);
    t.keyboard.Type(keys);
    try {
      StartDoor(t.door, name);
    } catch (const platform::ProgramExit& e) {
      code = e.code;
    }
  }
  const DoorSession& s() const { return t.door.session; }
  bool Shows(const std::string& text) const { return t.Shows(text); }
};

}  // namespace zw::door
