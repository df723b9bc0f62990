// The Load and Save commands: the file on one side, the screen on the other.
#include "maker/load_save.h"

#include <string>

#include "maker/console.h"
#include "maker/message_box.h"
#include "maker/positions.h"
#include "maker/puzzle_file.h"
#include "platform/os/dosfs.h"
#include "platform/os/node_lock.h"
#include "text/lines.h"

namespace zw::maker {
namespace {

// As long as a door node waits for another's save.
constexpr int kDoorLockWaitMs = 5000;

// The lock file a door leaves in its directory, beside the file saved.
std::string DoorLockBeside(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? platform::kNodeLockName : path.substr(0, slash + 1) + platform::kNodeLockName;
}

}  // namespace

bool LoadPuzzle(Maker& maker, std::string_view path) {
  platform::TextFile file;
  if (!file.Open(path)) return false;
  text::FileLines lines(file);
  LoadResult result = ParsePuzzleFile(lines);
  file.Close();
  maker.Puzzle = std::move(result.Puzzle);
  switch (result.Error) {
    case LoadError::kNone: maker.CurrentFileName = std::string(path); return true;
    case LoadError::kColumns:
      ShowMessageBox(maker, 10, position::kMessageBoxRow, "Error loading Puzzle. # of columns is less than 1");
      return false;
    case LoadError::kRows:
      ShowMessageBox(maker, 10, position::kMessageBoxRow, "Error loading Puzzle. # of rows is less than 1");
      return false;
    case LoadError::kLine:
      ShowMessageBox(maker, 20, position::kMessageBoxRow,
                     "Error loading Puzzle (line #" + std::to_string(result.Line) + ")");
      return false;
  }
  return false;
}

void SavePuzzle(Maker& maker) {
  platform::TextScreen& screen = maker.Screen;
  ClearScreen(maker);
  screen.Write("Filename to save as [");
  for (char c : maker.CurrentFileName) screen.WriteGlyph(static_cast<uint8_t>(c));
  screen.Write("]: ");
  std::string name = InputLine(maker);
  if (name.empty()) name = maker.CurrentFileName;
  if (name.empty()) return;
  if (platform::TextFile().Open(name)) {
    screen.WriteLine();
    screen.Write("File already exists! Overwrite? (y/N): ");
    std::string answer = InputLine(maker);
    if (answer.empty() || (answer[0] != 'y' && answer[0] != 'Y')) return;
  }
  const std::string failure = "Error opening \"" + name + "\"!";
  const auto target = platform::ResolveForCreate(name);
  if (!target) {
    ShowMessageBox(maker, 30, position::kMessageBoxRow, failure);
    return;
  }
  screen.WriteLine("Writing puzzle....");
  SaveText text = FormatPuzzleFile(*maker.Puzzle);
  for (const std::string& line : text.Messages) {
    WriteGlyphs(maker, line);
    screen.WriteLine();
  }
  // Into a door's directory only under the door's lock, so no node's merge
  // of its callers' words runs in the middle of it; the file is still
  // exactly what the sysop saved.
  platform::SystemClock systemClock;
  platform::NodeLock lock(maker.Clock ? *maker.Clock : systemClock, DoorLockBeside(*target),
                          platform::NodeLock::Side::Maker);
  platform::NodeLockHold hold(lock, kDoorLockWaitMs);
  if (hold.result() == platform::NodeLock::Result::Busy) {
    ShowMessageBox(maker, 30, position::kMessageBoxRow, "The door is busy: \"" + name + "\" not saved, try again!");
    return;
  }
  if (hold.result() == platform::NodeLock::Result::Failed) {
    ShowMessageBox(maker, 30, position::kMessageBoxRow, "Cannot lock the door's files: \"" + name + "\" not saved!");
    return;
  }
  // Written whole under a temporary name and renamed: a failed write leaves
  // the old file as it was, and the puzzle stays in memory.
  if (!platform::ReplaceFile(name, text.File)) {
    ShowMessageBox(maker, 30, position::kMessageBoxRow, failure);
    return;
  }
  screen.WriteLine("Done!");
  maker.CurrentFileName = name;
  ReadKey(maker);
}

}  // namespace zw::maker
