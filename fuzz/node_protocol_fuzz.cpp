// What a watcher reads from a node, and a node from a watcher, on arbitrary
// bytes: messages split anywhere; a status decodes to what its own encoding
// decodes to; a screen never leaves the cursor off the screen.
#include <cstdlib>
#include <string>

#include "platform/nodes/node_protocol.h"

using namespace zw::platform;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  size_t chunk = data[0] % 17 + 1;
  std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  MessageReader reader(data[0] & 0x80 ? kMaxWatcherPayload : kMaxNodePayload);
  VideoMemory video;
  for (size_t at = 0; at < bytes.size(); at += chunk) {
    reader.Feed(bytes.substr(at, chunk));
    while (auto m = reader.Next()) {
      if (m->Payload.size() > kMaxNodePayload) std::abort();
      if (m->Type == message::kHello) {
        DecodeHello(m->Payload);
      } else if (m->Type == message::kStatus) {
        NodeStatus s = DecodeStatus(m->Payload);
        std::string again = EncodeStatus(s);
        NodeStatus t = DecodeStatus(std::string_view(again).substr(3));
        if (t.Caller != s.Caller || t.Doing != s.Doing || t.Node != s.Node || t.SecondsLeft != s.SecondsLeft ||
            t.Keyboard != s.Keyboard) {
          std::abort();
        }
      } else if (m->Type == message::kScreen) {
        if (auto image = DecodeScreen(m->Payload)) ApplyScreen(*image, video);
        if (video.CursorColumn < 0 || video.CursorColumn >= VideoMemory::kColumns || video.CursorRow < 0 ||
            video.CursorRow >= VideoMemory::kRows || video.PendingBells > 3) {
          std::abort();
        }
      }
    }
  }
  return 0;
}
