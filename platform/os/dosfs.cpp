/*
 * Finds files by DOS-style paths on a case-sensitive file system, and reads and writes them so
 * that a save survives a power loss. A path is split at either slash, then each part is matched
 * against the directory without regard to case, which gives the real path for the system calls.
 * Whole files are written under a temporary name, synced, and only then renamed into place; the
 * directory is synced last. RecordFile instead changes files in place and syncs after each write.
 */
#include "platform/os/dosfs.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <strings.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

namespace zw::platform {
namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

struct SplitPath {
  bool Absolute = false;
  std::vector<std::string> Parts;
};

// Runs of separators count as one and a trailing one is dropped: "\GAMES\\ZW.DAT" gives Absolute
// with the parts "GAMES" and "ZW.DAT". An empty path gives no parts, which callers must check
// before they use the last one.
std::optional<SplitPath> Split(std::string_view dosPath) {
  SplitPath split;
  if (dosPath.size() >= 2 && dosPath[1] == ':') return std::nullopt;  // a drive letter
  split.Absolute = !dosPath.empty() && IsSeparator(dosPath[0]);
  std::string part;
  for (char c : dosPath) {
    if (IsSeparator(c)) {
      if (!part.empty()) split.Parts.push_back(std::move(part));
      part.clear();
    } else {
      part += c;
    }
  }
  if (!part.empty()) split.Parts.push_back(std::move(part));
  return split;
}

// lstat does not follow links, so a dangling link still counts as a taken name.
bool Exists(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0;
}

// An empty dir stands for the working directory and must stay empty: adding a slash to it would
// make the path absolute.
std::string Join(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  if (dir == "/") return "/" + name;
  return dir + "/" + name;
}

// The entry of dir whose name equals name without regard to case, the exact one first.
std::optional<std::string> FindEntry(const std::string& dir, const std::string& name) {
  if (name == "." || name == "..") return name;
  std::string exact = Join(dir, name);
  // Saves reading the directory, and settles which file is meant when several names differ only in
  // case. Without an exact match, the first in directory order wins.
  if (Exists(exact)) return name;
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return std::nullopt;
  std::optional<std::string> found;
  while (dirent* e = readdir(d)) {
    if (strcasecmp(e->d_name, name.c_str()) == 0) {
      found = e->d_name;
      break;
    }
  }
  closedir(d);
  return found;
}

// Resolves the first count parts, each in the directory found so far, since any of them may be
// spelled in another case on disk. A count of 0 gives "/" or "", the starting point itself.
std::optional<std::string> ResolveDirectory(const SplitPath& split, size_t count) {
  std::string path = split.Absolute ? "/" : "";
  for (size_t i = 0; i < count; ++i) {
    auto entry = FindEntry(path, split.Parts[i]);
    if (!entry) return std::nullopt;
    path = Join(path, *entry);
  }
  return path;
}

}  // namespace

std::optional<std::string> ResolveExisting(std::string_view dosPath) {
  auto split = Split(dosPath);
  if (!split || split->Parts.empty()) return std::nullopt;
  return ResolveDirectory(*split, split->Parts.size());
}

// The directories must exist, but the last part need not. An existing entry keeps its spelling on
// disk; otherwise the given one is used: "SAVE\New.dat" with a directory "save" and no such file
// gives "save/New.dat".
std::optional<std::string> ResolveForCreate(std::string_view dosPath) {
  auto split = Split(dosPath);
  if (!split || split->Parts.empty()) return std::nullopt;
  auto dir = ResolveDirectory(*split, split->Parts.size() - 1);
  if (!dir) return std::nullopt;
  const std::string& name = split->Parts.back();
  auto existing = FindEntry(*dir, name);
  return Join(*dir, existing ? *existing : name);
}

namespace {
std::string CurrentDirectory() {
  std::string dir(4096, '\0');
  if (!getcwd(dir.data(), dir.size())) return ".";
  // getcwd ends the path with a zero byte; the rest of the buffer is cut off.
  dir.resize(std::strlen(dir.c_str()));
  return dir;
}
}  // namespace

