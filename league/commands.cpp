/*
 * Turns the words of a command line into one league operation and returns its Report. RunCommand
 * takes the leading --config words and the command, lets Split sort the rest into options and
 * plain words, and refuses combinations the command does not take. The board is loaded only after
 * those checks. init branches off earlier and loads no board: it builds configuration text from
 * its options, has ParseLeagueConfig check it and passes the result to InitBoard.
 */
#include "league/commands.h"

#include <map>
#include <optional>

#include "league/operations.h"
#include "platform/os/clock.h"
#include "platform/os/directory.h"

namespace zw::league {
namespace {

constexpr const char* kUsage =
    "Usage:\n"
    "  zarnleague [--config FILE] init --league NAME --address ADDRESS --hub ADDRESS\n"
    "             --outbound DIR --inbound DIR [--insecure DIR] [--door DIR]\n"
    "             [--board NAME] [--hub-key KEY] [--flavour FLAVOUR] [--zone ZONE]\n"
    "  zarnleague [--config FILE] roster add ADDRESS PUBLIC-KEY [--name NAME]\n"
    "  zarnleague [--config FILE] roster\n"
    "  zarnleague [--config FILE] publish PUZZLE-FILE...\n"
    "  zarnleague [--config FILE] send [--all]\n"
    "  zarnleague [--config FILE] toss\n"
    "  zarnleague [--config FILE] status\n"
    "  zarnleague [--config FILE] standings\n"
    "\n"
    "A league of BBSes over binkd: the hub publishes puzzles and merges every\n"
    "board's scores; send writes packets into binkd's outbound, toss takes\n"
    "what binkd brought into the secure inbound. FILE is the board's league\n"
    "configuration, league.cfg in the current directory by default; the keys,\n"
    "the state (league.dat) and the log (league.log) lie beside it.\n"
    "  init       writes the configuration and the board's key, and prints its public key\n"
    "  roster add the hub takes a member's packets, signed by its key\n"
    "  publish    the hub makes league puzzles of crossword files (any zarnasst import reads)\n"
    "  send       what changed since the last send; --all everything again\n"
    "  toss       takes the packets in the inbound; refused ones go to refused/\n"
    "  status     the boards, when each was last heard from, packets sent, taken, refused\n"
    "  standings  the boards and players, as callers see them\n";

// Misuse is reported with the reason first and the whole usage text after it, under code 2, the
// same code RunCommand sets when no command is given.
Report Usage(const std::string& why) {
  Report r;
  r.Error("zarnleague: " + why, 2);
  r.Err += kUsage;
  return r;
}

// Options of the form --name VALUE or --name=VALUE, and the other words.
struct Words {
  // Keys keep their dashes, as in "--hub". A repeated option replaces the earlier value.
  std::map<std::string, std::string> Options;
  std::vector<std::string> Plain;
  bool All = false, Help = false;
  // When set, Split stopped at that word and the other fields hold only what came before it.
  std::string Error;
};

// Sorts the words from index from onwards; valued names the options that take a value. Whether an
// option suits the command is not known here and is left to the caller.
Words Split(const std::vector<std::string>& args, size_t from, std::initializer_list<const char*> valued) {
  Words w;
  bool optionsEnd = false;
  for (size_t i = from; i < args.size(); ++i) {
    const std::string& a = args[i];
    // A lone "-" is a plain word, and so is everything after "--", which lets a file name begin
    // with a dash.
    if (optionsEnd || a.size() < 2 || a[0] != '-') {
      w.Plain.push_back(a);
      continue;
    }
    if (a == "--") {
      optionsEnd = true;
    } else if (a == "--all") {
      w.All = true;
    } else if (a == "--help" || a == "-h") {
      w.Help = true;
    } else {
      // Without '=' the find gives npos and substr takes the whole word, so name is as long as a.
      // The length comparison below tells the two forms apart by this.
      std::string name = a.substr(0, a.find('='));
      bool known = false;
      for (const char* v : valued) known = known || name == v;
      if (!known) {
        w.Error = "unknown option " + a;
        return w;
      }
      if (name.size() < a.size()) {
        // The split is at the first '=', so "--name=a=b" gives the value "a=b" and "--name=" an
        // empty one.
        w.Options[name] = a.substr(name.size() + 1);
      } else if (i + 1 < args.size()) {
        // The next word is the value even if it begins with a dash; the increment keeps the loop
        // from reading it again as a word of its own.
        w.Options[name] = args[++i];
      } else {
        w.Error = name + " needs a value";
        return w;
      }
    }
  }
  return w;
}

// Makes a path independent of the directory a later run starts in: "outb" given in /bbs becomes
// /bbs/outb. An empty path stays empty, so it does not turn into the current directory.
std::string AbsolutePath(const std::string& path) {
  if (path.empty() || path[0] == '/') return path;
  return platform::CurrentDirectory().value_or(".") + "/" + path;
}

Report Init(const std::string& configPath, const Words& w) {
  InitOptions options;
  options.ConfigPath = AbsolutePath(configPath);
  // A missing option reads as an empty string, so "--league=" is treated just like no --league at
  // all.
  auto get = [&w](const char* name) {
    auto it = w.Options.find(name);
    return it == w.Options.end() ? std::string() : it->second;
  };
  for (const char* needed : {"--league", "--address", "--hub", "--outbound", "--inbound"}) {
    if (get(needed).empty()) return Usage(std::string("init needs ") + needed);
  }
  // The configuration's own reader checks every value, with its messages.
  std::string text = "LEAGUE " + get("--league") + "\nADDRESS " + get("--address") + "\nHUB " + get("--hub") +
                     "\nOUTBOUND " + AbsolutePath(get("--outbound")) + "\nINBOUND " + AbsolutePath(get("--inbound")) +
                     "\n";
  // Writes a line only for an option with a value, because the reader refuses a key without one;
  // its own defaults then apply to what is left out.
  auto add = [&text, &get](const char* option, const char* key, bool path) {
    std::string v = get(option);
    if (!v.empty()) text += std::string(key) + " " + (path ? AbsolutePath(v) : v) + "\n";
  };
  add("--insecure", "INSECURE", true);
  add("--door", "DOOR", true);
  add("--board", "BOARD", false);
  add("--hub-key", "HUBKEY", false);
  add("--flavour", "FLAVOUR", false);
  add("--zone", "ZONE", false);
  // The text is read back line by line, so a line end inside a value would start a second key.
  // This has to be ruled out before the text is parsed.
  for (const auto& [name, value] : w.Options) {
    if (value.find('\n') != std::string::npos) return Usage(name + " holds a line end");
  }
  ConfigRead read = ParseLeagueConfig(text);
  // The reader's line number is not passed on, since it counts lines of the text built here.
  if (!read.Error.empty()) return Usage("init: " + read.Error);
  options.Config = read.Config;
  return InitBoard(options);
}

}  // namespace

Report RunCommand(const std::vector<std::string>& args) {
  std::string configPath = "league.cfg";
  size_t at = 0;
  // Takes --config words only while they stand before the command; if there are several, the last
  // one wins. The rfind from position 0 is a test for the prefix.
  while (at < args.size() && (args[at] == "--config" || args[at].rfind("--config=", 0) == 0)) {
    if (args[at] == "--config") {
      if (at + 1 >= args.size()) return Usage("--config needs a value");
      configPath = args[at + 1];
      at += 2;
    } else {
      // 9 is the length of "--config=".
      configPath = args[at].substr(9);
      ++at;
    }
  }
  if (at >= args.size() || args[at] == "--help" || args[at] == "-h" || args[at] == "help") {
    Report r;
    // A missing command is an error, with the usage text in Err and code 2; help that was asked
    // for goes to Out and leaves the code alone.
    if (at >= args.size()) r.Code = 2;
    (at >= args.size() ? r.Err : r.Out) += kUsage;
    return r;
  }
  const std::string& command = args[at];
  // One list serves all commands, so Split accepts a known option after the wrong command and the
  // checks below have to narrow it down.
  Words w = Split(args, at + 1,
                  {"--league", "--address", "--hub", "--outbound", "--inbound", "--insecure", "--door", "--board",
                   "--hub-key", "--flavour", "--zone", "--name", "--config"});
  if (!w.Error.empty()) return Usage(w.Error);
  if (w.Help) {
    Report r;
    r.Out = kUsage;
    return r;
  }
  if (command == "init") {
    if (!w.Plain.empty()) return Usage("init takes no file names");
    return Init(configPath, w);
  }
  // roster passes this check because "roster add" carries its address and key as plain words;
  // their number is checked further down.
  const bool takesFiles = command == "publish" || command == "roster";
  if (!takesFiles && !w.Plain.empty()) return Usage(command + " takes no " + w.Plain[0]);
  if (w.All && command != "send") return Usage("--all belongs to send");
  if (command != "roster" && !w.Options.empty()) {
    return Usage(w.Options.begin()->first + " does not belong to " + command);
  }
  if (command == "publish" && w.Plain.empty()) return Usage("publish needs a puzzle file");
  if (command == "roster") {
    // "roster list" is accepted as another way to write "roster".
    bool list = w.Plain.empty() || (w.Plain.size() == 1 && w.Plain[0] == "list");
    bool add = w.Plain.size() == 3 && w.Plain[0] == "add";
    if (!list && !add) return Usage("roster add ADDRESS PUBLIC-KEY, or roster alone to list it");
    for (const auto& [name, value] : w.Options) {
      // --name goes with "roster add" alone; listing takes no options.
      if (name != "--name" || !add) return Usage(name + " does not belong to roster");
    }
  } else if (command != "publish" && command != "send" && command != "toss" && command != "status" &&
             command != "standings") {
    return Usage("unknown command " + command);
  }

  Report report;
  // LoadBoard is given report to fill, and that report is the whole answer when no board comes
  // back.
  std::optional<Board> board = LoadBoard(configPath, report);
  if (!board) return report;
  platform::SystemClock clock;
  if (command == "publish") return Publish(*board, clock, w.Plain);
  if (command == "send") return Send(*board, clock, w.All);
  if (command == "toss") return Toss(*board, clock);
  if (command == "status") return Status(*board, clock);
  if (command == "standings") return PrintStandings(*board, clock);
  // Only roster gets this far. Its words are either a listing or "add" with exactly two more, so
  // the indexes 1 and 2 below exist.
  if (w.Plain.empty() || w.Plain[0] == "list") return RosterList(*board, clock);
  auto name = w.Options.find("--name");
  return RosterAdd(*board, clock, w.Plain[1], w.Plain[2], name == w.Options.end() ? "" : name->second);
}

}  // namespace zw::league
