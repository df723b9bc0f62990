// League packets: what boards send each other through binkd, one JSON
// document a file. Pure: bytes in, a checked packet or a refusal out.
//
//   {"format": 1, "league": "Crossword Cup", "from": "21:1/101",
//    "to": "21:1/100", "seq": 7, "kind": "scores",
//    "payload": {...}, "signature": "<128 hexadecimal digits>"}
//
// The signature is ed25519 over "zarnleague packet 1\n" followed by the
// document without its "signature" member, written compactly with its
// members in name order (the form nlohmann::json::dump gives). Numbers are
// whole numbers; text is UTF-8 (the door's code page 437 converted).
//
// Payloads, by kind:
//   scores     member to hub: {"board": NAME, "scores": [SCORE...]}, SCORE
//              {"player": NAME, "puzzle": N, "points": P, "words": W}: a
//              player's totals in a league puzzle on the sending board
//   standings  hub to member: {"scores": [SCORE...]}, each SCORE with
//              "board": ADDRESS too
//   puzzle     hub to member: {"number": N, "file": BASE64}: the puzzle in
//              the door's own format
//   roster     hub to member: {"boards": [{"address": A, "key": HEX,
//              "name": NAME}...]}
//
// Limits (anything past them refuses the whole packet): 256 KiB a packet,
// 1000 scores or boards, 64 KiB a puzzle file, puzzle numbers 1 to 1295,
// names of 40 characters (players 61), points up to 100000, sequence
// numbers from 1 to 2^53.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/crossword.h"
#include "league/address.h"
#include "league/keys.h"

namespace zw::league {

inline constexpr size_t kMaxPacketBytes = 256 * 1024;
inline constexpr size_t kMaxEntries = 1000;
inline constexpr size_t kMaxPuzzleBytes = 64 * 1024;
inline constexpr int kMaxPuzzleNumber = 36 * 36 - 1;
inline constexpr size_t kMaxPlayerLength = 61;
inline constexpr int64_t kMaxPoints = 100000;
inline constexpr int kMaxWords = 1000;
inline constexpr uint64_t kMaxSequence = uint64_t{1} << 53;

enum class PacketKind { Scores, Standings, Puzzle, Roster };
std::string_view KindName(PacketKind kind);

// A player's totals in one league puzzle on one board; text in code page 437.
struct Score {
  Address Board;
  std::string Player;
  int Puzzle = 0;
  int64_t Points = 0;
  int Words = 0;
  bool operator==(const Score&) const = default;
};

struct RosterBoard {
  Address Board;
  PublicKey Key{};
  std::string Name;
  bool operator==(const RosterBoard&) const = default;
};

struct Packet {
  std::string League;
  Address From, To;
  uint64_t Sequence = 0;
  PacketKind Kind = PacketKind::Scores;
  std::string BoardName;            // scores: the sender's name
  std::vector<Score> Scores;        // scores, standings
  std::vector<RosterBoard> Roster;  // roster
  int PuzzleNumber = 0;             // puzzle
  std::string PuzzleText;           // puzzle: the door's file, bytes as they are
};

// The document, signed, with a line end.
std::string FormatPacket(const Packet& packet, const SigningKey& key);

struct ReadPacket {
  Packet Content;
  std::string SignedText;  // what the signature covers
  Signature Sig{};
};
// Every field checked against its limits; refused with the reason.
formats::Outcome<ReadPacket> ParsePacket(std::string_view bytes);
bool SignedBy(const ReadPacket& packet, const PublicKey& key);

}  // namespace zw::league