// Walks the path as ResolveExisting does, but stops at the first step that fails and puts it into
// words. It starts from the full working directory, so the message shows where the search really
// took place.
std::string WhyNotReadable(std::string_view dosPath) {
  std::string given(dosPath);
  auto split = Split(dosPath);
  if (!split) return "a drive letter (" + given.substr(0, 2) + ") names nothing here";
  if (split->Parts.empty()) return "no file name given";
  std::string path = split->Absolute ? "/" : CurrentDirectory();
  for (size_t i = 0; i < split->Parts.size(); ++i) {
    const std::string& part = split->Parts[i];
    bool last = i + 1 == split->Parts.size();
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return path + " is not a directory";
    auto entry = FindEntry(path, part);
    if (!entry) {
      // FindEntry also finds nothing when the directory cannot be read, so that reason is ruled
      // out before the name is called missing.
      if (access(path.c_str(), R_OK | X_OK) != 0) return path + ": " + std::strerror(errno);
      return std::string(last ? "no file " : "no directory ") + part + " (in any case) in " + path;
    }
    path = Join(path, *entry);
  }
  struct stat st {};
  if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return path + " is a directory";
  // Really opening the file is the surest test, and errno then holds the reason.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return path + ": " + std::strerror(errno);
  ::close(fd);
  // Every step worked this time, so whatever stopped an earlier attempt no longer does.
  return path + " can be read now";
}

// For messages: the real absolute path when the file is found, else the text as given.
std::string ShownPath(std::string_view dosPath) {
  auto path = ResolveExisting(dosPath);
  if (!path) return std::string(dosPath);
  return !path->empty() && path->front() == '/' ? *path : Join(CurrentDirectory(), *path);
}

std::optional<FileStamp> StampOf(std::string_view dosPath) {
  auto path = ResolveExisting(dosPath);
  struct stat st {};
  if (!path || stat(path->c_str(), &st) != 0) return std::nullopt;
  FileStamp stamp;
  stamp.Device = static_cast<uint64_t>(st.st_dev);
  stamp.Inode = static_cast<uint64_t>(st.st_ino);
  stamp.Size = static_cast<uint64_t>(st.st_size);
  // Seconds and nanoseconds joined in one number, so two stamps compare with plain equality.
  stamp.ModifiedNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  stamp.ChangedNs = static_cast<int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  constexpr int64_t kSettledNs = 1000000000;
  // Settled means the last change is over one second old. With a change at 10.0 s, a stamp taken
  // at 10.4 s is not settled, one at 11.5 s is. File times move in steps, so two changes close
  // together can carry the same time.
  stamp.Settled = static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec - stamp.ChangedNs > kSettledNs;
  return stamp;
}

