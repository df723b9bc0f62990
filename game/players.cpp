#include "game/players.h"

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <vector>

#include "door/console.h"
#include "game/colours.h"
#include "game/game.h"
#include "game/shared_files.h"
#include "platform/os/dosfs.h"

namespace zw::game {
namespace {

void Put16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
void Put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Get32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

// Names longer than the record holds are compared by the part that is stored,
// so such a caller finds his record again.
std::string StoredName(const std::string& callerName) { return callerName.substr(0, kPlayerNameLength); }

// Records read per positioned read while searching: about 64 KB.
constexpr size_t kBlockRecords = 118;

// The offset of the first record named name, or -1; the record goes to
// `bytes` from the block the search read it in.
int64_t FindRecord(platform::RecordFile& file, std::string_view name, PlayerBytes& bytes) {
  uint64_t count = file.Size() / kPlayerRecordSize;
  std::vector<uint8_t> block(kBlockRecords * kPlayerRecordSize);
  for (uint64_t first = 0; first < count; first += kBlockRecords) {
    size_t n = static_cast<size_t>(std::min<uint64_t>(kBlockRecords, count - first));
    if (!file.ReadAt(first * kPlayerRecordSize, block.data(), n * kPlayerRecordSize)) return -1;
    for (size_t i = 0; i < n; ++i) {
      const uint8_t* record = block.data() + i * kPlayerRecordSize;
      if (RecordName(record) == name) {
        std::copy(record, record + kPlayerRecordSize, bytes.begin());
        return static_cast<int64_t>((first + i) * kPlayerRecordSize);
      }
    }
  }
  return -1;
}

// The caller's record, only read: none without the file or the record.
std::optional<PlayerRecord> ReadRecordOf(const std::string& callerName) {
  platform::RecordFile file;
  if (file.Open(PlayerFileName(), false) != platform::RecordFile::OpenResult::Opened) return std::nullopt;
  PlayerBytes bytes;
  if (FindRecord(file, StoredName(callerName), bytes) < 0) return std::nullopt;
  return DecodePlayerRecord(bytes.data());
}

void SetToday(PlayerRecord& record, const platform::DateTime& now) {
  record.Year = static_cast<uint16_t>(now.Year);
  record.Month = static_cast<uint16_t>(now.Month);
  record.Day = static_cast<uint16_t>(now.Day);
  record.DayOfWeek = static_cast<uint16_t>(now.DayOfWeek);
}

PlayerRecord NewRecord(const Game& game, const platform::DateTime& now) {
  PlayerRecord r;
  r.Name = StoredName(game.CallerName);
  r.GuessesLeft = game.Settings.GuessLimit;
  SetToday(r, now);
  return r;
}

// A file that ends inside a record (an append cut by a crash or a full
// disk) is first filled up to a whole record, before any search, so every
// search finds it and a new record starts where searches look for one. A
// record cut after the caller's own name is his, completed with what his
// new record holds, so he keeps one record and a day's guesses; any other
// is filled with zeros.
bool CompleteCutRecord(platform::RecordFile& file, const PlayerBytes& fresh) {
  uint64_t size = file.Size();
  size_t stray = static_cast<size_t>(size % kPlayerRecordSize);
  if (stray == 0) return true;
  PlayerBytes cut{};
  if (!file.ReadAt(size - stray, cut.data(), stray)) return false;
  const size_t named = 1 + fresh[0];
  const bool his = stray >= named &&
                   std::equal(cut.begin(), cut.begin() + static_cast<ptrdiff_t>(named), fresh.begin());
  PlayerBytes rest{};
  if (his) rest = fresh;
  return file.WriteAt(size, rest.data() + stray, kPlayerRecordSize - stray);
}

void CannotSave(Game& game, std::string_view why) {
  door::Door& d = game.Door;
  door::SetColour(d, colour::kPlayerFileError);
  door::PrintLine(d, std::string(why) + ": nothing will be saved this call. Hit a key.");
  door::SetColour(d, colour::kPlainText);
  door::WaitKey(d);
}

enum class Opened { Usable, CannotOpen, Busy, NoLock };

// Finds or appends the caller's record under the node lock, so a new caller
// starting on several nodes at once gets one record.
Opened FindOrAppend(Game& game) {
  platform::NodeLockHold hold(game.FilesLock, kLockWaitMs);
  if (!hold.held()) return hold.result() == platform::NodeLock::Result::Busy ? Opened::Busy : Opened::NoLock;
  const platform::DateTime now = game.Door.Machine.Clock.Now();
  const std::string name = StoredName(game.CallerName);
  platform::RecordFile file;
  auto opened = file.Open(PlayerFileName(), true);
  const PlayerBytes fresh = EncodePlayerRecord(NewRecord(game, now));
  if (opened == platform::RecordFile::OpenResult::Opened) {
    if (!CompleteCutRecord(file, fresh)) return Opened::CannotOpen;
    PlayerBytes bytes;
    int64_t offset = FindRecord(file, name, bytes);
    if (offset >= 0) {
      PlayerRecord& r = game.CurrentPlayer;
      r = DecodePlayerRecord(bytes.data());
      if (r.Year != now.Year || r.Month != now.Month || r.Day != now.Day) r.GuessesLeft = game.Settings.GuessLimit;
      SetToday(r, now);
      bytes = EncodePlayerRecord(r);
      return file.WriteAt(static_cast<uint64_t>(offset), bytes.data(), bytes.size()) ? Opened::Usable
                                                                                     : Opened::CannotOpen;
    }
  }
  game.CurrentPlayer = NewRecord(game, now);
  // A file that is there but cannot be opened is never replaced or cut.
  if (opened == platform::RecordFile::OpenResult::Failed) return Opened::CannotOpen;
  if (opened == platform::RecordFile::OpenResult::Missing && !file.OpenOrCreate(PlayerFileName())) {
    return Opened::CannotOpen;
  }
  if (!file.Append(fresh.data(), fresh.size())) return Opened::CannotOpen;
  return Opened::Usable;
}

// Wrapping as the 16- and 32-bit fields do.
template <typename T>
T AddChange(T onDisk, T now, T before) {
  using U = std::make_unsigned_t<T>;
  return static_cast<T>(static_cast<U>(static_cast<U>(onDisk) + static_cast<U>(now) - static_cast<U>(before)));
}

// The record on disk with this call's changes since before added.
PlayerRecord ApplyChanges(const PlayerRecord& onDisk, const PlayerRecord& before, const PlayerRecord& now) {
  PlayerRecord r = onDisk;
  r.GuessesLeft = AddChange(onDisk.GuessesLeft, now.GuessesLeft, before.GuessesLeft);
  r.CorrectAnswers = AddChange(onDisk.CorrectAnswers, now.CorrectAnswers, before.CorrectAnswers);
  r.WrongAnswers = AddChange(onDisk.WrongAnswers, now.WrongAnswers, before.WrongAnswers);
  r.Points = AddChange(onDisk.Points, now.Points, before.Points);
  // The uploads this call counted, on top of what another node counted that day.
  const bool uploaded = now.UploadYear != before.UploadYear || now.UploadMonth != before.UploadMonth ||
                        now.UploadDay != before.UploadDay || now.UploadsThatDay != before.UploadsThatDay;
  if (uploaded) {
    platform::DateTime day;
    day.Year = now.UploadYear;
    day.Month = now.UploadMonth;
    day.Day = now.UploadDay;
    int count = UploadsOn(onDisk, day) + UploadsOn(now, day) - UploadsOn(before, day);
    r.UploadYear = now.UploadYear;
    r.UploadMonth = now.UploadMonth;
    r.UploadDay = now.UploadDay;
    r.UploadsThatDay = static_cast<uint16_t>(std::clamp(count, 0, 65535));
  }
  // The choice made last, on whichever node.
  if (now.ScreenMode != before.ScreenMode) r.ScreenMode = now.ScreenMode;
  return r;
}

}  // namespace

std::string PlayerFileName() { return std::string(kGameBaseName) + ".Usr"; }

PlayerBytes EncodePlayerRecord(const PlayerRecord& r) {
  PlayerBytes b{};
  size_t length = std::min(r.Name.size(), kPlayerNameLength);
  b[0] = static_cast<uint8_t>(length);
  std::memcpy(b.data() + 1, r.Name.data(), length);
  Put16(&b[37], r.Year);
  Put16(&b[39], r.Month);
  Put16(&b[41], r.Day);
  Put16(&b[43], r.DayOfWeek);
  Put16(&b[45], static_cast<uint16_t>(r.GuessesLeft));
  Put16(&b[47], r.CorrectAnswers);
  Put16(&b[49], r.WrongAnswers);
  Put32(&b[51], static_cast<uint32_t>(r.Points));
  Put16(&b[55], r.UploadYear);
  Put16(&b[57], r.UploadMonth);
  Put16(&b[59], r.UploadDay);
  Put16(&b[61], r.UploadsThatDay);
  b[63] = r.ScreenMode;
  return b;
}

std::string_view RecordName(const uint8_t* bytes) {
  size_t length = std::min<size_t>(bytes[0], kPlayerNameLength);
  return std::string_view(reinterpret_cast<const char*>(bytes + 1), length);
}

PlayerScore DecodePlayerScore(const uint8_t* b) {
  return PlayerScore{Get16(b + 47), Get16(b + 49), static_cast<int32_t>(Get32(b + 51))};
}

PlayerRecord DecodePlayerRecord(const uint8_t* b) {
  PlayerRecord r;
  r.Name = std::string(RecordName(b));
  r.Year = Get16(b + 37);
  r.Month = Get16(b + 39);
  r.Day = Get16(b + 41);
  r.DayOfWeek = Get16(b + 43);
  r.GuessesLeft = static_cast<int16_t>(Get16(b + 45));
  r.CorrectAnswers = Get16(b + 47);
  r.WrongAnswers = Get16(b + 49);
  r.Points = static_cast<int32_t>(Get32(b + 51));
  r.UploadYear = Get16(b + 55);
  r.UploadMonth = Get16(b + 57);
  r.UploadDay = Get16(b + 59);
  r.UploadsThatDay = Get16(b + 61);
  r.ScreenMode = b[63];
  return r;
}

void OpenPlayerRecord(Game& game) {
  game.PlayerFile.Reset();
  const Opened opened = FindOrAppend(game);
  game.PlayerFile.Usable = opened == Opened::Usable;
  if (opened == Opened::Busy || opened == Opened::NoLock) {
    // The caller still plays, from a new record that is never written.
    game.CurrentPlayer = NewRecord(game, game.Door.Machine.Clock.Now());
  }
  game.PlayerFile.Stored = game.CurrentPlayer;
  if (opened == Opened::Usable) return;
  CannotSave(game, opened == Opened::CannotOpen ? "Unable to open the player file"
                   : opened == Opened::Busy     ? "The files are busy on another node"
                                                : "Unable to lock the door's files");
}

StoreResult MergePlayerRecord(Game& game) {
  if (!game.PlayerFile.Usable) return StoreResult::NotUsable;
  platform::NodeLockHold hold(game.FilesLock, kLockWaitMs);
  if (!hold.held()) return hold.result() == platform::NodeLock::Result::Busy ? StoreResult::Busy : StoreResult::NoLock;
  platform::RecordFile file;
  if (file.Open(PlayerFileName(), true) != platform::RecordFile::OpenResult::Opened) return StoreResult::Failed;
  PlayerBytes bytes;
  int64_t offset = FindRecord(file, StoredName(game.CallerName), bytes);
  if (offset < 0) return StoreResult::Failed;
  // What this call changed, on top of what other nodes stored meanwhile.
  const PlayerRecord merged = ApplyChanges(DecodePlayerRecord(bytes.data()), game.PlayerFile.Stored,
                                           game.CurrentPlayer);
  bytes = EncodePlayerRecord(merged);
  if (!file.WriteAt(static_cast<uint64_t>(offset), bytes.data(), bytes.size())) return StoreResult::Failed;
  game.CurrentPlayer = game.PlayerFile.Stored = merged;
  return StoreResult::Stored;
}

std::optional<PlayerRecord> ReadStoredRecord(Game& game) {
  if (!game.PlayerFile.Usable) return std::nullopt;
  return ReadRecordOf(game.CallerName);
}

void StorePlayerRecord(Game& game) {
  const StoreResult result = MergePlayerRecord(game);
  if (result == StoreResult::Busy) TellNothingSaved(game, platform::NodeLock::Result::Busy);
  if (result == StoreResult::NoLock) TellNothingSaved(game, platform::NodeLock::Result::Failed);
}

uint8_t StoredScreenMode(std::string_view callerName) {
  // Only read: a record being written is one positioned write, and the mode one byte of it.
  std::optional<PlayerRecord> record = ReadRecordOf(std::string(callerName));
  return record ? record->ScreenMode : kFullScreen;
}

int UploadsOn(const PlayerRecord& r, const platform::DateTime& day) {
  bool same = r.UploadYear == day.Year && r.UploadMonth == day.Month && r.UploadDay == day.Day;
  return same ? r.UploadsThatDay : 0;
}

void CountUpload(PlayerRecord& r, const platform::DateTime& day) {
  int count = UploadsOn(r, day);
  r.UploadYear = static_cast<uint16_t>(day.Year);
  r.UploadMonth = static_cast<uint16_t>(day.Month);
  r.UploadDay = static_cast<uint16_t>(day.Day);
  r.UploadsThatDay = static_cast<uint16_t>(std::min(count + 1, 65535));
}

}  // namespace zw::game
