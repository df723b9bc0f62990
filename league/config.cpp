/*
 * Reads configuration text into a LeagueConfig and writes one back in the same form. Parsing stops
 * at the first fault and reports it with its line number. Required keys and defaults wait until
 * the last line has been read, because some defaults come from other keys and the keys may stand
 * in any order. FilesOf works from the configuration's path alone, without reading it.
 */
#include "league/config.h"

#include "text/case.h"
#include "text/lines.h"

namespace zw::league {
namespace {

struct Line {
  std::string Key, Value;
};

// Cuts at the first space or tab, so a value may itself hold spaces, and raises the key to upper
// case, so "hub" and "HUB" are the same. A key alone leaves Value empty.
Line Split(std::string_view line) {
  line = text::TrimSpace(line);
  size_t end = line.find_first_of(" \t");
  Line out;
  out.Key = text::UpperCase(line.substr(0, end));
  if (end != std::string_view::npos) out.Value = std::string(text::TrimSpace(line.substr(end)));
  return out;
}

bool Printable(std::string_view text) {
  for (char c : text) {
    // As a signed char, a byte from 128 up would be negative and fail the test below; unsigned, it
    // passes, so names may hold non-ASCII letters.
    auto b = static_cast<unsigned char>(c);
    if (b < 32 || b == 127) return false;
  }
  return true;
}

}  // namespace

ConfigRead ParseLeagueConfig(std::string_view text) {
  ConfigRead out;
  LeagueConfig& c = out.Config;
  bool haveAddress = false, haveHub = false;
  // Kept apart from the configuration until the end, so that no FLAVOUR line can be told from
  // "FLAVOUR normal".
  std::optional<Flavour> flavour;
  text::TextLines lines(text);
  int number = 0;
  // Returns a copy of out with whatever was read so far, so a caller must look at Error before
  // using Config.
  auto fail = [&out, &number](std::string why) {
    out.Error = std::move(why);
    out.Line = number;
    return out;
  };
  while (!lines.AtEnd()) {
    ++number;
    std::string raw = lines.NextLine();
    std::string_view trimmed = text::TrimSpace(raw);
    // A semicolon makes a comment only at the start of a line; later in the line it belongs to the
    // value.
    if (trimmed.empty() || trimmed[0] == ';') continue;
    Line line = Split(trimmed);
    const std::string& v = line.Value;
    if (v.empty()) return fail(line.Key + " has no value");
    if (!Printable(v)) return fail(line.Key + " holds a control character");
    if (line.Key == "LEAGUE" || line.Key == "BOARD") {
      if (v.size() > kMaxNameLength) return fail(line.Key + " is longer than 40 characters");
      (line.Key == "LEAGUE" ? c.Name : c.Board) = v;
    } else if (line.Key == "ADDRESS" || line.Key == "HUB") {
      std::optional<Address> a = ParseAddress(v);
      if (!a) return fail(v + " is no FTN address (zone:net/node or zone:net/node.point)");
      (line.Key == "ADDRESS" ? c.Own : c.Hub) = *a;
      (line.Key == "ADDRESS" ? haveAddress : haveHub) = true;
    } else if (line.Key == "HUBKEY") {
      c.HubKey = FromHex<32>(v);
      if (!c.HubKey) return fail("HUBKEY is not a public key of 64 hexadecimal digits");
    } else if (line.Key == "OUTBOUND") {
      c.Outbound = v;
    } else if (line.Key == "INBOUND") {
      c.Inbound = v;
    } else if (line.Key == "INSECURE") {
      c.Insecure = v;
    } else if (line.Key == "DOOR") {
      c.Door = v;
    } else if (line.Key == "FLAVOUR") {
      std::string lower = v;
      for (char& ch : lower) ch = static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch + 32 : ch);
      flavour = ParseFlavour(lower);
      if (!flavour) return fail("FLAVOUR is normal, crash, direct or hold");
    } else if (line.Key == "ZONE") {
      // Borrows the address reader for its zone limits: "2" is tried as "2:1/1" and only the zone
      // is kept.
      std::optional<Address> probe = ParseAddress(v + ":1/1");
      if (!probe) return fail("ZONE is a zone number from 1 to 4095");
      c.DefaultZone = probe->Zone;
    } else {
      return fail("unknown key " + line.Key);
    }
  }
  number = 0;
  if (c.Name.empty()) return fail("LEAGUE is missing");
  if (!haveAddress) return fail("ADDRESS is missing");
  if (!haveHub) return fail("HUB is missing");
  if (c.Outbound.empty()) return fail("OUTBOUND is missing");
  if (c.Inbound.empty()) return fail("INBOUND is missing");
  if (!c.IsHub() && !c.HubKey) return fail("HUBKEY is missing: a member takes packets only from the hub's key");
  if (c.Board.empty()) c.Board = FormatAddress(c.Own);
  // 0 can stand for "not given", as ParseAddress never yields zone 0.
  if (c.DefaultZone == 0) c.DefaultZone = c.Own.Zone;
  // A FLAVOUR line wins; without one a hub holds its packets and a member sends them as normal.
  c.SendFlavour = flavour ? *flavour : c.IsHub() ? Flavour::Hold : Flavour::Normal;
  return out;
}

std::string FormatLeagueConfig(const LeagueConfig& c) {
  std::string out = "; The board's league configuration (zarnleague(1)).\n";
  // Skips empty values, since a key without a value would make the file unreadable to
  // ParseLeagueConfig.
  auto line = [&out](std::string_view key, std::string_view value) {
    if (!value.empty()) out += std::string(key) + " " + std::string(value) + "\n";
  };
  line("LEAGUE", c.Name);
  line("ADDRESS", FormatAddress(c.Own));
  line("HUB", FormatAddress(c.Hub));
  if (c.HubKey) line("HUBKEY", ToHex(*c.HubKey));
  line("BOARD", c.Board);
  line("OUTBOUND", c.Outbound);
  line("INBOUND", c.Inbound);
  line("INSECURE", c.Insecure);
  line("DOOR", c.Door);
  line("FLAVOUR", FlavourName(c.SendFlavour));
  // Left out when it equals the board's own zone, which the reader fills in by itself.
  if (c.DefaultZone != c.Own.Zone) line("ZONE", std::to_string(c.DefaultZone));
  return out;
}

// Gives the folder the configuration lies in: "league.cfg" gives ".", "/bbs/league.cfg" gives
// "/bbs". A file in the root needs its own case, as cutting at slash 0 would leave an empty name.
LeagueFiles FilesOf(std::string_view configPath) {
  size_t slash = configPath.rfind('/');
  if (slash == std::string_view::npos) return {"."};
  if (slash == 0) return {"/"};
  return {std::string(configPath.substr(0, slash))};
}

}  // namespace zw::league
