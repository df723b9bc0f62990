// The sysop's commands of zarnasst, run from a shell without the maker's
// screen: crossword files of other programs into a door directory, a
// puzzle out to .puz, ipuz or the door's text, and a puzzle laid out from a
// word list (maker/build.h).
//
//   zarnasst import [--key NNNN] [--to DOOR-DIRECTORY] FILE...
//   zarnasst export FILE --to OUT.puz|OUT.ipuz|OUT.txt
//   zarnasst build WORDS-FILE [options]
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/os/clock.h"
#include "platform/os/dosfs.h"

namespace zw::maker {

// What a command prints for the sysop, and how it ends: 0 done, 1 a file
// refused or not written, 2 a command line it cannot follow.
struct CommandOutput {
  using LineSink = std::function<void(std::string_view)>;
  std::string Out, Err;
  int Code = 0;
  LineSink Sink;  // gets each line of out as it is known, so a long import shows its progress
  void Print(const std::string& text) {
    Out += text;
    if (Sink) Sink(text);
  }
};

// Whether the arguments name a command rather than a puzzle file to load.
// One argument has always been a file to load, so a lone "import" is the
// command (its usage) only when no file of that name exists.
bool IsSysopCommand(const std::vector<std::string>& args);
CommandOutput RunSysopCommand(const std::vector<std::string>& args, const CommandOutput::LineSink& sink = {});

// Writes new puzzle files into a door directory, each under the first free
// name (ZWPUZZLE.001 to .999, then three characters with a digit among
// them, never an upload's three letters), free meaning neither it nor the
// solved name SVPUZZLE with the same extension exists; never replaces a
// file. Each naming holds the door's lock where a door has left its lock
// file, as the maker's save does.
class PuzzleStore {
 public:
  PuzzleStore(platform::Clock& clock, std::string directory);
  PuzzleStore(const PuzzleStore&) = delete;
  PuzzleStore& operator=(const PuzzleStore&) = delete;
  struct Stored {
    std::string Name;  // empty when not stored
    std::string Why;   // then why not
  };
  Stored Store(std::string_view contents);
  // Several at once, which costs the disk one commit instead of one each;
  // what is stored is on the disk, name and all, when it returns.
  std::vector<Stored> StoreAll(const std::vector<std::string>& contents);

 private:
  void ReadTakenNames();
  Stored Place(platform::NewFileBatch& batch, size_t index);
  platform::Clock& Clock_;
  std::string Directory_;
  std::vector<std::string> Taken_;  // upper-case extensions, sorted
  size_t Next_ = 0;                 // where the search for a free name goes on
  bool Busy_ = false;               // a node kept the lock too long: no more waits
};

}  // namespace zw::maker
