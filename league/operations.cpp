/*
 * Carries out the league's commands, each returning a Report of text and exit code. Except for
 * InitBoard, which makes the files the others need, they do their work inside Locked, which takes
 * the league's lock, loads the state and hands it over; the command must save what it changes.
 * Toss, Send and Publish also reach into the door directory, under a second lock taken inside the
 * first. The state is saved before taken packets are erased and before numbered ones go out, so an
 * interrupted run neither loses a packet nor uses a number twice.
 */
#include "league/operations.h"

#include <algorithm>
#include <functional>
#include <optional>

#include "formats/charset.h"
#include "formats/formats.h"
#include "league/credits.h"
#include "league/exchange.h"
#include "league/puzzles.h"
#include "platform/os/directory.h"
#include "platform/os/dosfs.h"
#include "platform/os/node_lock.h"
#include "platform/os/random.h"
#include "text/number.h"

namespace zw::league {
namespace {

// binkd may start a toss for every file of a session at once: each waits its turn.
constexpr int kLeagueLockWaitMs = 60000;
// As long as a door node waits for another's save.
constexpr int kDoorLockWaitMs = 5000;

// Names and summaries are held in CP437 and pass through here before they are printed or logged as
// UTF-8.
std::string Shown(std::string_view cp437) { return formats::Cp437ToUtf8(cp437); }

std::string Quoted(std::string_view cp437) { return "\"" + Shown(cp437) + "\""; }

// Runs the command holding the league's lock, over the state as it is on disk.
Report Locked(const Board& board, platform::Clock& clock, const std::function<void(LeagueState&, Report&)>& command) {
  Report report;
  platform::NodeLock lock(clock, board.Files.Lock());
  // The hold must come before LoadState and last until the command returns: a state read before
  // the lock could be out of date, and saving it would undo another command's work.
  platform::NodeLockHold hold(lock, kLeagueLockWaitMs);
  if (!hold.held()) {
    report.Error(
        "zarnleague: the league's lock " + board.Files.Lock() +
        (hold.result() == platform::NodeLock::Result::Busy ? " is held by another zarnleague" : " cannot be taken"));
    return report;
  }
  std::optional<LeagueState> state = LoadState(board, report);
  // Nothing is saved here. A command that changes the state calls SaveState itself, and one that
  // returns before doing so leaves the file on disk as it was.
  if (state) command(*state, report);
  return report;
}

// The door directory's lock, where a door has left its lock file, so no
// node's save runs in the middle of what the league does there.
template <typename Body>
bool WithDoorLock(const Board& board, platform::Clock& clock, Report& report, Body body) {
  platform::NodeLock lock(clock, board.Config.Door + "/" + platform::kNodeLockName, platform::NodeLock::Side::Maker);
  platform::NodeLockHold hold(lock, kDoorLockWaitMs);
  // The result is tested rather than held(), so an outcome other than Busy or Failed lets the body
  // run even without a hold.
  if (hold.result() == platform::NodeLock::Result::Busy || hold.result() == platform::NodeLock::Result::Failed) {
    report.Error("zarnleague: the door's files in " + board.Config.Door + " are busy on another node; try again");
    return false;
  }
  body();
  return true;
}

// Every league puzzle not yet in the door directory goes there, never over
// a file; one already there (a toss cut short, or its solved name) is left.
void PlacePuzzles(const Board& board, platform::Clock& clock, LeagueState& state, Report& report) {
  if (board.Config.Door.empty()) return;
  // With nothing to place, the door's lock is not taken and a missing door directory is no error.
  bool missing = std::any_of(state.Puzzles.begin(), state.Puzzles.end(),
                             [](const auto& p) { return p.second.Placed.empty(); });
  if (!missing) return;
  if (!platform::IsDirectory(board.Config.Door)) {
    report.Error("zarnleague: no door directory " + board.Config.Door + "; league puzzles wait for it");
    return;
  }
  WithDoorLock(board, clock, report, [&] {
    for (auto& [number, p] : state.Puzzles) {
      if (!p.Placed.empty()) continue;
      const std::string name = LeaguePuzzleName(number);
      // The solved name differs only in its first eight characters; whatever follows them in the
      // league name is kept.
      const std::string solved = "SVPUZZLE" + name.substr(8);
      // Either name counts as placed. A puzzle written just before a failed save is thus adopted
      // on the next run, and a solved one is not put back unsolved. With both there, the solved
      // name, tried last, is the one recorded.
      for (const std::string& there : {name, solved}) {
        if (platform::FileExists(board.Config.Door + "/" + there)) p.Placed = there;
      }
      if (!p.Placed.empty()) continue;
      if (platform::WriteNewFile(board.Config.Door + "/" + name, p.DoorText) == platform::NewFileResult::Written) {
        p.Placed = name;
        report.Line("league puzzle " + std::to_string(number) + ": " + board.Config.Door + "/" + name);
        Log(board, clock, "placed league puzzle " + std::to_string(number) + " as " + name);
      } else {
        // Placed stays empty, so the next toss, send or publish tries this puzzle again.
        report.Error("zarnleague: league puzzle " + std::to_string(number) + " cannot be written to " +
                     board.Config.Door + "/" + name);
      }
    }
  });
}

// The totals of the board's own callers, from its door's credits.
std::optional<std::vector<Score>> OwnScores(const Board& board, platform::Clock& clock, const LeagueState& state,
                                            Report& report) {
  // An empty list means there is nothing to count, for want of a door or a credit file. No value
  // means the totals could not be learned, and Send stops on that instead of planning with totals
  // that are falsely empty.
  if (board.Config.Door.empty()) return std::vector<Score>{};
  std::optional<std::string> text;
  const std::string path = board.Config.Door + "/" + kCreditFileName;
  // Only the read happens under the door's lock; parsing comes after it is released, so nodes wait
  // as briefly as possible.
  if (!WithDoorLock(board, clock, report, [&] { text = platform::ReadFileBytes(path); })) return std::nullopt;
  if (!text) {
    if (platform::FileExists(path)) {
      report.Error("zarnleague: cannot read " + path + ": " + platform::WhyNotReadable(path));
      return std::nullopt;
    }
    return std::vector<Score>{};
  }
  CreditsRead credits = ParseCredits(*text);
  return TotalScores(credits.Credits, state.Puzzles, board.Config.Own);
}

// Offers each packet of one inbound to TakePacket and adds to taken and log for the caller. Taken
// packets stay where they are until Toss has saved the state, while refused ones are moved aside
// at once. An empty folder is an inbound that is not configured.
void TakeFolder(const Board& board, platform::Clock& clock, LeagueState& state, Report& report,
                const std::string& folder, bool secure, std::vector<std::string>& taken,
                std::vector<std::string>& log) {
  if (folder.empty()) return;
  std::optional<std::vector<platform::DirectoryEntry>> entries = platform::ListDirectory(folder);
  if (!entries) {
    report.Error("zarnleague: cannot read the inbound " + folder);
    return;
  }
  std::vector<std::string> names;
  for (const platform::DirectoryEntry& e : *entries) {
    if (!e.Directory && IsPacketFileName(e.Name)) names.push_back(e.Name);
  }
  // Sorting makes the order repeatable whatever the directory listing gives. It is not the order
  // of sending, since the digits in a packet's name are a hash.
  std::sort(names.begin(), names.end());
  const std::string now = TimeText(clock.Now());
  for (const std::string& name : names) {
    const std::string path = folder + "/" + name;
    // At most kMaxPacketBytes + 1 bytes are read, so a huge file does not fill memory and its
    // length still shows that it is too long.
    std::optional<std::string> bytes = ReadLimited(path, kMaxPacketBytes);
    if (!bytes) {
      report.Error("zarnleague: cannot read " + path + "; it is left there");
      continue;
    }
    TakeResult r = TakePacket(state, board.Config, *bytes, secure, now);
    if (r.Taken) {
      taken.push_back(path);
      report.Line("took " + name + ": " + Shown(r.Summary));
      log.push_back("took " + path + ": " + Shown(r.Summary));
      continue;
    }
    // A packet that cannot be moved stays in the inbound, where the next toss meets it again; the
    // error below makes the exit code 1.
    std::optional<std::string> aside = MoveAside(board, path, name);
    std::string where = aside ? "moved to " + board.Files.Refused() + "/" + *aside : "left in " + folder;
    report.Line("refused " + name + ": " + Shown(r.Summary) + "; " + where);
    log.push_back("refused " + path + ": " + Shown(r.Summary) + "; " + where);
    if (!aside) report.Error("zarnleague: " + path + " cannot be moved aside");
  }
}

}  // namespace

// Works from checks to writes: existing files, the configuration text and the random bytes are all
// settled before the first file is written. The configuration follows both key files, so it is not
// written for a board whose keys could not be.
Report InitBoard(const InitOptions& options) {
  Report report;
  const LeagueConfig& c = options.Config;
  const std::string& config = options.ConfigPath;
  LeagueFiles files = FilesOf(config);
  const std::string& directory = files.Directory;
  if (!platform::MakeDirectory(directory)) {
    report.Error("zarnleague init: cannot make the directory " + directory);
    return report;
  }
  for (const std::string& path : {config, files.PrivateKey(), files.PublicKeyFile()}) {
    if (platform::FileExists(path)) {
      report.Error("zarnleague init: " + path + " is there already, and is never replaced");
      return report;
    }
  }
  // The text is checked as the commands will read it.
  ConfigRead check = ParseLeagueConfig(FormatLeagueConfig(c));
  // Formatting and parsing again catches a value that would not survive the trip, before a key is
  // made. The code is 2 because the fault lies in the options given.
  if (!check.Error.empty()) {
    report.Error("zarnleague init: " + check.Error, 2);
    return report;
  }
  Seed seed{};
  if (!platform::RandomBytes(seed.data(), seed.size())) {
    report.Error("zarnleague init: the system gives no random bytes for a key");
    return report;
  }
  SigningKey key = KeyFromSeed(seed);
  if (platform::WriteNewFile(files.PrivateKey(), ToHex(key.Secret) + "\n", true) != platform::NewFileResult::Written) {
    report.Error("zarnleague init: cannot write " + files.PrivateKey());
    return report;
  }
  // With the seed on disk these copies have no further use. key.Public stays, for the file and the
  // report below.
  seed.fill(0);
  key.Secret.fill(0);
  // The chain stops at the first failure, so the steps after it are not attempted.
  if (platform::WriteNewFile(files.PublicKeyFile(), ToHex(key.Public) + "\n") != platform::NewFileResult::Written ||
      platform::WriteNewFile(config, FormatLeagueConfig(c)) != platform::NewFileResult::Written ||
      !platform::MakeDirectory(files.Spool()) || !platform::MakeDirectory(files.Refused())) {
    report.Error("zarnleague init: cannot write the league's files in " + directory);
    return report;
  }
  report.Line(config + ": board " + FormatAddress(c.Own) + " of the league " + Quoted(c.Name) +
              (c.IsHub() ? ", its hub" : ", hub " + FormatAddress(c.Hub)));
  report.Line(c.IsHub() ? "The hub's public key, which every member's zarnleague init takes with --hub-key:"
                        : "The board's public key, which the hub's sysop adds with zarnleague roster add " +
                              FormatAddress(c.Own) + " KEY:");
  // These are the 64 digits that RosterAdd parses back with FromHex<32>.
  report.Line(ToHex(key.Public));
  return report;
}

Report Toss(const Board& board, platform::Clock& clock) {
  return Locked(board, clock, [&](LeagueState& state, Report& report) {
    std::vector<std::string> taken, log;
    // Only the first folder is passed as secure. Both add to the same two lists, so the log gets
    // one write and the erasing below covers both.
    TakeFolder(board, clock, state, report, board.Config.Inbound, true, taken, log);
    TakeFolder(board, clock, state, report, board.Config.Insecure, false, taken, log);
    Log(board, clock, log);
    // This comes before the save so that the names set in Placed are kept along with what was
    // taken.
    PlacePuzzles(board, clock, state, report);
    // What was taken leaves the inbound only once the state holds it; cut
    // short before, a packet is taken again (and refused as a copy after).
    if (!SaveState(board, state, report)) return;
    for (const std::string& path : taken) platform::EraseFile(path);
    // Refusals and placed puzzles leave lines of their own, so this one appears only when Out is
    // otherwise empty.
    if (taken.empty() && report.Out.empty()) report.Line("nothing to take");
  });
}

Report Send(const Board& board, platform::Clock& clock, bool everything) {
  return Locked(board, clock, [&](LeagueState& state, Report& report) {
    // The key is loaded before anything changes, so a missing or refused key file ends the send
    // with no sequence number used.
    std::optional<SigningKey> key = LoadKey(board, report);
    if (!key) return;
    PlacePuzzles(board, clock, state, report);
    std::optional<std::vector<Score>> own = OwnScores(board, clock, state, report);
    if (!own) return;
    // The hub's own totals go straight into its state, before PlanSend reads it; a member's are
    // passed to PlanSend alone.
    if (board.Config.IsHub()) MergeOwnScores(state, *own);
    SendPlan plan = PlanSend(state, board.Config, key->Public, *own, everything);
    // Sequence numbers are kept before any packet is out, so none is ever
    // used twice, whatever ends this send.
    for (Outgoing& out : plan.ToSend) {
      // Peers[] makes an entry for a board not met before. With LastSequence at 7, two packets get
      // 8 and 9, and 9 is what is saved. The loop takes the plan by reference because the numbers
      // must be in the packets when they are formatted and named below.
      Peer& peer = state.Peers[out.To];
      for (Packet& p : out.Packets) p.Sequence = ++peer.LastSequence;
    }
    if (!SaveState(board, state, report)) return;
    for (const Outgoing& out : plan.ToSend) {
      std::vector<std::string> bytes, names;
      // Both lists grow in step, as Attach pairs them by position.
      for (const Packet& p : out.Packets) {
        bytes.push_back(FormatPacket(p, *key));
        names.push_back(PacketFileName(board.Config.Name, p.From, p.To, p.Sequence));
      }
      const std::string to = FormatAddress(out.To);
      // One board's failure does not stop the others. Its numbers stay used, which leaves a gap,
      // and MarkSent is skipped, so the state does not record these packets as sent.
      if (std::optional<std::string> why = Attach(board, clock, out.To, bytes, names)) {
        report.Error("zarnleague send: nothing sent to " + to + ": " + *why);
        Log(board, clock, "nothing sent to " + to + ": " + *why);
        continue;
      }
      MarkSent(state, board.Config, out, *own);
      std::string kinds;
      for (const Packet& p : out.Packets)
        kinds += std::string(kinds.empty() ? "" : ", ") + std::string(KindName(p.Kind));
      const std::string line = "sent " + std::to_string(out.Packets.size()) + " packet" +
                               (out.Packets.size() == 1 ? "" : "s") + " to " + to + " (" + kinds + ")";
      report.Line(line);
      Log(board, clock, line);
    }
    if (plan.ToSend.empty()) {
      // A member with nothing to send still runs MarkSent for its hub, with an empty packet list
      // and the totals just read.
      if (!board.Config.IsHub()) MarkSent(state, board.Config, {board.Config.Hub, {}}, *own);
      report.Line("nothing new to send");
    }
    // Keeps what MarkSent recorded, which the first save could not hold yet. If the run ends
    // before this, packets may be out but unmarked, though their numbers are on disk already.
    SaveState(board, state, report);
  });
}

Report Publish(const Board& board, platform::Clock& clock, const std::vector<std::string>& files) {
  // Asked before the lock is taken, so a member gets this answer at once even while another
  // command runs.
  if (!board.Config.IsHub()) {
    Report report;
    report.Error("zarnleague publish: only the hub publishes; this board is " + FormatAddress(board.Config.Own) +
                 ", the hub " + FormatAddress(board.Config.Hub));
    return report;
  }
  return Locked(board, clock, [&](LeagueState& state, Report& report) {
    // Each file stands alone: a refusal is reported, sets the exit code to 1, and the remaining
    // files are still tried.
    for (const std::string& file : files) {
      std::optional<std::string> bytes = ReadLimited(file, formats::kMaxFileSize);
      if (!bytes || platform::IsDirectory(file)) {
        report.Error(file + ": refused: cannot be read: " + platform::WhyNotReadable(file));
        continue;
      }
      formats::Outcome<Published> p = PublishPuzzle(state, *bytes);
      if (!p.ok()) {
        report.Error(file + ": refused: " + p.Refusal);
      } else {
        report.Line(file + ": " + Shown(p.Value.Summary));
        Log(board, clock, "published " + file + ": " + Shown(p.Value.Summary));
      }
      // Warnings are printed for refused and accepted files alike.
      for (const std::string& w : p.Warnings) report.Line(file + ": warning: " + w);
    }
    // One placing and one save serve all the files, and the hub's own door gets its puzzles here
    // without waiting for a toss.
    PlacePuzzles(board, clock, state, report);
    SaveState(board, state, report);
  });
}

Report RosterAdd(const Board& board, platform::Clock& clock, const std::string& address, const std::string& key,
                 const std::string& name) {
  Report report;
  std::optional<Address> a = ParseAddress(address);
  std::optional<PublicKey> k = FromHex<32>(key);
  // Only the first fault found is reported, and the order matters: *a is read only after the test
  // that the address was parsed. Not being the hub gives code 1, a bad argument 2.
  if (!board.Config.IsHub()) {
    report.Error("zarnleague roster add: only the hub keeps the roster");
  } else if (!a) {
    report.Error("zarnleague roster add: " + address + " is no FTN address", 2);
  } else if (!k) {
    report.Error("zarnleague roster add: the key is 64 hexadecimal digits (the board's league.pub)", 2);
  } else if (*a == board.Config.Own) {
    report.Error("zarnleague roster add: " + address + " is the hub itself", 2);
  } else if (name.size() > kMaxNameLength) {
    report.Error("zarnleague roster add: the name is longer than 40 characters", 2);
  }
  // Past this point both a and k hold values, which the command below relies on.
  if (report.Code != 0) return report;
  return Locked(board, clock, [&](LeagueState& state, Report& out) {
    // The board may have an entry already from packets exchanged; its counts are kept and only the
    // roster fields are set.
    Peer& peer = state.Peers[*a];
    // Worked out here because peer.Key is overwritten below.
    const bool replaced = peer.OnRoster && peer.Key && *peer.Key != *k;
    // Repeating an entry returns before the revision is raised or the state saved. An empty name
    // means the known one is kept, so it does not count as a change.
    if (peer.OnRoster && peer.Key == k && (name.empty() || peer.Name == name)) {
      out.Line(FormatAddress(*a) + " is on the roster already with that key");
      return;
    }
    peer.OnRoster = true;
    peer.Key = k;
    if (!name.empty()) peer.Name = name;
    // The counter is shared by all peers, so each change gets a higher number than those before
    // it: from 6, the state and this peer both become 7.
    peer.Revision = ++state.Revision;
    // Success is reported and logged only once the change is on disk.
    if (!SaveState(board, state, out)) return;
    const std::string line = (replaced ? "replaced the key of " : "added ") + FormatAddress(*a) + " to the roster";
    out.Line(line);
    Log(board, clock, line + " (key " + ToHex(*k) + ")");
  });
}

Report RosterList(const Board& board, platform::Clock& clock) {
  return Locked(board, clock, [&](LeagueState& state, Report& report) {
    for (const auto& [address, peer] : state.Peers) {
      // Boards known only from their traffic are passed over. A "-" fills the key's place for a
      // peer without one, so the name remains the third field.
      if (!peer.OnRoster) continue;
      report.Line(FormatAddress(address) + " " + (peer.Key ? ToHex(*peer.Key) : "-") +
                  (peer.Name.empty() ? "" : " " + Quoted(peer.Name)));
    }
  });
}

Report Status(const Board& board, platform::Clock& clock) {
  return Locked(board, clock, [&](LeagueState& state, Report& report) {
    const LeagueConfig& c = board.Config;
    report.Line("League " + Quoted(c.Name) + ": board " + FormatAddress(c.Own) + ", " + Quoted(c.Board) +
                (c.IsHub() ? ", the hub" : ", a member of the hub " + FormatAddress(c.Hub)));
    size_t placed = 0;
    // The bool adds 1 for a puzzle with a name in Placed and 0 otherwise.
    for (const auto& [n, p] : state.Puzzles) placed += !p.Placed.empty();
    report.Line("Puzzles: " + std::to_string(state.Puzzles.size()) +
                (c.Door.empty() ? "" : ", " + std::to_string(placed) + " of them in " + c.Door));
    // The widths used for the rows must follow this heading: 17, 26, then 20 and 5 together, 7 and
    // 9.
    report.Line("Board            Name                      Last heard           Sent  Taken  Refused");
    // Longer text is returned uncut, so a long field pushes the rest of its row to the right.
    auto pad = [](std::string text, size_t width) {
      if (text.size() < width) text.append(width - text.size(), ' ');
      return text;
    };
    for (const auto& [address, peer] : state.Peers) {
      // An entry off the roster shows only if packets were sent to it, taken from it or refused.
      if (!peer.OnRoster && peer.PacketsSent == 0 && peer.PacketsTaken == 0 && peer.PacketsRefused == 0) continue;
      // The name is cut while still CP437, where a byte is a character; a cut in the UTF-8 text
      // could split one. At most 25 characters leave a space in a column of 26.
      report.Line(pad(FormatAddress(address), 17) + pad(Shown(peer.Name.substr(0, 25)), 26) +
                  pad(peer.LastHeard.empty() ? "never" : peer.LastHeard, 20) +
                  text::PadLeft(static_cast<long long>(peer.PacketsSent), 5) +
                  text::PadLeft(static_cast<long long>(peer.PacketsTaken), 7) +
                  text::PadLeft(static_cast<long long>(peer.PacketsRefused), 9));
    }
    report.Line("Refused packets: " + std::to_string(state.PacketsRefused) +
                (state.PacketsRefused ? " (in " + board.Files.Refused() + "; why in " + board.Files.Log() + ")" : ""));
  });
}

Report PrintStandings(const Board& board, platform::Clock& clock) {
  return Locked(board, clock, [&](LeagueState& state, Report& report) {
    // MakeStandings settles the order, and the rank is just the place in its list, so two boards
    // level on points still get different numbers, such as 3 and 4.
    Standings s = MakeStandings(state, board.Config.Own, board.Config.Board);
    report.Line("League " + Quoted(board.Config.Name) + " standings");
    report.Line("Boards");
    int rank = 0;
    for (const BoardStanding& b : s.Boards) {
      report.Line(text::PadLeft(++rank, 4) + ". " + Shown(b.Name) + " (" + FormatAddress(b.Board) +
                  "): " + std::to_string(b.Points) + " points, " + std::to_string(b.Players) +
                  (b.Players == 1 ? " player" : " players"));
    }
    report.Line("Players");
    // Players are counted from 1 again.
    rank = 0;
    for (const PlayerStanding& p : s.Players) {
      report.Line(text::PadLeft(++rank, 4) + ". " + Shown(p.Player) + ", " + Shown(p.BoardName) + ": " +
                  std::to_string(p.Points) + " points, " + std::to_string(p.Words) +
                  (p.Words == 1 ? " word" : " words"));
    }
  });
}

}  // namespace zw::league
