// zarnleague's command line:
//
//   zarnleague [--config FILE] init --league NAME --address ADDRESS --hub ADDRESS
//              --outbound DIR --inbound DIR [--insecure DIR] [--door DIR]
//              [--board NAME] [--hub-key KEY] [--flavour FLAVOUR] [--zone ZONE]
//   zarnleague [--config FILE] roster add ADDRESS PUBLIC-KEY [--name NAME]
//   zarnleague [--config FILE] roster
//   zarnleague [--config FILE] publish FILE...
//   zarnleague [--config FILE] send [--all]
//   zarnleague [--config FILE] toss
//   zarnleague [--config FILE] status
//   zarnleague [--config FILE] standings
//
// FILE is league.cfg in the current directory unless --config names another.
#pragma once
#include <string>
#include <vector>

#include "league/files.h"

namespace zw::league {

// args without the program's name.
Report RunCommand(const std::vector<std::string>& args);

}  // namespace zw::league
