// The player record file: one 555-byte record per caller who ever entered
// the door, little-endian, shared by every node.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/os/clock.h"

namespace zw::game {

struct Game;

inline constexpr size_t kPlayerRecordSize = 555;
inline constexpr size_t kPlayerNameLength = 36;

struct PlayerRecord {
  std::string Name;  // at most 36
  uint16_t Year = 0, Month = 0, Day = 0, DayOfWeek = 0;
  int16_t GuessesLeft = 0;
  uint16_t CorrectAnswers = 0;
  uint16_t WrongAnswers = 0;
  int32_t Points = 0;
  // In the first reserved bytes (55-62): the day of the caller's last upload
  // and how many he stored that day, counted only under a daily limit
  // (UPLOADSPERDAY). All zero for a caller who never uploaded under one, so
  // such a record stays as the game always wrote it.
  uint16_t UploadYear = 0, UploadMonth = 0, UploadDay = 0;
  uint16_t UploadsThatDay = 0;
  // Byte 63: how the caller plays (LINEMODE), kFullScreen in every record
  // from before, so those read as ever.
  uint8_t ScreenMode = 0;
};

inline constexpr uint8_t kFullScreen = 0, kLineMode = 1, kNarrowLineMode = 2;
// Line mode in either width; another value is taken for the full screen.
inline bool PlaysInLines(uint8_t screenMode) { return screenMode == kLineMode || screenMode == kNarrowLineMode; }

using PlayerBytes = std::array<uint8_t, kPlayerRecordSize>;

// The reserved bytes after the screen mode are written as zeros.
PlayerBytes EncodePlayerRecord(const PlayerRecord& record);
PlayerRecord DecodePlayerRecord(const uint8_t* bytes);
// The record's name without decoding the rest (a length above 36 reads as 36).
std::string_view RecordName(const uint8_t* bytes);
// The answers and points alone, for a pass over every record.
struct PlayerScore {
  uint16_t CorrectAnswers = 0, WrongAnswers = 0;
  int32_t Points = 0;
};
PlayerScore DecodePlayerScore(const uint8_t* bytes);

// The file's name: "Zarnword" + ".Usr".
std::string PlayerFileName();

struct PlayerFileState {
  // False when the file could not be used at start-up: this call's results
  // are then never written over anybody's record.
  bool Usable = false;
  // CurrentPlayer as last read from the file or written to it: a store adds
  // what changed since.
  PlayerRecord Stored;

  void Reset() { *this = PlayerFileState{}; }
};

// Finds or appends the caller's record and gives a new day's guesses; once,
// at start-up, under the node lock, so a new caller starting on several
// nodes at once gets one record.
void OpenPlayerRecord(Game& game);
// Adds this call's changes to the caller's record; says so when the node
// lock could not be had.
void StorePlayerRecord(Game& game);
// The caller's record as it is on disk now, or nothing when it cannot be
// read; taken under the node lock, it stays so until the lock is let go.
std::optional<PlayerRecord> ReadStoredRecord(Game& game);
// The screen mode of the caller's record, read before the record is opened
// (the door asks at start-up): kFullScreen without one.
uint8_t StoredScreenMode(std::string_view callerName);
// The uploads the record counts for this day.
int UploadsOn(const PlayerRecord& record, const platform::DateTime& day);
// Counts one more upload on that day.
void CountUpload(PlayerRecord& record, const platform::DateTime& day);

enum class StoreResult { Stored, NotUsable, Busy, NoLock, Failed };
// StorePlayerRecord without the screen: under the node lock, adds the points,
// answers and guesses used since the last store to the caller's record as
// it is on disk now, so a caller on two nodes keeps what he won on both.
StoreResult MergePlayerRecord(Game& game);

}  // namespace zw::game
