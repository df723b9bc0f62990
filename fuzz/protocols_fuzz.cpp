// Any bytes as a protocol file: read through the door's text file reader,
// which must give the lines the in-memory split gives (LF ends a line, a CR
// before it dropped, each cut to 255), and the table must stay within its limits.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "game/protocols.h"
#include "platform/os/dosfs.h"
#include "tests/support/game_fixture.h"
#include "text/lines.h"

namespace {

// The same lines split in memory, the way the puzzle and drop-file readers split them.
std::vector<std::string> PlainLines(std::string_view bytes) {
  std::vector<std::string> lines;
  for (zw::text::TextLines plain(bytes); !plain.AtEnd();) lines.push_back(plain.NextLine());
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A file in memory where there is such a file system: the run writes one per input.
  static const std::string name = std::string(std::filesystem::exists("/dev/shm") ? "/dev/shm" : "/tmp") +
                                  "/zw-protocols-fuzz-" + std::to_string(getpid()) + ".dat";
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  zw::testing::WriteFile(name, std::string(bytes));
  zw::platform::TextFile file;
  if (!file.Open(name)) std::abort();
  std::vector<std::string> lines;
  for (std::string line; file.ReadLine(line, zw::text::kMaxLine);) lines.push_back(line);
  if (file.failed() || lines != PlainLines(bytes)) std::abort();

  std::vector<zw::game::TransferProtocol> table = zw::game::ReadProtocols(lines);
  if (table.size() > zw::game::kMaxProtocols) std::abort();
  for (const auto& p : table) {
    if (p.Name.size() > 33 || p.Command.size() > 40) std::abort();
  }
  if (zw::game::OfferedProtocols(table) > table.size()) std::abort();
  return 0;
}
