#include "game/highscores.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "door/console.h"
#include "door/watch.h"
#include "game/colours.h"
#include "game/game.h"
#include "game/line_mode.h"
#include "game/players.h"
#include "game/shared_files.h"
#include "game/title.h"
#include "platform/os/dosfs.h"
#include "text/case.h"
#include "text/number.h"

namespace zw::game {

using door::Door;

namespace {

constexpr const char* kHeading1 = "           Correct Guess Ratio                         Total Points   ";
constexpr const char* kHeading2 = "    Name                       Ratio      Name                       Total   ";
constexpr const char* kUnderline = "    ========================== =======    ========================== ========";
constexpr const char* kPlainTitle = "                              ZARNWORD HIGH SCORES";
constexpr const char* kBoxTitle = "Zarnword High Scores";
constexpr size_t kShown = 10;

struct ScoreEntry {
  std::string Name;
  double Ratio = 0;
  int64_t RatioKey = 0;  // the ratio in ten-thousandths, as written with 4 decimals
  int32_t Points = 0;
};

bool RatioBefore(const ScoreEntry& a, const ScoreEntry& b) {
  return a.RatioKey != b.RatioKey ? a.RatioKey > b.RatioKey : a.Name < b.Name;
}
bool PointsBefore(const ScoreEntry& a, const ScoreEntry& b) {
  return a.Points != b.Points ? a.Points > b.Points : a.Name < b.Name;
}

// Only ten lines of a table are ever shown, so only the best ten are kept:
// an entry that would not be among them, or that equals one already held,
// changes nothing.
class BestTen {
 public:
  explicit BestTen(bool (*before)(const ScoreEntry&, const ScoreEntry&)) : Before_(before) {}
  void Offer(const ScoreEntry& e) {
    auto it = std::lower_bound(Entries_.begin(), Entries_.end(), e, Before_);
    if (it != Entries_.end() && !Before_(e, *it)) return;  // equal in number and name
    if (it - Entries_.begin() >= static_cast<std::ptrdiff_t>(kShown)) return;
    Entries_.insert(it, e);
    if (Entries_.size() > kShown) Entries_.pop_back();
  }
  // False only for an entry that surely ranks below all ten held, so that
  // most records need neither a name nor a printed ratio.
  bool MayTakePoints(int32_t points) const { return Entries_.size() < kShown || points >= Entries_.back().Points; }
  bool MayTakeRatio(double ratio) const {
    // The ratio's key rounds it to ten-thousandths: more than one of those
    // below the tenth is a smaller key, whatever the rounding.
    return Entries_.size() < kShown || (Entries_.back().Ratio - ratio) * 10000 <= 1.5;
  }
  const std::vector<ScoreEntry>& entries() const { return Entries_; }

