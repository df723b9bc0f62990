// The sysop's side of the node sockets: who is on which node, and the
// connection a watcher holds to one node.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/nodes/node_protocol.h"
#include "platform/nodes/node_socket.h"
#include "platform/os/poll_source.h"

namespace zw::platform {

struct NodeReport {
  std::string Id;  // "3", or "3-PID" for a second node on that number
  bool Answered = false;
  NodeStatus Status;
  std::string Problem;  // why it did not answer
};

// Asks every node socket in the directory at once, each for at most
// timeoutMs; sockets nobody answers on (left by a killed node) are left out.
std::vector<NodeReport> QueryNodes(const NodeDirectory& directory, int timeoutMs, std::string& error);
// Why a node that greets with another protocol version is not asked or watched.
std::string VersionProblem(uint8_t version);

// A watcher's connection to one node. As a poll source it reads what the
// node sends while the watcher waits; what the watcher sends is queued and
// written when it says.
class NodeConnection : public PollSource {
 public:
  // Connects to the named socket; null with why not in `why` ("no such
  // socket", "nobody answers on it", or the system's reason).
  static std::unique_ptr<NodeConnection> Open(const NodeDirectory& directory, const std::string& name,
                                              std::string& why);
  explicit NodeConnection(int fd) : Fd_(fd) {}
  ~NodeConnection() override;
  NodeConnection(const NodeConnection&) = delete;
  NodeConnection& operator=(const NodeConnection&) = delete;

  // Whether the last wait brought something (read into reader()); asking
  // clears it.
  bool TakeArrived();
  // False once the node has closed the stream or sent what no node sends.
  bool open() const { return Open_; }
  MessageReader& reader() { return Reader_; }
  void Queue(uint8_t type, std::string_view payload) { ToNode_ += EncodeMessage(type, payload); }
  // Writes what is queued as far as the socket takes it now; what a node
  // that has gone cannot take is dropped (the next read says it has gone).
  void WriteQueued();
  // One message now, past the queue, without waiting and whether or not
  // it leaves: a watcher's last word.
  void SendAtOnce(uint8_t type, std::string_view payload);

  void Prepare(std::vector<pollfd>& fds) override;
  void Handle(const pollfd* fds, size_t count) override;

 private:
  int Fd_;
  MessageReader Reader_{kMaxNodePayload};
  std::string ToNode_;
  bool Open_ = true, Arrived_ = false;
};

}  // namespace zw::platform
