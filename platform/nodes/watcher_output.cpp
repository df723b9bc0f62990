#include "platform/nodes/watcher_output.h"

#include <algorithm>

#include "platform/nodes/node_protocol.h"

namespace zw::platform {

void WatcherOutput::Put(Kind kind, std::string message, int64_t nowMs) {
  if (queue_.empty()) progressMs_ = nowMs;
  if (kind != Kind::Once) {
    // The front entry may be half written; only a later one can be replaced.
    for (size_t i = offset_ > 0 ? 1 : 0; i < queue_.size(); ++i) {
      Entry& e = queue_[i];
      if (e.kind != kind) continue;
      if (kind == Kind::Screen && e.bytes.size() > kScreenBellsAt && message.size() > kScreenBellsAt) {
        int bells = static_cast<uint8_t>(e.bytes[kScreenBellsAt]) + static_cast<uint8_t>(message[kScreenBellsAt]);
        message[kScreenBellsAt] = static_cast<char>(std::min(bells, 255));
      }
      e.bytes = std::move(message);
      return;
    }
  }
  queue_.push_back(Entry{kind, std::move(message)});
}

std::string_view WatcherOutput::Front() const {
  if (queue_.empty()) return {};
  return std::string_view(queue_.front().bytes).substr(offset_);
}

void WatcherOutput::Consumed(size_t n, int64_t nowMs) {
  if (n == 0) return;
  progressMs_ = nowMs;
  while (n > 0 && !queue_.empty()) {
    size_t left = queue_.front().bytes.size() - offset_;
    if (n < left) {
      offset_ += n;
      return;
    }
    n -= left;
    queue_.pop_front();
    offset_ = 0;
  }
}

size_t WatcherOutput::size() const {
  size_t total = 0;
  for (const Entry& e : queue_) total += e.bytes.size();
  return total - offset_;
}

bool WatcherOutput::Stalled(int64_t nowMs, int64_t limitMs) const {
  return !queue_.empty() && nowMs - progressMs_ >= limitMs;
}

}  // namespace zw::platform