 private:
  bool (*Before_)(const ScoreEntry&, const ScoreEntry&);
  std::vector<ScoreEntry> Entries_;
};

std::string Fixed(double value, int decimals, int width) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%*.*f", width, decimals, value);
  return buffer;
}

int64_t RatioKey(double ratio) {
  std::string text = Fixed(ratio, 4, 0);
  text.erase(std::remove(text.begin(), text.end(), '.'), text.end());
  return std::strtoll(text.c_str(), nullptr, 10);
}

std::string PadRight(std::string text, size_t length) {
  if (text.size() < length) text.append(length - text.size(), ' ');
  return text;
}

// Reads every record; false when the file cannot be opened.
bool ReadTables(BestTen& byRatio, BestTen& byPoints) {
  platform::RecordFile file;
  if (file.Open(PlayerFileName(), false) != platform::RecordFile::OpenResult::Opened) return false;
  // About 128 KB a read, as cat reads.
  constexpr size_t kBlockRecords = 236;
  std::vector<uint8_t> block(kBlockRecords * kPlayerRecordSize);
  const uint64_t count = file.Size() / kPlayerRecordSize;
  ScoreEntry e;
  for (uint64_t first = 0; first < count; first += kBlockRecords) {
    size_t n = static_cast<size_t>(std::min<uint64_t>(kBlockRecords, count - first));
    if (!file.ReadAt(first * kPlayerRecordSize, block.data(), n * kPlayerRecordSize)) break;
    for (size_t i = 0; i < n; ++i) {
      const uint8_t* bytes = block.data() + i * kPlayerRecordSize;
      const PlayerScore score = DecodePlayerScore(bytes);
      int total = score.CorrectAnswers + score.WrongAnswers;
      if (total == 0) continue;
      const double ratio = static_cast<double>(score.CorrectAnswers) / total * 100;
      const bool byRatioMay = byRatio.MayTakeRatio(ratio), byPointsMay = byPoints.MayTakePoints(score.Points);
      if (!byRatioMay && !byPointsMay) continue;
      e.Name.assign(RecordName(bytes));
      e.Ratio = ratio;
      e.RatioKey = RatioKey(ratio);
      e.Points = score.Points;
      if (byRatioMay) byRatio.Offer(e);
      if (byPointsMay) byPoints.Offer(e);
    }
  }
  return true;
}

std::vector<std::string> TableLines(const BestTen& byRatio, const BestTen& byPoints) {
  std::vector<std::string> lines;
  for (size_t k = 1; k <= kShown; ++k) {
    std::string line = text::PadLeft(static_cast<long long>(k), 2);
    if (k <= byRatio.entries().size()) {
      const ScoreEntry& e = byRatio.entries()[k - 1];
      line = PadRight(line + ") " + e.Name.substr(0, 26), 31) + Fixed(e.Ratio, 2, 6) + "%    ";
    } else {
      line += ") -------------------------- -------    -------------------------- --------";
    }
    if (k <= byPoints.entries().size()) {
      const ScoreEntry& e = byPoints.entries()[k - 1];
      line = PadRight(line + e.Name.substr(0, 26), 69) + text::PadLeft(e.Points, 8);
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

void ListLines(HighScoreState& state, const BestTen& byRatio, const BestTen& byPoints) {
  state.RatioLines.clear();
  state.PointsLines.clear();
  int k = 0;
  for (const ScoreEntry& e : byRatio.entries()) {
    state.RatioLines.push_back(std::to_string(++k) + ": " + e.Name + ", " + Fixed(e.Ratio, 2, 0) + "%");
  }
  k = 0;
  for (const ScoreEntry& e : byPoints.entries()) {
    state.PointsLines.push_back(std::to_string(++k) + ": " + e.Name + ", " + std::to_string(e.Points) +
                                (e.Points == 1 ? " point" : " points"));
  }
}

// The boxed title as DrawTitleBox draws it, in ANSI colour codes.
std::string AnsiTitleBox(const std::string& title) {
  int indent = 40 - (static_cast<int>(title.size()) + 2) / 2;
  std::string blanks(indent < 1 ? 0 : static_cast<size_t>(indent), ' ');
  std::string bar(title.size() + 2, '\xCD');
  return blanks + "\x1b[32m\xC9" + bar + "\xBB\x1b[0;37m\r\n" + blanks + "\x1b[0;32m\xBA \x1b[0;37m" + title +
         "\x1b[0;32m \xBA\x1b[0;37m\r\n" + blanks + "\x1b[0;32m\xC8" + bar + "\xBC\x1b[0;37m\r\n";
}

std::string AnsiFile(const std::vector<std::string>& lines) {
  std::string out = AnsiTitleBox(kBoxTitle);
  out += " \r\n\x1b[1;35m" + std::string(kHeading1) + "\r\n \r\n";
  out += "\x1b[1;36m" + std::string(kHeading2) + "\r\n" + kUnderline + "\r\n";
  out += "\x1b[1;33m";
  for (const std::string& line : lines) out += line + "\r\n";
  out += "\x1b[0;37;40m\r\n";
  return out;
}

std::string PlainFile(const std::vector<std::string>& lines) {
  std::string out = std::string(kPlainTitle) + "\r\n \r\n" + kHeading1 + "\r\n \r\n";
  out += std::string(kHeading2) + "\r\n" + kUnderline + "\r\n";
  for (const std::string& line : lines) out += line + "\r\n";
  return out;
}

}  // namespace

namespace {

// The tables read last still show the record file: nothing was written to
// it since, and the look then was not in the same second as a change.
bool TablesCurrent(const HighScoreState& state) {
  return state.Known && platform::StampOf(PlayerFileName()) == state.Records &&
         (!state.Records || state.Records->Settled);
}

// The record file is read again only when it has changed since: a flood of
// views costs a look at it each.
void RefreshTables(HighScoreState& state) {
  if (TablesCurrent(state)) return;
  std::optional<platform::FileStamp> stamp = platform::StampOf(PlayerFileName());
  BestTen byRatio(RatioBefore), byPoints(PointsBefore);
  state.Known = true;
  // Taken before the read: a change made while it reads shows at the next view.
  state.Records = stamp;
  state.Read = ReadTables(byRatio, byPoints);
  state.Lines = TableLines(byRatio, byPoints);
  ListLines(state, byRatio, byPoints);
  state.Written = false;
}

// Files that already hold the tables (written by this node or another) are
// left as they are.
bool WriteDisplayFiles(const std::vector<std::string>& lines) {
  const std::string ansi = AnsiFile(lines), plain = PlainFile(lines);
  if (platform::ReadFileBytes("Zarnhigh.ans", ansi.size() + 1) == ansi &&
      platform::ReadFileBytes("ZarnHigh.asc", plain.size() + 1) == plain) {
    return true;
  }
  return platform::ReplaceFile("Zarnhigh.ans", ansi) && platform::ReplaceFile("ZarnHigh.asc", plain);
}

}  // namespace

namespace {

// The two tables one after the other: side by side, the halves of a line
// belong to different callers, which a listener cannot tell.
void SayTables(Game& game, const HighScoreState& state) {
  Door& d = game.Door;
  door::ClearScreen(d);
  Say(game, "High scores");
  if (!state.Read) {
    Say(game, "The player records cannot be read.");
    return;  // as the full screen, which waits for no key then
  }
  Say(game, "Best share of correct answers:");
  for (const std::string& line : state.RatioLines) Say(game, line);
  if (state.RatioLines.empty()) Say(game, "Nobody has answered yet.");
  Say(game, "Most points:");
  for (const std::string& line : state.PointsLines) Say(game, line);
  if (state.PointsLines.empty()) Say(game, "Nobody has answered yet.");
  door::PrintText(d, "Hit a key to continue");
  door::WaitKey(d);
}

}  // namespace

void ShowHighScores(Game& game) {
  Door& d = game.Door;
  door::ReportActivity(d, "viewing the high scores");
  HighScoreState& state = game.HighScores;
  bool written = true;
  platform::NodeLock::Result lock = platform::NodeLock::Result::Held;
  if (!TablesCurrent(state) || (state.Read && !state.Written)) {
    // Under the lock, so the files show the records as they are now and no
    // two nodes' tables interleave; without it the screen shows them all the same.
    platform::NodeLockHold hold(game.FilesLock, kLockWaitMs);
    lock = hold.result();
    RefreshTables(state);
    // Without the records the old display files are kept as they are.
    if (state.Read && !state.Written && hold.held()) written = state.Written = WriteDisplayFiles(state.Lines);
  }
  const bool read = state.Read;
  const std::vector<std::string>& lines = state.Lines;
  if (lock != platform::NodeLock::Result::Held) {
    TellNothingSaved(game, lock);
  } else if (!written) {
    door::ClearScreen(d);
    door::PrintLine(d, "Error: Unable to open high score files. Hit a key to continue.");
    door::WaitKey(d);
  }
  if (InLines(game)) {
    SayTables(game, state);
    return;
  }
  door::ClearScreen(d);
  DrawTitleBox(game, "High scores", colour::kScoresBoxText, colour::kScoresBoxFrame);
  door::PrintLine(d, " ");
  door::SetColour(d, colour::kScoresHeading);
  door::PrintLine(d, kHeading1);
  door::PrintLine(d, " ");
  door::SetColour(d, colour::kScoresColumns);
  door::PrintLine(d, kHeading2);
  door::PrintLine(d, kUnderline);
  door::SetColour(d, colour::kScoresTable);
  if (!read) return;
  for (const std::string& line : lines) door::PrintLine(d, line);
  door::PrintLine(d, " ");
  door::SetColour(d, colour::kScoresKeyPrompt);
  door::PrintText(d, "Hit a key to continue");
  door::WaitKey(d);
}

}  // namespace zw::game
