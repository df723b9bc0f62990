/*
 * Carries out the sysop's import and export commands and gives new puzzle files their names in the
 * door directory. An import reads each file into a puzzle, resets it for callers, formats it as
 * door text and hands groups of these texts to the store. The store stages them on disk, takes the
 * node lock and then places each under the next free extension. Export runs the other way, from
 * one file through the same reader to a new file whose format follows its name. Refusals and
 * warnings go as text to the command output, which also holds the exit code.
 */
#include "maker/import_export.h"

#include <algorithm>

#include "formats/door_puzzle.h"
#include "formats/formats.h"
#include "maker/build.h"
#include "maker/command_line.h"
#include "platform/os/directory.h"
#include "platform/os/dosfs.h"
#include "platform/os/node_lock.h"
#include "puzzle/codec.h"
#include "text/case.h"
#include "text/cp437.h"

namespace zw::maker {
namespace {

constexpr std::string_view kUsage =
    "Usage:\n"
    "  zarnasst [puzzle-file]\n"
    "  zarnasst import [--key NNNN] [--to DOOR-DIRECTORY] FILE...\n"
    "  zarnasst export FILE --to OUT.puz|OUT.ipuz|OUT.txt\n"
    "  zarnasst build WORDS-FILE [--size WxH] [--seed N] [--tries N | --time MS] [--title T] [--to DIR]\n";

constexpr std::string_view kImportHelp =
    "Usage: zarnasst import [--key NNNN] [--to DOOR-DIRECTORY] FILE...\n"
    "Stores each crossword file (Across Lite .puz or text, ipuz, JPZ, or a door\n"
    "puzzle; told apart by their contents) in the door directory as a new\n"
    "ZWPUZZLE.nnn with every word unsolved. No file is ever replaced.\n"
    "  --key NNNN  the four-digit key of a scrambled .puz\n"
    "  --to DIR    the door directory (the current directory by default)\n"
    "One line per file: the new name, format, title, size and word count, or why\n"
    "it was refused; warnings on lines of their own. Exit code 1 when any file\n"
    "was refused.\n";

constexpr std::string_view kExportHelp =
    "Usage: zarnasst export FILE --to OUT.puz|OUT.ipuz|OUT.txt\n"
    "Writes the puzzle in FILE (a door puzzle, or any file import reads) as\n"
    "Across Lite .puz, ipuz or the door's own text, chosen by the extension of\n"
    "OUT. An existing OUT is never replaced. Exit code 1 when it is not written.\n";

// As long as a door node waits for another's save.
constexpr int kDoorLockWaitMs = 5000;

// Extensions an import takes, in order: 001 to 999, then three characters
// with a digit among them; an upload's name is three letters, so the two
// never compete for a name.
const std::vector<std::string>& Extensions() {
  // Built once, at the first call: 999 numbers and 28080 mixed extensions, 29079 in all. The order
  // matters, since the store walks the list from the front.
  static const std::vector<std::string> all = [] {
    std::vector<std::string> out;
    for (int n = 1; n <= 999; ++n) {
      std::string number = std::to_string(n);
      // Padded with zeros to three characters: 7 becomes "007", 42 becomes "042".
      out.push_back(std::string(3 - number.size(), '0') + number);
    }
    const std::string_view symbols = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    for (char a : symbols) {
      for (char b : symbols) {
        for (char c : symbols) {
          // In ASCII the digits come before the capitals, so the comparison counts digits. "1A2"
          // has two and is taken; "ABC" has none and "123" three, and both are passed over. "000"
          // is therefore in neither part of the list.
          int digits = (a <= '9') + (b <= '9') + (c <= '9');
          if (digits > 0 && digits < 3) out.push_back({a, b, c});
        }
      }
    }
    return out;
  }();
  return all;
}

// Text of a puzzle, in code page 437, for the sysop's terminal.
std::string Shown(std::string_view cp437) {
  std::string out;
  // The cast keeps bytes from 0x80 up positive where char is signed; 0x82 would otherwise arrive
  // as -126.
  for (char c : cp437) out += text::Cp437Utf8(static_cast<uint8_t>(c));
  return out;
}

// Columns come before rows, and the words of both directions are added up, as in "Pets", 8 by 6, 3
// words.
std::string Summary(const puzzle::Puzzle& p) {
  return "\"" + Shown(p.Title) + "\", " + std::to_string(p.Columns) + " by " + std::to_string(p.Rows) + ", " +
         std::to_string(p.Across.count() + p.Down.count()) + " words";
}

// A file no reader takes says which were tried, in the sysop's words rather
// than the caller's "Error loading Puzzle".
std::string Refusal(std::string_view bytes, const std::string& why) {
  // Door is also the answer for bytes that fit no other format, so it alone gets the long text. A
  // file known as another format keeps its own reader's reason, and so does a door file for which
  // no closer reason is found.
  if (formats::DetectFormat(bytes) != formats::Format::Door) return why;
  std::string line = formats::WhyNoDoorPuzzle(bytes);
  return "no crossword format fits: it is no Across Lite .puz, Across Lite text, ipuz or JPZ file, nor a door "
         "puzzle (" +
         (line.empty() ? why : line) + ")";
}

void AddWarnings(CommandOutput& out, const std::string& file, const std::vector<std::string>& warnings) {
  for (const std::string& w : warnings) out.Print(file + ": warning: " + w + "\n");
}

// Mistakes in the arguments end the command before any file is read. After that each file stands
// for itself: a refused one sets the exit code and the rest go on.
void Import(const std::vector<std::string>& args, CommandOutput& out) {
  CommandLine line = ParseCommandLine(args, {"--key", "--to"});
  if (!line.Error.empty()) return UsageError(out, "import", line.Error, kImportHelp);
  if (line.Help) return out.Print(std::string(kImportHelp));
  if (line.Files.empty()) return UsageError(out, "import", "no file to import", kImportHelp);
  formats::ImportOptions options;
  if (std::optional<std::string> key = line.Option("--key")) {
    // Checked as text, so leading zeros count: "0042" is a key, "42" is not.
    if (key->size() != 4 || key->find_first_not_of("0123456789") != std::string::npos) {
      return UsageError(out, "import", "--key takes the four digits of a scrambled puzzle", kImportHelp);
    }
    options.Key = *key;
  }
  std::string directory = line.Option("--to").value_or(platform::CurrentDirectory().value_or("."));
  if (!platform::IsDirectory(directory)) {
    return UsageError(out, "import", "no door directory " + directory, kImportHelp);
  }

  platform::SystemClock clock;
  // One store for the whole run, so its place in the extension list and its busy mark carry over
  // from group to group.
  PuzzleStore store(clock, directory);
  // Files are stored a group at a time, which costs the disk one commit per
  // group instead of one per file; each group's lines follow in order.
  struct Result {
    std::string File;
    std::string Refused;  // the lines of a file not to be stored
    std::string Contents, Summary;
    std::vector<std::string> Warnings;
  };
  std::vector<Result> group;
  // Stores the accepted files of the group, then prints the lines for all of them in the order of
  // the command line. The stored results hold accepted files alone, so next moves on for those:
  // with the second of three refused, the third takes stored[1].
  auto storeGroup = [&] {
    std::vector<std::string> contents;
    for (Result& r : group) {
      if (r.Refused.empty()) contents.push_back(std::move(r.Contents));
    }
    std::vector<PuzzleStore::Stored> stored = store.StoreAll(contents);
    size_t next = 0;
    for (const Result& r : group) {
      if (!r.Refused.empty()) {
        out.Print(r.Refused);
        continue;
      }
      const PuzzleStore::Stored& s = stored[next++];
      // An empty name marks a file that was not stored; Why then has the reason.
      if (s.Name.empty()) {
        out.Print(r.File + ": not stored: " + s.Why + "\n");
        out.Code = kRefused;
        continue;
      }
      out.Print(r.File + ": " + s.Name + ", " + r.Summary + "\n");
      AddWarnings(out, r.File, r.Warnings);
    }
    group.clear();
  };
  constexpr size_t kGroup = 64;
  for (const std::string& file : line.Files) {
    // The reference is good until the vector grows or is cleared. Both happen after its last use:
    // storeGroup runs at the end of the round and the next element comes with the next file.
    Result& r = group.emplace_back();
    r.File = file;
    std::string why;
    std::optional<std::string> bytes = ReadInput(file, why);
    if (!bytes) {
      r.Refused = file + ": refused: " + why + "\n";
      out.Code = kRefused;
    } else {
      formats::Outcome<puzzle::Puzzle> read = formats::Import(*bytes, options);
      std::string_view format = formats::FormatName(formats::DetectFormat(*bytes));
      if (!read.ok()) {
        r.Refused = file + ": refused: " + Refusal(*bytes, read.Refusal) + "\n";
        // Warnings of a refused file join its refusal text, because storeGroup prints nothing else
        // for such a file.
        for (const std::string& w : read.Warnings) r.Refused += file + ": warning: " + w + "\n";
        out.Code = kRefused;
      } else {
        // Has to come before the puzzle is formatted, or the stored text would keep the state it
        // was read with.
        puzzle::MakeFreshForCallers(read.Value);
        r.Contents = puzzle::FormatPuzzle(read.Value);
        r.Summary = std::string(format) + ", " + Summary(read.Value);
        r.Warnings = std::move(read.Warnings);
      }
    }
    if (group.size() == kGroup) storeGroup();
  }
  // Stores what is left: of 130 files, the last 2. After exactly 64 the group is empty, and
  // StoreAll returns before it takes the lock.
  storeGroup();
}

std::optional<formats::Format> FormatOfName(const std::string& name) {
  // Without a "/" find_last_of gives npos, and npos + 1 is 0, so the whole name is kept.
  std::string upper = text::UpperCase(name.substr(name.find_last_of('/') + 1));
  auto endsWith = [&upper](std::string_view tail) {
    // The name has to be longer than the ending, so a bare ".puz" is refused. The point is part of
    // the ending, which keeps "OUT.IPUZ" from passing as ".PUZ".
    return upper.size() > tail.size() && upper.compare(upper.size() - tail.size(), tail.size(), tail) == 0;
  };
  if (endsWith(".PUZ")) return formats::Format::Puz;
  if (endsWith(".IPUZ")) return formats::Format::Ipuz;
  if (endsWith(".TXT")) return formats::Format::Door;
  return std::nullopt;
}

void Export(const std::vector<std::string>& args, CommandOutput& out) {
  CommandLine line = ParseCommandLine(args, {"--to"});
  if (!line.Error.empty()) return UsageError(out, "export", line.Error, kExportHelp);
  if (line.Help) return out.Print(std::string(kExportHelp));
  if (line.Files.size() != 1) return UsageError(out, "export", "give one puzzle file", kExportHelp);
  if (!line.Option("--to")) return UsageError(out, "export", "--to names the file to write", kExportHelp);
  const std::string& file = line.Files[0];
  const std::string target = *line.Option("--to");
  std::optional<formats::Format> format = FormatOfName(target);
  if (!format) return UsageError(out, "export", target + ": the name must end in .puz, .ipuz or .txt", kExportHelp);

  // Failure is assumed from here on, so each early return below reports it; the code goes back to
  // 0 once the file is written.
  out.Code = kRefused;
  std::string why;
  std::optional<std::string> bytes = ReadInput(file, why);
  if (!bytes) {
    out.Print(file + ": refused: " + why + "\n");
    return;
  }
  formats::Outcome<puzzle::Puzzle> read = formats::Import(*bytes);
  if (!read.ok()) {
    out.Print(file + ": refused: " + Refusal(*bytes, read.Refusal) + "\n");
    AddWarnings(out, file, read.Warnings);
    return;
  }
  formats::Outcome<std::string> written = formats::Export(read.Value, *format);
  // What reading warned of comes before what writing warned of, and both are shown even when the
  // puzzle cannot be written.
  std::vector<std::string> warnings = read.Warnings;
  warnings.insert(warnings.end(), written.Warnings.begin(), written.Warnings.end());
  if (!written.ok()) {
    out.Print(file + ": cannot be written as " + std::string(formats::FormatName(*format)) + ": " + written.Refusal +
              "\n");
    AddWarnings(out, file, warnings);
    return;
  }
  switch (platform::WriteNewFile(target, written.Value)) {
    case platform::NewFileResult::Exists: out.Print(target + ": exists already, and is not replaced\n"); return;
    case platform::NewFileResult::Failed: out.Print(target + ": cannot be written\n"); return;
    case platform::NewFileResult::Written: break;
  }
  out.Code = 0;
  out.Print(file + ": " + target + ", " + std::string(formats::FormatName(*format)) + ", " + Summary(read.Value) +
            "\n");
  AddWarnings(out, file, warnings);
}

}  // namespace

PuzzleStore::PuzzleStore(platform::Clock& clock, std::string directory)
    : Clock_(clock), Directory_(std::move(directory)) {
  ReadTakenNames();
}

// Collects extensions without their names, so a number used by either family is taken for both:
// with "SVPUZZLE.004" there, no "ZWPUZZLE.004" is made. Capitals and the sort are what the binary
// search in Place relies on.
void PuzzleStore::ReadTakenNames() {
  Taken_.clear();
  for (const char* pattern : {"/ZWPUZZLE.*", "/SVPUZZLE.*"}) {
    for (const std::string& name : platform::FindFiles(Directory_ + pattern)) {
      Taken_.push_back(text::UpperCase(name.substr(name.find('.') + 1)));
    }
  }
  std::sort(Taken_.begin(), Taken_.end());
}

// The result has one entry for each text given, so front() exists.
PuzzleStore::Stored PuzzleStore::Store(std::string_view contents) { return StoreAll({std::string(contents)}).front(); }

// Entry i of the result belongs to contents[i], whether stored or not. The texts are staged and
// flushed before the lock is taken, so other nodes wait just while names are read and given out.
std::vector<PuzzleStore::Stored> PuzzleStore::StoreAll(const std::vector<std::string>& contents) {
  const std::string busy = "the door's files are busy on another node; try again";
  const std::string cannot = "no new file can be written in " + Directory_;
  std::vector<Stored> out(contents.size());
  // Marks the listed texts as failed and returns everything; a text that could not be staged keeps
  // the reason it got earlier.
  auto fail = [&out](const std::vector<size_t>& which, const std::string& why) {
    for (size_t i : which) out[i] = {{}, why};
    return out;
  };
  // After one wait that ran out, later calls fail at once. Otherwise an import of 640 files, ten
  // groups, could wait 5 seconds ten times over.
  if (Busy_) return std::vector<Stored>(contents.size(), {{}, busy});
  std::vector<size_t> staged;  // the contents in the batch, in its order
  platform::NewFileBatch batch(Directory_);
  for (size_t i = 0; i < contents.size(); ++i) {
    if (batch.Add(contents[i])) {
      // Links the two countings: if the second of three texts cannot be staged, staged is {0, 2}
      // and place 1 in the batch is contents[2].
      staged.push_back(i);
    } else {
      out[i] = {{}, cannot};
    }
  }
  if (staged.empty()) return out;
  if (!batch.Flush()) return fail(staged, cannot);
  {
    // Named under the lock, so a new file never lands in the middle of a
    // node's save or a sysop's delete.
    platform::NodeLock lock(Clock_, Directory_ + "/" + platform::kNodeLockName, platform::NodeLock::Side::Maker);
    platform::NodeLockHold hold(lock, kDoorLockWaitMs);
    if (hold.result() == platform::NodeLock::Result::Busy) {
      Busy_ = true;
      return fail(staged, busy);
    }
    if (hold.result() == platform::NodeLock::Result::Failed)
      return fail(staged, "the door's lock file cannot be locked");
    ReadTakenNames();  // a name of any case someone took meanwhile
    for (size_t k = 0; k < staged.size(); ++k) out[staged[k]] = Place(batch, k);
  }
  // Outside the block, so the hold on the lock has ended before the names are synced.
  batch.SyncNames();
  return out;
}

// Gives one staged file the next free name. Next_ is kept between calls, so a run does not try its
// earlier names again: with 001 and 003 taken, the first file gets 002 and the second 004.
PuzzleStore::Stored PuzzleStore::Place(platform::NewFileBatch& batch, size_t index) {
  const std::vector<std::string>& extensions = Extensions();
  for (; Next_ < extensions.size(); ++Next_) {
    const std::string& extension = extensions[Next_];
    if (std::binary_search(Taken_.begin(), Taken_.end(), extension)) continue;
    std::string name = "ZWPUZZLE." + extension;
    switch (batch.Place(index, name)) {
      // Moved on by hand, since the return skips the loop's own step. After a failure Next_ stays,
      // and the next file tries the same name.
      case platform::NewFileResult::Written: ++Next_; return {name, {}};
      case platform::NewFileResult::Exists: continue;  // taken in this very case meanwhile
      case platform::NewFileResult::Failed: return {{}, "no new file can be written in " + Directory_};
    }
  }
  return {{}, "every ZWPUZZLE name an import takes is in use in " + Directory_};
}

// A single word that is also the name of an existing file is not taken as a command, so a puzzle
// file called "import" can still be opened. With further arguments the command word wins.
bool IsSysopCommand(const std::vector<std::string>& args) {
  if (args.empty()) return false;
  const std::string& first = args[0];
  if (first != "import" && first != "export" && first != "build" && first != "--help" && first != "-h") return false;
  return args.size() > 1 || !platform::FileExists(first);
}

// Needs at least one argument, as args[0] is read straight away; IsSysopCommand says false to an
// empty list. Any first word but the three commands prints the usage.
CommandOutput RunSysopCommand(const std::vector<std::string>& args, const CommandOutput::LineSink& sink) {
  CommandOutput out;
  // Set before a command runs, so that its first line already has the sink.
  out.Sink = sink;
  if (args[0] == "import") {
    Import(args, out);
  } else if (args[0] == "export") {
    Export(args, out);
  } else if (args[0] == "build") {
    Build(args, out);
  } else {
    out.Print(std::string(kUsage));
  }
  return out;
}

}  // namespace zw::maker
