// A board's league configuration: one key and its value a line, as the
// door's configuration is written; a line whose first non-blank character
// is ";" is a comment. `zarnleague init` writes it; the door reads it too,
// for the league's name and where its standings are. Pure.
//
//   LEAGUE    the league's name (at most 40 characters), the same on every board
//   ADDRESS   this board's FTN address
//   HUB       the hub's address (the hub's own file names itself)
//   HUBKEY    the hub's public key (members only)
//   BOARD     this board's name in the standings (at most 40 characters)
//   OUTBOUND  binkd's outbound for the league's zone (BSO)
//   INBOUND   binkd's secure inbound, where password sessions put files
//   INSECURE  binkd's non-secure inbound (optional): league packets found
//             there are moved aside unread
//   DOOR      the door directory (optional): league puzzles go there and
//             its callers' solved words count
//   FLAVOUR   normal, crash, direct or hold: how binkd sends what is
//             attached (default normal on a member, hold on the hub)
//   ZONE      the outbound's own zone (binkd's domain line; default the
//             zone of ADDRESS)
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "league/address.h"
#include "league/keys.h"

namespace zw::league {

inline constexpr size_t kMaxNameLength = 40;

struct LeagueConfig {
  std::string Name;
  Address Own;
  Address Hub;
  std::optional<PublicKey> HubKey;
  std::string Board;
  std::string Outbound, Inbound, Insecure, Door;
  Flavour SendFlavour = Flavour::Normal;
  int DefaultZone = 0;

  bool IsHub() const { return Own == Hub; }
};

struct ConfigRead {
  LeagueConfig Config;
  std::string Error;  // empty when the text is a whole configuration
  int Line = 0;       // of the error, when it names one
};
ConfigRead ParseLeagueConfig(std::string_view text);
std::string FormatLeagueConfig(const LeagueConfig& config);

// The files of a league directory, named from the configuration file's path.
struct LeagueFiles {
  std::string Directory;
  std::string State() const { return Directory + "/league.dat"; }
  std::string PrivateKey() const { return Directory + "/league.key"; }
  std::string PublicKeyFile() const { return Directory + "/league.pub"; }
  std::string Log() const { return Directory + "/league.log"; }
  std::string Lock() const { return Directory + "/.zarnleague.lock"; }
  std::string Spool() const { return Directory + "/spool"; }
  std::string Refused() const { return Directory + "/refused"; }
};
LeagueFiles FilesOf(std::string_view configPath);

}  // namespace zw::league
