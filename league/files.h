// The files of a league directory and the outbound, through the platform's
// file helpers: the state written whole or not at all, the private key that
// only its owner may read, the log, refused packets moved aside, and
// packets attached for binkd under the busy flag binkd honours.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "league/config.h"
#include "league/credits.h"
#include "league/keys.h"
#include "league/state.h"
#include "platform/os/clock.h"

namespace zw::league {

// What a command prints: lines for the sysop, errors apart, the exit code
// (0 done, 1 not done or partly, 2 a command line it cannot follow).
struct Report {
  std::string Out, Err;
  int Code = 0;
  void Line(const std::string& text) { Out += text + "\n"; }
  void Error(const std::string& text, int code = 1) {
    Err += text + "\n";
    if (Code == 0) Code = code;
  }
};

// A league directory as its configuration names it; relative paths in it
// are taken from the directory.
struct Board {
  std::string ConfigPath;
  LeagueFiles Files;
  LeagueConfig Config;
};
std::optional<Board> LoadBoard(std::string_view configPath, Report& report);

// A new board's state is empty; a state file that cannot be read stops the command.
std::optional<LeagueState> LoadState(const Board& board, Report& report);
bool SaveState(const Board& board, const LeagueState& state, Report& report);
// Refused when anyone but its owner may read the key file.
std::optional<SigningKey> LoadKey(const Board& board, Report& report);

// Lines of the league's log, each with the time, in one write.
void Log(const Board& board, platform::Clock& clock, const std::vector<std::string>& lines);
inline void Log(const Board& board, platform::Clock& clock, const std::string& line) {
  Log(board, clock, std::vector<std::string>{line});
}

// Moves a refused packet into the league's refused folder under its own
// name (with .1, .2... when one of that name is there), never over a file
// and never deleting it unread. The name it got, or nothing.
std::optional<std::string> MoveAside(const Board& board, const std::string& path, const std::string& name);

// Whether a name in an inbound is a league packet's: eight hexadecimal
// digits and .zwl (any case), or binkd's rename of one (".zwl.1").
bool IsPacketFileName(std::string_view name);
// The packet's file name: eight hexadecimal digits of its league, sender,
// addressee and sequence number, and .zwl.
std::string PacketFileName(const std::string& league, const Address& from, const Address& to, uint64_t sequence);

// Writes the packets (sequence numbers given) into the spool and lists them
// in the addressee's flow file for binkd to send and delete, holding the
// board's busy flag. Nothing is attached when the flag stays taken (binkd
// in session) or a file cannot be written: why, then.
std::optional<std::string> Attach(const Board& board, platform::Clock& clock, const Address& to,
                                  const std::vector<std::string>& packets, const std::vector<std::string>& names);

// A file's bytes, at most limit + 1 of them.
std::optional<std::string> ReadLimited(const std::string& path, size_t limit);

}  // namespace zw::league
