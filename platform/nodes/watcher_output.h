// What a node still has to send one watcher. Bounded: the newest status and
// the newest screen replace ones not yet begun, so a watcher that reads
// slowly holds at most one message in flight and one of each kind waiting,
// however often the caller's screen changes. Pure: no descriptors.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

namespace zw::platform {

class WatcherOutput {
 public:
  enum class Kind { Once, Status, Screen };

  // Sets when the buffer has last moved, for Stalled.
  explicit WatcherOutput(int64_t nowMs = 0) : ProgressMs_(nowMs) {}

  // A whole message. A status or a screen takes the place of one of its
  // kind that has not begun to leave (a screen keeps the bells of the one it
  // replaces); a Once message is always added.
  void Put(Kind kind, std::string message, int64_t nowMs);
  // The bytes to write next (empty when there are none).
  std::string_view Front() const;
  // n bytes of Front have been written.
  void Consumed(size_t n, int64_t nowMs);
  bool empty() const { return Queue_.empty(); }
  size_t size() const;
  // Bytes have waited and none has left for limitMs.
  bool Stalled(int64_t nowMs, int64_t limitMs) const;

 private:
  struct Entry {
    WatcherOutput::Kind Kind;
    std::string Bytes;
  };
  std::deque<Entry> Queue_;
  size_t Offset_ = 0;  // of the front entry, already written
  int64_t ProgressMs_;
};

}  // namespace zw::platform
