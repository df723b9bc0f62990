// DOS file names on Linux: names are written in the case given and found
// without regard to case; "\" and "/" both separate path components; a drive
// letter has no meaning here, so such a path is never found.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zw::platform {

// The existing entry a DOS path names, as a Linux path.
std::optional<std::string> ResolveExisting(std::string_view dosPath);
// Where to create a file: the directory must exist; the last component is an
// existing entry of any case (exact case first) or the name as given.
std::optional<std::string> ResolveForCreate(std::string_view dosPath);

// In words for a message, why a DOS path names no file that can be read:
// "no file DOOR.SYS (in any case) in /home/bbs/node1", "no directory NODE1
// (in any case) in /home/bbs", "/home/bbs/node1/DOOR.SYS: Permission denied".
// Directories are shown as absolute paths.
std::string WhyNotReadable(std::string_view dosPath);
// The absolute path of the entry a DOS path names, or the path as given.
std::string ShownPath(std::string_view dosPath);

bool FileExists(std::string_view dosPath);

// What tells one state of a file from the next: which file it is, its size
// and the times of its last change. Equal stamps: nothing was written between.
struct FileStamp {
  uint64_t Device = 0, Inode = 0, Size = 0;
  int64_t ModifiedNs = 0, ChangedNs = 0;
  // The last change was a while before the look: a write right after it
  // would show in the times. A change in the same tick as the look might
  // not, so such a stamp proves nothing.
  bool Settled = false;
  bool operator==(const FileStamp& o) const {
    return Device == o.Device && Inode == o.Inode && Size == o.Size && ModifiedNs == o.ModifiedNs &&
           ChangedNs == o.ChangedNs;
  }
};
// Nothing when there is no such file.
std::optional<FileStamp> StampOf(std::string_view dosPath);
bool EraseFile(std::string_view dosPath);

// At most eight characters, a point, at most three: the only names a
// wildcard search returns, so temporary files and backups stay unlisted.
bool IsDosName(std::string_view name);
bool DosWildcardMatch(std::string_view pattern, std::string_view name);
// Names (not paths) in the pattern's directory that match it, in directory order.
std::vector<std::string> FindFiles(std::string_view dosPattern);

// Reads a text file line by line. A line ends at LF; a CR right before it
// is dropped. Past the end every read gives an empty line.
class TextFile {
 public:
  TextFile() = default;
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;
  ~TextFile();
  bool Open(std::string_view dosPath);
  // The next line cut to maxLength (the rest of a longer line is skipped).
  // False at the end of the file, with line empty.
  bool ReadLine(std::string& line, size_t maxLength = 255);
  bool AtEnd();
  bool failed() const { return Failed_; }  // a read error happened
  void Close();

 private:
  bool Fill();
  int Fd_ = -1;
  std::vector<char> Buffer_;
  size_t Pos_ = 0, End_ = 0;
  bool Eof_ = false, Failed_ = false;
};

// The whole file, or nothing when it cannot be read.
std::optional<std::string> ReadFileBytes(std::string_view dosPath, size_t maxBytes = 64u << 20);

// Writes the whole file to a temporary name in the same directory, flushes
// it to the disk and renames it over the old one, then flushes the
// directory: no other node ever reads half a file, and a power loss leaves
// the old file or the new one. The new file gets the old one's permissions.
// On failure the old file is left as it was and the temporary file is removed.
bool ReplaceFile(std::string_view dosPath, std::string_view contents);
// Writes a new file whole under a name that must not exist yet in any case;
// Exists when it does (nothing is written then). The file reaches the disk
// before it gets its name. ownerOnly: only its owner may read it (0600),
// from the moment it is made, for a secret.
enum class NewFileResult { Written, Exists, Failed };
NewFileResult WriteNewFile(std::string_view dosPath, std::string_view contents, bool ownerOnly = false);
// Whether anyone but the file's owner may read or write it; nothing when
// there is no such file.
std::optional<bool> OpenToOthers(std::string_view dosPath);
// New files for one directory, many at a time, each on the disk before it
// gets its name, at the cost of one journal commit for the lot instead of
// one each: Add writes a file under a temporary name, Flush puts every file
// added on the disk, Place gives one its name. The caller, who knows from
// one listing which names are taken in any case, names them exactly;
// Place never replaces a file. Temporary files never placed are removed.
class NewFileBatch {
 public:
  explicit NewFileBatch(std::string_view dosDirectory);
  ~NewFileBatch();
  NewFileBatch(const NewFileBatch&) = delete;
  NewFileBatch& operator=(const NewFileBatch&) = delete;
  bool Add(std::string_view contents);  // false: it cannot be written
  bool Flush();
  NewFileResult Place(size_t index, std::string_view name);
  // Flushes the directory, once the names are all given.
  void SyncNames();

 private:
  struct Staged {
    std::string Temp;
    int Fd = -1;
    bool Placed = false;
  };
  std::optional<std::string> Directory_;
  std::vector<Staged> Staged_;
  bool Flushed_ = false;
};
// Renames without ever replacing: fails when the new name exists in any case.
bool RenameNoReplace(std::string_view fromDosPath, std::string_view toDosPath);

// A file of fixed-size records shared by several nodes: each record is read
// and written whole at its own position; new records are appended with one
// write. Every write is flushed to the disk before it returns.
class RecordFile {
 public:
  RecordFile() = default;
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;
  ~RecordFile();
  enum class OpenResult { Opened, Missing, Failed };
  OpenResult Open(std::string_view dosPath, bool writable);
  // Creates the file when missing, never truncating one that appears meanwhile.
  bool OpenOrCreate(std::string_view dosPath);
  bool ReadAt(uint64_t offset, void* data, size_t size);
  bool WriteAt(uint64_t offset, const void* data, size_t size);
  bool Append(const void* data, size_t size);
  uint64_t Size();
  void Close();
  bool isOpen() const { return Fd_ >= 0; }
  int fd() const { return Fd_; }

 private:
  int Fd_ = -1;
};

}  // namespace zw::platform
