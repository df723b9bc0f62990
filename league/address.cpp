/*
 * Turns address text into four range-checked numbers and back, and turns those numbers into the
 * folder, flow file and busy flag paths of one board. OutboundFilesOf checks nothing itself: its
 * fixed-width hexadecimal names rest on the limits that ParseAddress enforces. FlavourName holds
 * the one list of flavour words, and ParseFlavour searches it. The functions keep no state and
 * never touch the disk.
 */
#include "league/address.h"

#include <cstdio>

namespace zw::league {
namespace {

constexpr int kMostPart = 32767;

// Digits only, at most five, within the FTN range.
std::optional<int> Part(std::string_view text) {
  // Five digits reach 99999 at most, so value cannot overflow before the range check. Leading
  // zeros count towards the five: 00021 reads as 21, 000021 is refused.
  if (text.empty() || text.size() > 5) return std::nullopt;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value > kMostPart) return std::nullopt;
  return value;
}

std::string Hex(int value, int digits) {
  char buffer[16];
  // The width pads but never cuts: 21 in three digits is 015, while a value too large for its
  // width would lengthen the name.
  std::snprintf(buffer, sizeof buffer, "%0*x", digits, static_cast<unsigned>(value));
  return buffer;
}

}  // namespace

std::optional<Address> ParseAddress(std::string_view text) {
  if (size_t at = text.find('@'); at != std::string_view::npos) {
    std::string_view domain = text.substr(at + 1);
    if (domain.empty() || domain.size() > 8) return std::nullopt;
    for (char c : domain) {
      bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
      if (!letter) return std::nullopt;
    }
    text = text.substr(0, at);
  }
  size_t colon = text.find(':');
  size_t slash = text.find('/');
  if (colon == std::string_view::npos || slash == std::string_view::npos || slash < colon) return std::nullopt;
  // The search starts at the slash, so a dot in the zone or net stays in that part and fails there
  // as a non-digit.
  size_t dot = text.find('.', slash);
  std::string_view nodeText = text.substr(slash + 1,
                                          dot == std::string_view::npos ? std::string_view::npos : dot - slash - 1);
  auto zone = Part(text.substr(0, colon));
  auto net = Part(text.substr(colon + 1, slash - colon - 1));
  auto node = Part(nodeText);
  // No dot means point 0, the node itself. A dot with nothing after it still goes to Part, which
  // refuses the empty text.
  std::optional<int> point = 0;
  if (dot != std::string_view::npos) point = Part(text.substr(dot + 1));
  // The outbound names a zone in three hexadecimal digits.
  if (!zone || !net || !node || !point || *zone == 0 || *zone > 0xfff) return std::nullopt;
  return Address{*zone, *net, *node, *point};
}

std::string FormatAddress(const Address& a) {
  std::string out = std::to_string(a.Zone) + ":" + std::to_string(a.Net) + "/" + std::to_string(a.Node);
  if (a.Point != 0) out += "." + std::to_string(a.Point);
  return out;
}

// The comparison is exact, so "Hold" matches nothing; a caller that accepts any case lowers the
// word first.
std::optional<Flavour> ParseFlavour(std::string_view word) {
  for (Flavour f : {Flavour::Normal, Flavour::Crash, Flavour::Direct, Flavour::Hold}) {
    if (word == FlavourName(f)) return f;
  }
  return std::nullopt;
}

std::string_view FlavourName(Flavour flavour) {
  switch (flavour) {
    case Flavour::Normal: return "normal";
    case Flavour::Crash: return "crash";
    case Flavour::Direct: return "direct";
    case Flavour::Hold: return "hold";
  }
  return "normal";
}

OutboundFiles OutboundFilesOf(std::string_view outbound, int defaultZone, const Address& to, Flavour flavour) {
  std::string folder(outbound);
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  if (to.Zone != defaultZone) folder += "." + Hex(to.Zone, 3);
  std::string stem = Hex(to.Net, 4) + Hex(to.Node, 4);
  // The folder must take the node's stem before stem is replaced by the point number.
  if (to.Point != 0) {
    folder += "/" + stem + ".pnt";
    stem = Hex(to.Point, 8);
  }
  // Indexed by the enum's value, so the order here must stay that of Flavour's declaration.
  static constexpr const char* kFlow[] = {".flo", ".clo", ".dlo", ".hlo"};
  std::string base = folder + "/" + stem;
  return {folder, base + kFlow[static_cast<int>(flavour)], base + ".bsy"};
}

}  // namespace zw::league
