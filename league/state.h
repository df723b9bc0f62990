// What a board knows of its league, kept in league.dat beside the
// configuration: the boards it deals with, the sequence numbers sent to and
// taken from each, the league's puzzles and the merged scores. Pure: the
// file's text in, the state out, and back.
//
// Scores are keyed by board, player and puzzle, and the better report of a
// key (more points, then more words) is kept: taking a report twice, or
// reports out of their order, gives the same standings, and none is ever
// added to another. Every change is stamped with the state's revision, so the
// hub sends each member what changed since it sent the last.
#pragma once
#include <compare>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "league/address.h"
#include "league/keys.h"
#include "league/packet.h"

namespace zw::league {

// The sequence numbers taken from one sender: every number up to
// Contiguous, and those above it in Above.
struct SequenceSet {
  uint64_t Contiguous = 0;
  std::set<uint64_t> Above;
  bool Has(uint64_t n) const { return n <= Contiguous || Above.count(n) > 0; }
  void Add(uint64_t n);
};

struct Peer {
  std::optional<PublicKey> Key;
  std::string Name;
  bool OnRoster = false;      // the hub's roster (on a member: as the hub last sent it)
  uint64_t Revision = 0;      // of the roster entry's last change
  uint64_t LastSequence = 0;  // the last sequence number used for a packet to it
  SequenceSet Taken;
  uint64_t SentRevision = 0;  // the hub: everything up to this revision went to it
  std::string LastHeard;      // when a packet of its was last taken
  uint64_t PacketsSent = 0, PacketsTaken = 0, PacketsRefused = 0;
};

struct PuzzleEntry {
  std::string Title;
  std::string DoorText;  // the door's file, every word unsolved
  uint64_t Revision = 0;
  std::string Placed;  // its name in the door directory, once it is there
};

struct ScoreKey {
  Address Board;
  std::string Player;
  int Puzzle = 0;
  auto operator<=>(const ScoreKey&) const = default;
};
struct ScoreValue {
  int64_t Points = 0;
  int Words = 0;
  bool operator==(const ScoreValue&) const = default;
};
// Which of two reports of one key is kept.
bool Better(const ScoreValue& a, const ScoreValue& b);
struct StoredScore {
  ScoreValue Value;
  uint64_t Revision = 0;
};

struct LeagueState {
  uint64_t Revision = 0;
  std::map<Address, Peer> Peers;
  std::map<int, PuzzleEntry> Puzzles;
  std::map<ScoreKey, StoredScore> Scores;
  // A member: its own board's totals as last sent to the hub.
  std::map<std::pair<std::string, int>, ScoreValue> OwnSent;
  uint64_t PacketsRefused = 0;  // from anyone, known or not
};

// Keeps the better report; true when it changed the state.
bool MergeScore(LeagueState& state, const Score& score);

// Nothing, and why, when the text is no state file.
struct StateRead {
  LeagueState State;
  std::string Error;
};
StateRead ParseState(std::string_view text);
std::string FormatState(const LeagueState& state);

// The tables callers and sysops read: boards by their points, players by
// theirs; ties in name order.
struct BoardStanding {
  Address Board;
  std::string Name;
  int64_t Points = 0;
  int Players = 0;
};
struct PlayerStanding {
  std::string Player;
  Address Board;
  std::string BoardName;
  int64_t Points = 0;
  int Words = 0;
};
struct Standings {
  std::vector<BoardStanding> Boards;
  std::vector<PlayerStanding> Players;
};
// ownBoard and ownName name this board, which the state keeps no name for.
Standings MakeStandings(const LeagueState& state, const Address& ownBoard, std::string_view ownName);

}  // namespace zw::league
