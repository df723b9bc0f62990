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
  testing::TempDir Dir;
  testing::TestDoor T{false};
  int Code = -1;  // the exit code, or -1 when StartDoor returned

  Started(const std::string& config, const std::vector<std::string>& args = {}, const std::string& keys = "\r",
          const std::string& name = "door.cfg") {
    Dir.Write("door.cfg", config);
    T.Door.Args = {name};
    for (auto& a : args) T.Door.Args.push_back(a);
    T.Keyboard.Type(keys);
    try {
      StartDoor(T.Door, name);
    } catch (const platform::ProgramExit& e) {
      Code = e.Code;
    }
  }
  const DoorSession& s() const { return T.Door.Session; }
  bool Shows(const std::string& text) const { return T.Shows(text); }
};

}  // namespace zw::door