bool FileExists(std::string_view dosPath) {
  auto path = ResolveExisting(dosPath);
  if (!path) return false;
  struct stat st {};
  // stat follows links, so a link to a regular file counts, while a dangling one or a directory
  // does not.
  return stat(path->c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool EraseFile(std::string_view dosPath) {
  auto path = ResolveExisting(dosPath);
  // unlink removes the name itself: for a symbolic link that is the link, not its target.
  return path && unlink(path->c_str()) == 0;
}

// The name is cut at its first dot into up to 8 and up to 3 characters. "README" and "README."
// pass; ".X" fails for its empty base, and "A.B.C" because its extension "B.C" holds a dot.
bool IsDosName(std::string_view name) {
  size_t dot = name.find('.');
  std::string_view base = name.substr(0, dot);
  std::string_view ext = dot == std::string_view::npos ? std::string_view{} : name.substr(dot + 1);
  if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
  for (char c : name.substr(0, dot)) {
    // The cast keeps bytes from 128 up from turning negative, so accented letters pass while
    // control characters and spaces fail.
    if (static_cast<unsigned char>(c) <= ' ' || c == '.') return false;
  }
  for (char c : ext) {
    if (static_cast<unsigned char>(c) <= ' ' || c == '.') return false;
  }
  return true;
}

namespace {
// One half of an 8.3 name against its pattern half: "*" fills the rest with "?".
bool MatchPart(std::string_view pattern, std::string_view part, size_t width) {
  std::string padded;
  for (char c : pattern) {
    if (c == '*') {
      while (padded.size() < width) padded += '?';
      break;
    }
    padded += c;
  }
  if (padded.size() > width) padded.resize(width);
  for (size_t i = 0; i < width; ++i) {
    char p = i < padded.size() ? padded[i] : ' ';
    // Both sides count as padded with spaces. So "A?" also matches "A", while "AB" does not, as B
    // meets a space.
    char n = i < part.size() ? part[i] : ' ';
    if (p == '?') continue;
    if (std::toupper(static_cast<unsigned char>(p)) != std::toupper(static_cast<unsigned char>(n))) return false;
  }
  return true;
}
}  // namespace

// Base and extension are matched apart. "*.*" therefore matches names without an extension too,
// but "*" alone has an empty extension pattern and matches only those.
bool DosWildcardMatch(std::string_view pattern, std::string_view name) {
  if (!IsDosName(name)) return false;
  auto cut = [](std::string_view s, std::string_view& base, std::string_view& ext) {
    size_t dot = s.find('.');
    base = s.substr(0, dot);
    ext = dot == std::string_view::npos ? std::string_view{} : s.substr(dot + 1);
  };
  std::string_view pb, pe, nb, ne;
  cut(pattern, pb, pe);
  cut(name, nb, ne);
  return MatchPart(pb, nb, 8) && MatchPart(pe, ne, 3);
}

// Only the last part may hold wildcards. The names come back without their directory, in directory
// order, and an unreadable directory gives an empty list.
std::vector<std::string> FindFiles(std::string_view dosPattern) {
  std::vector<std::string> names;
  auto split = Split(dosPattern);
  if (!split || split->Parts.empty()) return names;
  auto dir = ResolveDirectory(*split, split->Parts.size() - 1);
  if (!dir) return names;
  const std::string& pattern = split->Parts.back();
  DIR* d = opendir(dir->empty() ? "." : dir->c_str());
  if (!d) return names;
  while (dirent* e = readdir(d)) {
    if (e->d_type == DT_DIR) continue;
    if (DosWildcardMatch(pattern, e->d_name)) names.emplace_back(e->d_name);
  }
  closedir(d);
  return names;
}

TextFile::~TextFile() { Close(); }

bool TextFile::Open(std::string_view dosPath) {
  Close();
  auto path = ResolveExisting(dosPath);
  if (!path) return false;
  Fd_ = ::open(path->c_str(), O_RDONLY | O_CLOEXEC);
  if (Fd_ < 0) return false;
  struct stat st {};
  // Opening a directory for reading succeeds on Linux and only the reads would fail, so it is
  // turned away here.
  if (fstat(Fd_, &st) != 0 || S_ISDIR(st.st_mode)) {
    Close();
    return false;
  }
  Buffer_.resize(16384);
  Pos_ = End_ = 0;
  Eof_ = Failed_ = false;
  return true;
}

void TextFile::Close() {
  if (Fd_ >= 0) ::close(Fd_);
  Fd_ = -1;
}

// Overwrites the buffer, so it may run only once everything in it is used up. A read error also
// sets Eof_, which ends the reading for good; Failed_ tells it from a true end.
bool TextFile::Fill() {
  if (Eof_ || Fd_ < 0) return false;
  for (;;) {
    ssize_t n = ::read(Fd_, Buffer_.data(), Buffer_.size());
    if (n > 0) {
      Pos_ = 0;
      End_ = static_cast<size_t>(n);
      return true;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) Failed_ = true;
    Eof_ = true;
    return false;
  }
}

// May read from the file: an empty buffer alone does not mean the end.
bool TextFile::AtEnd() { return Pos_ >= End_ && !Fill(); }

// False only when nothing is left; an empty line gives true, and so does a last line without a
// line feed. Longer lines are cut to maxLength and their rest is skipped, so the next call starts
// on the next line.
bool TextFile::ReadLine(std::string& line, size_t maxLength) {
  line.clear();
  if (AtEnd()) return false;
  bool cut = false;
  for (;;) {
    if (Pos_ >= End_ && !Fill()) break;
    char* start = Buffer_.data() + Pos_;
    // A line may span several buffers. Without a line feed here, the whole rest is taken and the
    // loop fills again.
    char* lf = static_cast<char*>(memchr(start, '\n', End_ - Pos_));
    size_t take = lf ? static_cast<size_t>(lf - start) : End_ - Pos_;
    if (!cut) line.append(start, take);
    Pos_ += take;
    if (lf) {
      ++Pos_;
      break;
    }
    // With a maxLength of 5, "HELLO" and its CR make 6 characters and stay whole until the CR is
    // dropped below. Only beyond 6 is the line surely too long, and later pieces are then passed
    // over without being stored.
    if (line.size() > maxLength + 1) {  // keep one for a CR that may end the line
      line.resize(maxLength + 1);
      cut = true;
    }
  }
  if (!line.empty() && line.back() == '\r' && !cut) line.pop_back();
  if (line.size() > maxLength) line.resize(maxLength);
  return true;
}

// Gives at most maxBytes from the start of the file. A longer file is cut without notice, so a
// result of exactly maxBytes may be incomplete.
std::optional<std::string> ReadFileBytes(std::string_view dosPath, size_t maxBytes) {
  auto path = ResolveExisting(dosPath);
  if (!path) return std::nullopt;
  int fd = ::open(path->c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string data;
  char chunk[65536];
  for (;;) {
    ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    // A read error drops what was read so far, so a caller never takes part of a file for all of
    // it.
    if (n < 0) {
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    data.append(chunk, static_cast<size_t>(n));
    if (data.size() >= maxBytes) {
      data.resize(maxBytes);
      break;
    }
  }
  ::close(fd);
  return data;
}

namespace {
// One write may take only part of the data, so it goes on from where the last one stopped. A
// result of 0 counts as failure, else the loop might never end.
bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// "/a" gives "/", and "a" gives "", which Join and SyncDirectory both take as the working
// directory.
std::string DirectoryOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return "";
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool SyncFile(int fd) {
  while (::fsync(fd) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

// fdatasync leaves out details such as the modification time but does write a changed size, so the
// data can be read back.
bool SyncData(int fd) {
  while (::fdatasync(fd) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

// Never over an existing name. File systems without RENAME_NOREPLACE: link
// refuses an existing name.
bool RenameExclusive(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  // Only these two errors mean that the call or its flag is not supported. Any other, such as
  // EEXIST, is a real refusal and must not reach the fallback.
  if (errno != EINVAL && errno != ENOSYS) return false;
  if (::link(from.c_str(), to.c_str()) != 0) return false;
  ::unlink(from.c_str());
  return true;
}

// A rename or a new entry reaches the disk with its directory. Some file
// systems cannot sync a directory; the entry is in place all the same.
void SyncDirectory(const std::string& dir) {
  int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  SyncFile(fd);
  ::close(fd);
}
}  // namespace

bool ReplaceFile(std::string_view dosPath, std::string_view contents) {
  auto target = ResolveForCreate(dosPath);
  if (!target) return false;
  struct stat st {};
  mode_t mode = 0666;
  bool existed = stat(target->c_str(), &st) == 0;
  if (existed) {
    // A directory or device under this name is never replaced.
    if (!S_ISREG(st.st_mode)) return false;
    mode = st.st_mode & 07777;
  }
  std::string dir = DirectoryOf(*target);
  static thread_local std::mt19937_64 rng{std::random_device{}()};
  std::string temp;
  int fd = -1;
  // The name is random, and O_EXCL refuses one already in use. Only that case is worth another
  // try; other errors would come back each time.
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    char name[40];
    snprintf(name, sizeof name, ".zw-%016llx.tmp", static_cast<unsigned long long>(rng()));
    // In the target's own directory, because rename cannot cross file systems.
    temp = Join(dir, name);
    // A replacement stays private to its owner until it is complete, so a file with narrow rights
    // is not exposed meanwhile. A new file gets the usual rights less the umask.
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, existed ? 0600 : 0666);
    if (fd < 0 && errno != EEXIST) return false;
  }
  if (fd < 0) return false;
  // On the disk before the rename, so a power loss leaves the old file or the new one.
  bool ok = WriteAll(fd, contents.data(), contents.size());
  // fchmod is not subject to the umask, so the old file's rights return exactly.
  if (ok && existed) ok = fchmod(fd, mode) == 0;
  ok = ok && SyncFile(fd);
  // Closed even after a failure, and an error from close itself counts too.
  ok = (::close(fd) == 0) && ok;
  if (ok) ok = ::rename(temp.c_str(), target->c_str()) == 0;
  if (!ok) {
    unlink(temp.c_str());
    return false;
  }
  SyncDirectory(dir);
  return true;
}

bool RenameNoReplace(std::string_view fromDosPath, std::string_view toDosPath) {
  auto from = ResolveExisting(fromDosPath);
  auto to = ResolveForCreate(toDosPath);
  if (!from || !to) return false;
  // ResolveForCreate gave the spelling on disk, so "SAVE.DAT" is refused when "save.dat" is there.
  // A rename that only changes the case of a name is refused for the same reason.
  if (Exists(*to)) return false;  // a name of any case counts
  if (!RenameExclusive(*from, *to)) return false;
  SyncDirectory(DirectoryOf(*to));
  // A move between directories changes both, so each has to reach the disk.
  if (DirectoryOf(*from) != DirectoryOf(*to)) SyncDirectory(DirectoryOf(*from));
  return true;
}

NewFileResult WriteNewFile(std::string_view dosPath, std::string_view contents, bool ownerOnly) {
  auto target = ResolveForCreate(dosPath);
  if (!target) return NewFileResult::Failed;
  // Spares the writing when the name is taken already. Another process may still take it later,
  // which RenameExclusive then catches.
  if (Exists(*target)) return NewFileResult::Exists;
  std::string temp = Join(DirectoryOf(*target), ".zw-new-" + std::to_string(getpid()) + ".tmp");
  // A secret's temporary file is made anew, so no file left by another
  // user under that name, with its wider rights, ever holds it.
  if (ownerOnly) ::unlink(temp.c_str());
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | (ownerOnly ? O_EXCL : 0),
                  ownerOnly ? 0600 : 0666);
  if (fd < 0) return NewFileResult::Failed;
  bool ok = WriteAll(fd, contents.data(), contents.size());
  ok = ok && SyncFile(fd);
  ok = (::close(fd) == 0) && ok;
  if (!ok) {
    unlink(temp.c_str());
    return NewFileResult::Failed;
  }
  // Both names are resolved already: the temporary one is ours, and the
  // target was looked up in any case just above.
  if (RenameExclusive(temp, *target)) {
    SyncDirectory(DirectoryOf(*target));
    return NewFileResult::Written;
  }
  // Tells a name taken in the meantime from any other failure of the rename.
  bool exists = Exists(*target);
  unlink(temp.c_str());
  return exists ? NewFileResult::Exists : NewFileResult::Failed;
}

std::optional<bool> OpenToOthers(std::string_view dosPath) {
  auto path = ResolveExisting(dosPath);
  struct stat st {};
  if (!path || ::stat(path->c_str(), &st) != 0) return std::nullopt;
  // Any right for group or others counts: 0640 & 077 leaves 040, so true; 0600 leaves 0, so false.
  // No value means the file could not be looked up, which callers must keep apart from false.
  return (st.st_mode & 077) != 0;
}

// The calls go in order: Add for each file, Flush once, Place for each, then SyncNames. The
// directory must exist already; if not, every Add fails.
NewFileBatch::NewFileBatch(std::string_view dosDirectory) : Directory_(ResolveExisting(dosDirectory)) {}

// Files that were staged but never placed are removed, so a batch given up halfway leaves no
// temporary files.
NewFileBatch::~NewFileBatch() {
  for (Staged& s : Staged_) {
    if (s.Fd >= 0) ::close(s.Fd);
    if (!s.Placed) ::unlink(s.Temp.c_str());
  }
}

// A file's place in Staged_ is the index Place takes later, and it is part of the temporary name
// too. A failed Add stores nothing, so the next one uses the same index.
bool NewFileBatch::Add(std::string_view contents) {
  if (!Directory_ || Flushed_) return false;
  std::string temp = Join(*Directory_,
                          ".zw-new-" + std::to_string(getpid()) + "-" + std::to_string(Staged_.size()) + ".tmp");
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  if (!WriteAll(fd, contents.data(), contents.size())) {
    ::close(fd);
    ::unlink(temp.c_str());
    return false;
  }
  // Its writing starts now, so the flush finds the lot on its way and
  // commits it together.
  ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
  Staged_.push_back({std::move(temp), fd, false});
  return true;
}

bool NewFileBatch::Flush() {
  bool ok = true;
  for (Staged& s : Staged_) {
    // SyncFile stands before ok so that it runs for every file, even after one has failed.
    ok = SyncFile(s.Fd) && ok;
    ok = (::close(s.Fd) == 0) && ok;
    s.Fd = -1;
  }
  // One failure blocks Place for the whole batch. A second Flush finds the descriptors closed and
  // fails, which blocks Place as well.
  Flushed_ = ok;
  return ok;
}

// The name is used exactly as given, without the search in any case. After Exists the staged file
// is still there, so the caller can try the same index under another name.
NewFileResult NewFileBatch::Place(size_t index, std::string_view name) {
  if (!Flushed_ || index >= Staged_.size() || Staged_[index].Placed) return NewFileResult::Failed;
  std::string target = Join(*Directory_, std::string(name));
  if (RenameExclusive(Staged_[index].Temp, target)) {
    Staged_[index].Placed = true;
    return NewFileResult::Written;
  }
  return Exists(target) ? NewFileResult::Exists : NewFileResult::Failed;
}

// One sync covers all names placed so far. Before it, a power loss may still undo the renames.
void NewFileBatch::SyncNames() {
  if (Directory_) SyncDirectory(*Directory_);
}

RecordFile::~RecordFile() { Close(); }

RecordFile::OpenResult RecordFile::Open(std::string_view dosPath, bool writable) {
  Close();
  auto path = ResolveExisting(dosPath);
  if (!path) return OpenResult::Missing;
  Fd_ = ::open(path->c_str(), (writable ? O_RDWR : O_RDONLY) | O_CLOEXEC);
  // The file can vanish between the search and the open, which still counts as Missing rather than
  // Failed.
  if (Fd_ < 0) return errno == ENOENT ? OpenResult::Missing : OpenResult::Failed;
  struct stat st {};
  if (fstat(Fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
    Close();
    return OpenResult::Failed;
  }
  return OpenResult::Opened;
}

bool RecordFile::OpenOrCreate(std::string_view dosPath) {
  Close();
  auto path = ResolveForCreate(dosPath);
  if (!path) return false;
  Fd_ = ::open(path->c_str(), O_RDWR | O_CLOEXEC);
  // Only a missing file leads to creation; lack of rights, for one, is reported as failure.
  if (Fd_ >= 0 || errno != ENOENT) return Fd_ >= 0;
  // Without O_EXCL or O_TRUNC: if another process makes the file first, it is opened with its
  // contents intact.
  Fd_ = ::open(path->c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (Fd_ < 0) return false;
  SyncDirectory(DirectoryOf(*path));
  return true;
}

// True only when all size bytes were read. At the end of the file it gives false, and data may
// then be partly filled.
bool RecordFile::ReadAt(uint64_t offset, void* data, size_t size) {
  char* p = static_cast<char*>(data);
  while (size > 0) {
    ssize_t n = ::pread(Fd_, p, size, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    offset += static_cast<uint64_t>(n);
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Each record write is on the disk before the call goes on, so a power loss
// after a save never takes back what a caller was told was saved.
bool RecordFile::WriteAt(uint64_t offset, const void* data, size_t size) {
  for (;;) {
    ssize_t n = ::pwrite(Fd_, data, size, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    // A short write counts as failure and is not continued, though part of the record may then be
    // in the file.
    return n == static_cast<ssize_t>(size) && SyncData(Fd_);
  }
}

bool RecordFile::Append(const void* data, size_t size) {
  // O_APPEND for this one write, so two nodes appending at once never overlap.
  int flags = fcntl(Fd_, F_GETFL);
  if (flags < 0 || fcntl(Fd_, F_SETFL, flags | O_APPEND) != 0) return false;
  ssize_t n;
  do {
    n = ::write(Fd_, data, size);
  } while (n < 0 && errno == EINTR);
  // Put back whether or not the write worked: on Linux, pwrite ignores its offset under O_APPEND,
  // so a later WriteAt would land at the end.
  fcntl(Fd_, F_SETFL, flags);
  return n == static_cast<ssize_t>(size) && SyncData(Fd_);
}

// An error also gives 0, the same as an empty file.
uint64_t RecordFile::Size() {
  struct stat st {};
  if (fstat(Fd_, &st) != 0) return 0;
  return static_cast<uint64_t>(st.st_size);
}

void RecordFile::Close() {
  if (Fd_ >= 0) ::close(Fd_);
  Fd_ = -1;
}

}  // namespace zw::platform
