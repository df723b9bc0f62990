/*
 * Resolves a configuration path into a Board, then reads and writes the files that belong to it.
 * LoadBoard comes first, since functions taking a Board find their files through board.Files and
 * board.Config. The Load and Save functions put failures into the Report as text, while Attach and
 * MoveAside hand theirs back for the caller to word. Nothing here takes the league's lock, so a
 * caller that loads, changes and saves the state must hold it across all three steps.
 */
#include "league/files.h"

#include <cstdio>

#include "platform/os/directory.h"
#include "platform/os/dosfs.h"
#include "text/case.h"

namespace zw::league {
namespace {

// As long as a session of binkd's may hold a board's busy flag before a
// send gives up on that board for this time.
constexpr int kBusyWaitMs = 10000;
constexpr int kBusyPollMs = 200;

// An empty path stays empty, because callers read that as a setting left out; joined to the
// directory it would name the directory itself.
std::string Absolute(const std::string& directory, const std::string& path) {
  if (path.empty() || path[0] == '/') return path;
  return directory + "/" + path;
}

uint32_t Fnv1a(std::string_view text) {
  uint32_t h = 2166136261u;
  for (char c : text) {
    // The cast keeps bytes above 127 from being sign-extended where char is signed, so a text
    // hashes alike on every platform.
    h ^= static_cast<uint8_t>(c);
    h *= 16777619u;
  }
  return h;
}

}  // namespace

std::optional<Board> LoadBoard(std::string_view configPath, Report& report) {
  Board b;
  b.ConfigPath = std::string(configPath);
  if (b.ConfigPath.empty() || b.ConfigPath[0] != '/') {
    b.ConfigPath = platform::CurrentDirectory().value_or(".") + "/" + b.ConfigPath;
  }
  b.Files = FilesOf(b.ConfigPath);
  std::optional<std::string> text = platform::ReadFileBytes(b.ConfigPath, 64 * 1024);
  if (!text) {
    report.Error("zarnleague: cannot read the league configuration " + b.ConfigPath + ": " +
                 platform::WhyNotReadable(b.ConfigPath));
    return std::nullopt;
  }
  ConfigRead read = ParseLeagueConfig(*text);
  if (!read.Error.empty()) {
    report.Error("zarnleague: " + b.ConfigPath + (read.Line ? " line " + std::to_string(read.Line) : "") + ": " +
                 read.Error);
    return std::nullopt;
  }
  b.Config = read.Config;
  for (std::string* path : {&b.Config.Outbound, &b.Config.Inbound, &b.Config.Insecure, &b.Config.Door}) {
    *path = Absolute(b.Files.Directory, *path);
  }
  return b;
}

std::optional<LeagueState> LoadState(const Board& board, Report& report) {
  const std::string path = board.Files.State();
  // Only an absent file means a new board. One that is there but cannot be read or parsed gives
  // nothing, so no command goes on with an empty state and saves it over the real one.
  if (!platform::FileExists(path)) return LeagueState{};
  std::optional<std::string> text = platform::ReadFileBytes(path);
  if (!text) {
    report.Error("zarnleague: cannot read " + path + ": " + platform::WhyNotReadable(path));
    return std::nullopt;
  }
  StateRead read = ParseState(*text);
  if (!read.Error.empty()) {
    report.Error("zarnleague: " + path + ": " + read.Error + "; nothing was changed");
    return std::nullopt;
  }
  return read.State;
}

bool SaveState(const Board& board, const LeagueState& state, Report& report) {
  if (platform::ReplaceFile(board.Files.State(), FormatState(state))) return true;
  report.Error("zarnleague: cannot write " + board.Files.State() + "; it stays as it was");
  return false;
}

std::optional<SigningKey> LoadKey(const Board& board, Report& report) {
  const std::string path = board.Files.PrivateKey();
  std::optional<bool> open = platform::OpenToOthers(path);
  if (!open) {
    report.Error("zarnleague: no private key " + path + " (zarnleague init makes it)");
    return std::nullopt;
  }
  if (*open) {
    report.Error("zarnleague: " + path + " may be read by others than its owner, so it is not used: chmod 600 " + path +
                 ", and if others have read it make the board a new key");
    return std::nullopt;
  }
  std::optional<std::string> text = platform::ReadFileBytes(path, 256);
  std::optional<Seed> seed;
  if (text) {
    // Only line ends are stripped. A trailing space would leave 65 characters, and FromHex<32>
    // takes exactly 64.
    std::string_view hex = *text;
    while (!hex.empty() && (hex.back() == '\n' || hex.back() == '\r')) hex.remove_suffix(1);
    seed = FromHex<32>(hex);
  }
  if (!seed) {
    report.Error("zarnleague: " + path + " holds no private key");
    return std::nullopt;
  }
  // The public half is computed from the seed, not read from the public key file, so the two
  // halves match.
  return KeyFromSeed(*seed);
}

void Log(const Board& board, platform::Clock& clock, const std::vector<std::string>& lines) {
  if (lines.empty()) return;
  platform::RecordFile log;
  // When the log cannot be opened the lines are dropped without an error, so logging does not fail
  // a command.
  if (!log.OpenOrCreate(board.Files.Log())) return;
  const std::string now = TimeText(clock.Now());
  std::string text;
  for (const std::string& line : lines) text += now + " " + line + "\n";
  log.Append(text.data(), text.size());
}

std::optional<std::string> MoveAside(const Board& board, const std::string& path, const std::string& name) {
  const std::string folder = board.Files.Refused();
  if (!platform::MakeDirectory(folder)) return std::nullopt;
  // Tries name, then name.1 up to name.999. The FileExists test only skips names already seen to
  // be taken; a file that appears after it makes the rename fail and WriteNewFile answer Exists,
  // and the loop goes on to the next number.
  for (int n = 0; n < 1000; ++n) {
    std::string target = name + (n == 0 ? "" : "." + std::to_string(n));
    if (platform::FileExists(folder + "/" + target)) continue;
    if (platform::RenameNoReplace(path, folder + "/" + target)) return target;
    // Another file system: a copy on the disk first, then the original goes.
    std::optional<std::string> bytes = platform::ReadFileBytes(path);
    if (!bytes) return std::nullopt;
    switch (platform::WriteNewFile(folder + "/" + target, *bytes)) {
      case platform::NewFileResult::Written: return platform::EraseFile(path) ? std::optional(target) : std::nullopt;
      case platform::NewFileResult::Exists: continue;
      case platform::NewFileResult::Failed: return std::nullopt;
    }
  }
  return std::nullopt;
}

bool IsPacketFileName(std::string_view name) {
  if (name.size() < 12) return false;
  for (size_t i = 0; i < 8; ++i) {
    char c = name[i];
    bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    if (!hex) return false;
  }
  if (text::UpperCase(name.substr(8, 4)) != ".ZWL") return false;
  // The suffix is a dot and one to four digits: "0a1b2c3d.zwl.12" leaves ".12" here and passes,
  // while a bare "." or ".12345" fails.
  std::string_view rest = name.substr(12);
  if (rest.empty()) return true;
  if (rest.size() < 2 || rest.size() > 5 || rest[0] != '.') return false;
  for (char c : rest.substr(1)) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

std::string PacketFileName(const std::string& league, const Address& from, const Address& to, uint64_t sequence) {
  char buffer[16];
  // %08x pads a small hash with zeros to the eight digits IsPacketFileName asks for, and the bars
  // keep neighbouring fields apart in the hashed text.
  std::snprintf(buffer, sizeof buffer, "%08x",
                Fnv1a(league + "|" + FormatAddress(from) + "|" + FormatAddress(to) + "|" + std::to_string(sequence)));
  return std::string(buffer) + ".zwl";
}

std::optional<std::string> ReadLimited(const std::string& path, size_t limit) {
  // The extra byte tells a file that is too long from one that just fits: with a limit of 100, a
  // result of 101 bytes means too long.
  return platform::ReadFileBytes(path, limit + 1);
}

std::optional<std::string> Attach(const Board& board, platform::Clock& clock, const Address& to,
                                  const std::vector<std::string>& packets, const std::vector<std::string>& names) {
  const LeagueConfig& c = board.Config;
  OutboundFiles out = OutboundFilesOf(c.Outbound, c.DefaultZone, to, c.SendFlavour);
  if (!platform::MakeDirectory(board.Files.Spool())) return "the spool " + board.Files.Spool() + " cannot be made";
  if (!platform::MakeDirectory(out.Folder)) return "the outbound " + out.Folder + " cannot be made";
  // binkd's own lock on the board's files: while it is there binkd may be
  // reading the flow file.
  const int64_t start = clock.MonotonicMs();
  // Creating the flag file is itself the test, so two processes cannot both get it. At 200 ms a
  // try, 10 seconds give about 50 tries. The returns in this loop come before the flag is ours and
  // so leave it alone.
  for (;;) {
    platform::NewFileResult flag = platform::WriteNewFile(out.Busy, "zarnleague\n");
    if (flag == platform::NewFileResult::Written) break;
    if (flag == platform::NewFileResult::Failed) return "the busy flag " + out.Busy + " cannot be made";
    if (clock.MonotonicMs() - start >= kBusyWaitMs) {
      return out.Busy + " is there (binkd in a session with " + FormatAddress(to) +
             ", or one left by a binkd that ended: remove it if none runs)";
    }
    clock.Sleep(kBusyPollMs);
  }
  std::optional<std::string> why;
  std::vector<std::string> written;
  std::string lines;
  // names[i] belongs to packets[i], so names must be at least as long. A name already in the spool
  // fails the attach, and as that file is not in written, the clean-up below spares it.
  for (size_t i = 0; i < packets.size(); ++i) {
    const std::string path = board.Files.Spool() + "/" + names[i];
    if (platform::WriteNewFile(path, packets[i]) != platform::NewFileResult::Written) {
      why = path + " cannot be written";
      break;
    }
    written.push_back(path);
    // "^": binkd deletes the file once the other side has it.
    lines += "^" + path + "\n";
  }
  // The flow file is touched only after all the packets are in the spool, so no line is added for
  // a packet that was not written.
  if (!why) {
    platform::RecordFile flow;
    if (!flow.OpenOrCreate(out.Flow) || !flow.Append(lines.data(), lines.size())) {
      why = "the flow file " + out.Flow + " cannot be written";
    }
  }
  if (why) {
    for (const std::string& path : written) platform::EraseFile(path);
  }
  // Reached on success and failure alike once the flag is ours; left behind, it would block later
  // sends to this board.
  platform::EraseFile(out.Busy);
  return why;
}

}  // namespace zw::league
