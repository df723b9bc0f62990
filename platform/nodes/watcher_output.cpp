/*
 * Queues one watcher's unsent messages: Put adds or replaces, Front shows the next bytes, and
 * Consumed must be told how many of them were written. Offset_ belongs to the front entry alone
 * and returns to 0 when that entry leaves.
 */
#include "platform/nodes/watcher_output.h"

#include <algorithm>

#include "platform/nodes/node_protocol.h"

namespace zw::platform {

void WatcherOutput::Put(Kind kind, std::string message, int64_t nowMs) {
  // Restarts the stall clock, or the idle time before this message would count as waiting.
  if (Queue_.empty()) ProgressMs_ = nowMs;
  if (kind != Kind::Once) {
    // The front entry may be half written; only a later one can be replaced.
    for (size_t i = Offset_ > 0 ? 1 : 0; i < Queue_.size(); ++i) {
      Entry& e = Queue_[i];
      if (e.Kind != kind) continue;
      if (kind == Kind::Screen && e.Bytes.size() > kScreenBellsAt && message.size() > kScreenBellsAt) {
        // The count is one byte, so 200 and 100 bells become 255.
        int bells = static_cast<uint8_t>(e.Bytes[kScreenBellsAt]) + static_cast<uint8_t>(message[kScreenBellsAt]);
        message[kScreenBellsAt] = static_cast<char>(std::min(bells, 255));
      }
      e.Bytes = std::move(message);
      return;
    }
  }
  Queue_.push_back(Entry{kind, std::move(message)});
}

std::string_view WatcherOutput::Front() const {
  if (Queue_.empty()) return {};
  return std::string_view(Queue_.front().Bytes).substr(Offset_);
}

void WatcherOutput::Consumed(size_t n, int64_t nowMs) {
  if (n == 0) return;
  ProgressMs_ = nowMs;
  // n may finish one entry and reach into the next.
  while (n > 0 && !Queue_.empty()) {
    size_t left = Queue_.front().Bytes.size() - Offset_;
    if (n < left) {
      Offset_ += n;
      return;
    }
    n -= left;
    Queue_.pop_front();
    Offset_ = 0;
  }
}

size_t WatcherOutput::size() const {
  size_t total = 0;
  for (const Entry& e : Queue_) total += e.Bytes.size();
  return total - Offset_;
}

bool WatcherOutput::Stalled(int64_t nowMs, int64_t limitMs) const {
  return !Queue_.empty() && nowMs - ProgressMs_ >= limitMs;
}

}  // namespace zw::platform
