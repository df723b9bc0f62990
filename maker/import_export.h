// The sysop's commands of zarnasst, run from a shell without the maker's
// screen: crossword files of other programs into a door directory, and a
// puzzle out to .puz, ipuz or the door's text.
//
//   zarnasst import [--key NNNN] [--to DOOR-DIRECTORY] FILE...
//   zarnasst export FILE --to OUT.puz|OUT.ipuz|OUT.txt
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zw::maker {

// What a command prints for the sysop, and how it ends: 0 done, 1 a file
// refused or not written, 2 a command line it cannot follow.
struct CommandOutput {
  std::string out, err;
  int code = 0;
};

// Whether the arguments name a command rather than a puzzle file to load.
// One argument has always been a file to load, so a lone "import" is the
// command (its usage) only when no file of that name exists.
bool IsSysopCommand(const std::vector<std::string>& args);
CommandOutput RunSysopCommand(const std::vector<std::string>& args);

// Writes a new puzzle file into the door directory under the first free
// name (ZWPUZZLE.001 to .999, then three characters with a digit among
// them, never an upload's three letters), free meaning neither it nor the
// solved name SVPUZZLE with the same extension exists; never replaces a
// file. The name taken, or nothing when none is free or the directory
// cannot be written.
class PuzzleStore {
 public:
  explicit PuzzleStore(std::string directory);
  std::optional<std::string> Store(std::string_view contents);

 private:
  std::string directory_;
  std::vector<std::string> taken_;  // upper-case extensions, sorted
  size_t next_ = 0;                 // where the search for a free name goes on
};

}  // namespace zw::maker
