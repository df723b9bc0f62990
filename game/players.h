// The player record file: one 555-byte record per caller who ever entered
// the door, little-endian, shared by every node.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace zw::game {

struct Game;

inline constexpr size_t kPlayerRecordSize = 555;
inline constexpr size_t kPlayerNameLength = 36;

struct PlayerRecord {
  std::string name;  // at most 36
  uint16_t year = 0, month = 0, day = 0, dayOfWeek = 0;
  int16_t guessesLeft = 0;
  uint16_t correctAnswers = 0;
  uint16_t wrongAnswers = 0;
  int32_t points = 0;
};

using PlayerBytes = std::array<uint8_t, kPlayerRecordSize>;

// The reserved bytes are written as zeros.
PlayerBytes EncodePlayerRecord(const PlayerRecord& record);
PlayerRecord DecodePlayerRecord(const uint8_t* bytes);
// The record's name without decoding the rest (a length above 36 reads as 36).
std::string_view RecordName(const uint8_t* bytes);

// The file's name: "Zarnword" + ".Usr".
std::string PlayerFileName();

struct PlayerFileState {
  // False when the file could not be used at start-up: this call's results
  // are then never written over anybody's record.
  bool usable = false;

  void Reset() { *this = PlayerFileState{}; }
};

// Finds or appends the caller's record and gives a new day's guesses; once,
// at start-up.
void OpenPlayerRecord(Game& game);
// Writes CurrentPlayer over the caller's record.
void StorePlayerRecord(Game& game);

}  // namespace zw::game
