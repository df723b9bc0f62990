/*
 * Drives a node's watcher server over real Unix sockets: a test alters the video memory or has a
 * peer send, lets the server act through Publish or Serve, then reads what each peer received.
 * What a peer sends is looked at after a Serve, and what the node wrote shows up in Got after a
 * Read, so the order of these calls matters. Rates and stall limits run on a fake clock that the
 * tests advance by hand; the poll timeouts take real time. The last test forks a child, so that
 * the connection comes from another user.
 */
#include "platform/nodes/node_server.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>

#include "platform/os/exit.h"
#include "tests/support/fake_clock.h"
#include "tests/support/temp_dir.h"
#include "tests/support/unix_socket.h"

namespace zw::platform {
namespace {

// A relative path, resolved against the working directory each time it is used.
constexpr const char* kDir = ".zarnword-nodes";

// Uses lstat, so a symlink reports itself and not its target. The result keeps the file type bits,
// which is why callers mask with 07777 to compare permissions.
mode_t ModeOf(const std::string& path) {
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) return 0;
  return st.st_mode;
}

// Works because the type bits of an existing entry are never all zero, so even a file of mode 0000
// counts as present. An lstat that fails for another reason reads as absent too.
bool Exists(const std::string& path) { return ModeOf(path) != 0; }

void Serve(NodeServer& server, int ms = 50) {
  std::vector<pollfd> fds;
  PollSource* sources[] = {&server};
  PollWith(fds, sources, ms);
}

// A watcher as the test plays it: connects, reads what has come, sends.
struct Peer {
  int Fd = -1;
  MessageReader Reader{kMaxNodePayload};
  std::vector<MessageReader::Message> Got;
  bool Closed = false;

  // A failed connect counts as closed from the start, so a loop waiting for Closed ends at once.
  explicit Peer(const std::string& path) : Fd(testing::ConnectUnixSocket(path)) { Closed = Fd < 0; }
  // A test that closes Fd itself must set it to -1, or the number would be closed twice and might
  // by then belong to another descriptor.
  ~Peer() {
    if (Fd >= 0) close(Fd);
  }
  // Takes in all the bytes that have arrived without blocking, then splits them into messages, so
  // those sent just before the node hung up still land in Got. EAGAIN only means nothing more for
  // now; end of stream or another error sets Closed.
  void Read() {
    char buf[65536];
    for (;;) {
      ssize_t n = recv(Fd, buf, sizeof buf, MSG_DONTWAIT);
      if (n > 0) {
        Reader.Feed(std::string_view(buf, static_cast<size_t>(n)));
        continue;
      }
      if (n == 0 || (n < 0 && errno != EAGAIN)) Closed = true;
      break;
    }
    while (auto m = Reader.Next()) Got.push_back(*m);
  }
  // The ASSERT returns from this helper only, so the calling test goes on after a failure.
  // MSG_NOSIGNAL turns a write to a closed socket into an error instead of a SIGPIPE that would
  // kill the test program.
  void Send(uint8_t type, std::string_view payload = {}) {
    std::string m = EncodeMessage(type, payload);
    ASSERT_EQ(send(Fd, m.data(), m.size(), MSG_NOSIGNAL), static_cast<ssize_t>(m.size()));
  }
  std::vector<uint8_t> Types() const {
    std::vector<uint8_t> types;
    for (const auto& m : Got) types.push_back(m.Type);
    return types;
  }
  // Searches from the newest message back. Tests that dereference the result rely on a status
  // having come since Got was last cleared.
  std::optional<NodeStatus> LastStatus() const {
    for (auto it = Got.rbegin(); it != Got.rend(); ++it) {
      if (it->Type == message::kStatus) return DecodeStatus(it->Payload);
    }
    return std::nullopt;
  }
  std::optional<ScreenImage> LastScreen() const {
    for (auto it = Got.rbegin(); it != Got.rend(); ++it) {
      if (it->Type == message::kScreen) return DecodeScreen(it->Payload);
    }
    return std::nullopt;
  }
};

class NodeServerTest : public ::testing::Test {
 protected:
  testing::TempDir Dir_;
  VideoMemory Video_;
  testing::FakeClock Clock_;

  std::unique_ptr<NodeServer> Open(int node, std::string* why = nullptr) {
    std::string error;
    auto server = NodeServer::Open(kDir, node, Video_, Clock_, error);
    if (why) *why = error;
    if (server) {
      // Pid, Watchers and Keyboard are left out here on purpose of the checks below: the tests
      // expect the server to fill them in itself.
      server->Status = [node] {
        NodeStatus s;
        s.Node = node;
        s.Caller = "JANE CALLER";
        s.Doing = "main menu";
        s.SecondsLeft = 3540;
        return s;
      };
    }
    return server;
  }
  // Starts at column 0 and leaves the rest of the row as it was, so a shorter text does not erase
  // a longer one.
  void Write(const char* text, int row = 0) {
    for (int i = 0; text[i]; ++i) Video_.at(i, row).Ch = static_cast<uint8_t>(text[i]);
    Video_.Touch();
  }
};

TEST_F(NodeServerTest, PublishesInAPrivateDirectoryAndTakesItsSocketAway) {
  auto server = Open(3);
  ASSERT_TRUE(server);
  EXPECT_EQ(server->path(), std::string(kDir) + "/node3.sock");
  EXPECT_EQ(ModeOf(kDir) & 07777, 0700u);
  mode_t mode = ModeOf(server->path());
  EXPECT_TRUE(S_ISSOCK(mode));
  EXPECT_EQ(mode & 07777, 0600u);
  server.reset();
  // The path is built by hand because the server that knew it is gone.
  EXPECT_FALSE(Exists(std::string(kDir) + "/node3.sock"));
  EXPECT_TRUE(Exists(kDir));
}

TEST_F(NodeServerTest, AKilledNodesSocketIsReplacedALiveNodesIsNot) {
  ASSERT_EQ(mkdir(kDir, 0700), 0);
  ASSERT_TRUE(testing::LeaveDeadSocket(std::string(kDir) + "/node3.sock"));
  auto first = Open(3);
  ASSERT_TRUE(first);
  EXPECT_FALSE(first->sharesNumber());
  EXPECT_EQ(first->path(), std::string(kDir) + "/node3.sock");

  auto second = Open(3);
  ASSERT_TRUE(second);
  EXPECT_TRUE(second->sharesNumber());
  // Both servers run in this process, so the second name carries the test's own pid:
  // node3-1234.sock if that is 1234.
  EXPECT_EQ(second->path(), std::string(kDir) + "/" + NodeSocketName(3, getpid()));
  // Connecting by name shows who is behind node3.sock now: had the second server taken it over,
  // serving the first would bring this peer nothing.
  Peer toFirst(first->path());
  Serve(*first);
  toFirst.Read();
  ASSERT_FALSE(toFirst.Got.empty());  // still the first node's
  first.reset();
  EXPECT_TRUE(Exists(second->path()));

  // Not a socket: left alone.
  std::ofstream(std::string(kDir) + "/node4.sock") << "a sysop's note";
  auto fourth = Open(4);
  ASSERT_TRUE(fourth);
  EXPECT_TRUE(fourth->sharesNumber());
  EXPECT_TRUE(S_ISREG(ModeOf(std::string(kDir) + "/node4.sock")));
}

TEST_F(NodeServerTest, ADirectoryOthersCouldWriteToIsRefused) {
  ASSERT_EQ(mkdir(kDir, 0700), 0);
  // A separate chmod, because mkdir's mode passes through the umask: with 022, 0775 would become
  // 0755 and lose the group write bit under test.
  ASSERT_EQ(chmod(kDir, 0775), 0);
  std::string why;
  EXPECT_FALSE(Open(3, &why));
  EXPECT_NE(why.find("writable by others"), std::string::npos) << why;
  EXPECT_NE(why.find("0775"), std::string::npos) << why;
  EXPECT_FALSE(Exists(std::string(kDir) + "/node3.sock"));
  // Only root can give a directory away. The group argument of -1 leaves the group unchanged.
  if (geteuid() == 0) {
    ASSERT_EQ(chmod(kDir, 0700), 0);
    ASSERT_EQ(chown(kDir, 65534, static_cast<gid_t>(-1)), 0);
    EXPECT_FALSE(Open(3, &why));
    EXPECT_NE(why.find("belongs to another user"), std::string::npos) << why;
  }
  // rmdir succeeds only on an empty directory, so this also shows that the refused opens left
  // nothing behind.
  ASSERT_EQ(rmdir(kDir), 0);
  ASSERT_EQ(mkdir(kDir, 0700), 0);
  // Group search without group write: the directory passes the writable check, and the socket
  // becomes 0660 instead of 0600.
  ASSERT_EQ(chmod(kDir, 02750), 0);  // given to the sysop's group
  auto server = Open(3);
  ASSERT_TRUE(server);
  EXPECT_EQ(ModeOf(server->path()) & 07777, 0660u);
}

TEST_F(NodeServerTest, AWatcherGetsHelloStatusAndScreenThenEachChange) {
  auto server = Open(3);
  ASSERT_TRUE(server);
  Write("Choice:", 13);
  server->Publish();  // nobody watches yet
  Peer peer(server->path());
  Serve(*server);
  peer.Read();
  ASSERT_EQ(peer.Types(), (std::vector<uint8_t>{message::kHello, message::kStatus, message::kScreen}));
  auto status = peer.LastStatus();
  EXPECT_EQ(status->Node, 3);
  EXPECT_EQ(status->Caller, "JANE CALLER");
  EXPECT_EQ(status->Doing, "main menu");
  EXPECT_EQ(status->Pid, getpid());
  EXPECT_EQ(status->Watchers, 1);
  EXPECT_EQ(status->Keyboard, KeyboardHolder::None);
  VideoMemory seen;
  // The copy is kept for the whole test, so the later screen message is applied on top of what
  // this watcher already had.
  ApplyScreen(*peer.LastScreen(), seen);
  EXPECT_EQ(seen.Bytes(), Video_.Bytes());

  peer.Got.clear();
  server->Publish();
  peer.Read();
  EXPECT_TRUE(peer.Got.empty());  // nothing changed, nothing sent
  Write("Your answer: ", 22);
  Video_.CursorColumn = 13;
  server->Publish();
  peer.Read();
  ASSERT_EQ(peer.Types(), std::vector<uint8_t>{message::kScreen});
  ApplyScreen(*peer.LastScreen(), seen);
  EXPECT_EQ(seen.RowText(22).substr(0, 13), "Your answer: ");
  EXPECT_EQ(seen.CursorColumn, 13);
  server->StatusChanged();
  server->Publish();
  peer.Read();
  EXPECT_EQ(peer.Types().back(), message::kStatus);
}

TEST_F(NodeServerTest, OnlyTheWatcherHoldingTheKeyboardTypes) {
  auto server = Open(3);
  ASSERT_TRUE(server);
  Peer a(server->path()), b(server->path());
  Serve(*server);
  // The key must be dropped, not held back: if it were queued, an 'x' would head the keys
  // collected further down.
  a.Send(message::kKeys, "x");  // nobody has taken the keyboard
  Serve(*server);
  EXPECT_FALSE(server->KeyWaiting());
  a.Send(message::kTake);
  Serve(*server);
  a.Read();
  b.Read();
  EXPECT_EQ(a.LastStatus()->Keyboard, KeyboardHolder::You);
  EXPECT_EQ(b.LastStatus()->Keyboard, KeyboardHolder::Other);
  b.Send(message::kTake);
  b.Send(message::kKeys, "y");
  // The explicit length keeps the zero byte, at which a plain literal would end. An extended key
  // is a zero and a second byte, and TakeKey hands them out one at a time.
  a.Send(message::kKeys, std::string("ab\0H", 4));
  a.Send(message::kKeys, std::string("c\0", 2));  // half an extended key is no key
  Serve(*server);
  std::string keys;
  while (server->KeyWaiting()) keys += static_cast<char>(server->TakeKey());
  // Five bytes: a, b, the pair 0 and H, then c. The lone zero after c is gone, and so is the 'y'
  // from the watcher whose take was refused.
  EXPECT_EQ(keys, std::string("ab\0Hc", 5));
  b.Read();
  EXPECT_EQ(b.LastStatus()->Keyboard, KeyboardHolder::Other);

  close(a.Fd);  // the holder goes: the keyboard is free again
  a.Fd = -1;
  Serve(*server);
  b.Read();
  EXPECT_EQ(b.LastStatus()->Keyboard, KeyboardHolder::None);
  EXPECT_EQ(b.LastStatus()->Watchers, 1);
  b.Send(message::kTake);
  // Keys the door does not take wait, up to a bound, however long the
  // watcher keeps typing.
  for (int second = 0; second < 10; ++second) {
    b.Send(message::kKeys, std::string(200, 'k'));
    Serve(*server, 10);
    // The clock moves so that the rate allowance comes back between rounds; of the 2000 keys sent,
    // the bound on waiting keys is then what limits the count.
    Clock_.Advance(1000);
  }
  size_t count = 0;
  while (server->KeyWaiting()) count += server->TakeKey() == 'k';
  EXPECT_EQ(count, NodeServer::kMaxKeys);
}

// A watcher holding the keyboard that sends keys as fast as it can would
// keep the door answering them at a full core: what reaches the door in a
// second is bounded, a burst as from pasting an answer apart.
TEST_F(NodeServerTest, WhatAWatcherTypesReachesTheDoorAtABoundedRate) {
  auto server = Open(3);
  ASSERT_TRUE(server);
  Peer w(server->path());
  Serve(*server);
  w.Send(message::kTake);
  Serve(*server);
  // Sends 20 messages of 200 keys, 4000 in all, and serves 20 rounds while the fake clock stands
  // still, so what gets through is the allowance on hand and not time passing.
  auto flood = [&] {
    for (int i = 0; i < 20; ++i) w.Send(message::kKeys, std::string(200, 'k'));
    for (int i = 0; i < 20; ++i) Serve(*server, 0);
    size_t taken = 0;
    for (; server->KeyWaiting(); ++taken) server->TakeKey();
    return taken;
  };
  EXPECT_EQ(flood(), NodeServer::kKeyBurst);
  Clock_.Advance(1000);
  size_t second = flood();
  // One key either way allows for rounding when the allowance is refilled.
  EXPECT_GE(second, NodeServer::kKeysPerSecond - 1);
  EXPECT_LE(second, NodeServer::kKeysPerSecond + 1);
  // Typing within the rate all arrives: twenty keys a second for five seconds.
  Clock_.Advance(10000);
  size_t typed = 0;
  for (int tick = 0; tick < 100; ++tick) {
    w.Send(message::kKeys, "a");
    Serve(*server, 0);
    while (server->KeyWaiting()) typed += server->TakeKey() == 'a';
    Clock_.Advance(50);
  }
  EXPECT_EQ(typed, 100u);
}

// Nor does reading a flood keep the node busy: a watcher that sends more
// than any watcher needs is not read again until its allowance is back.
TEST_F(NodeServerTest, AWatcherSendingFloodsIsReadOnlyAsItsAllowanceReturns) {
  auto server = Open(3);
  ASSERT_TRUE(server);
  Peer flooder(server->path()), quiet(server->path());
  Serve(*server);
  for (int i = 0; i < 30; ++i) flooder.Send(message::kKeys, std::string(250, 'k'));  // no keyboard: ignored
  // Whether the node's next wait looks for input from its nth watcher.
  auto readsFrom = [&](size_t nth) {
    std::vector<pollfd> fds;
    // Entry 0 is the listening socket, so watcher n sits at n + 1. A dropped watcher shortens the
    // list, and the size check then answers false.
    server->Prepare(fds);  // the listening socket, then the watchers as they came
    return fds.size() > nth + 1 && (fds[nth + 1].events & POLLIN) != 0;
  };
  int reads = 0;
  // Stops as soon as the node no longer asks for the flooder's input. If it never stopped asking,
  // reads would reach 20 and the checks below would fail.
  for (int i = 0; i < 20 && readsFrom(0); ++i, ++reads) Serve(*server, 0);
  EXPECT_LE(reads, 3);
  EXPECT_FALSE(readsFrom(0));
  // The allowance is each watcher's own, so the flood does not silence the quiet one.
  EXPECT_TRUE(readsFrom(1));
  Clock_.Advance(1000);
  EXPECT_TRUE(readsFrom(0));
  EXPECT_EQ(server->watcherCount(), 2u);
}

TEST_F(NodeServerTest, AMessageTooLongEndsThatWatcherAlone) {
  auto server = Open(3);
  ASSERT_TRUE(server);
  Peer bad(server->path()), good(server->path());
  Serve(*server);
  // One byte past the limit, the smallest payload that must be refused.
  bad.Send(message::kKeys, std::string(kMaxWatcherPayload + 1, 'x'));
  Serve(*server);
  EXPECT_EQ(server->watcherCount(), 1u);
  bad.Read();
  EXPECT_TRUE(bad.Closed);
  good.Read();
  // Drops the greeting, so that the exact comparison below sees only what the new screen caused.
  good.Got.clear();
  Write("still here");
  server->Publish();
  good.Read();
  EXPECT_FALSE(good.Closed);
  EXPECT_EQ(good.Types(), std::vector<uint8_t>{message::kScreen});
}

TEST_F(NodeServerTest, AWatcherThatNeverReadsHoldsNothingUpAndIsDroppedOnceStalled) {
  auto server = Open(3);
  ASSERT_TRUE(server);
  Peer idle(server->path()), reader(server->path());
  Serve(*server);
  // The fake clock stands still throughout, so neither watcher can count as stalled yet, however
  // much is waiting for it.
  for (int i = 0; i < 1000; ++i) {
    Write(std::to_string(i).c_str());
    server->Publish();  // must return at once however full the idle one's socket is
    if (i % 50 == 0) reader.Read();
  }
  EXPECT_EQ(server->watcherCount(), 2u);
  // Reading frees room in the socket, and the next Serve lets the node write more into it, hence
  // the alternation.
  for (int i = 0; i < 20; ++i) {  // the reader catches up
    Serve(*server, 5);
    reader.Read();
  }
  VideoMemory seen;
  ApplyScreen(*reader.LastScreen(), seen);
  EXPECT_EQ(seen.RowText(0).substr(0, 3), "999");
  // Exactly the limit is enough to be dropped. The reader has nothing waiting by now, so the same
  // jump leaves it connected.
  Clock_.Advance(NodeServer::kStalledMs);
  server->Publish();
  EXPECT_EQ(server->watcherCount(), 1u);
  reader.Read();
  EXPECT_EQ(reader.LastStatus()->Watchers, 1);
}

TEST_F(NodeServerTest, AKilledWatcherIsDroppedWithoutHarm) {
  auto server = Open(3);
  ASSERT_TRUE(server);
  {
    Peer peer(server->path());
    Serve(*server);
    linger hard{1, 0};  // a reset, as when the process dies mid-screen
    setsockopt(peer.Fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
  }
  // The peer left without reading its greeting. Publishing now may write to a socket with nobody
  // at the other end, which must cost that watcher its place and not end the process.
  Write("next screen");
  server->Publish();
  Serve(*server, 10);
  EXPECT_EQ(server->watcherCount(), 0u);
}

TEST_F(NodeServerTest, AFatalSignalsCleanupTakesTheSocketAway) {
  auto server = Open(5);
  ASSERT_TRUE(server);
  RunFatalSignalCleanups();
  EXPECT_FALSE(Exists(server->path()));
  // Destroying the server must cope with its socket being gone already.
  server.reset();
  RunFatalSignalCleanups();  // nothing left to take: harmless
}

// Connects as user and group 65534 in a child process while the node serves;
// 'y' when the node let it in (hello, status, screen), 'n' when it closed at once.
char ConnectAsNobody(NodeServer& server) {
  // The child reports its one-letter result through this pipe, while the parent keeps serving so
  // that the child's connection gets handled. A result of 0 means that no letter came.
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return 0;
  pid_t pid = fork();
  if (pid == 0) {
    close(pipeFds[0]);
    // The user id changes last, since dropping root first would forbid the two group calls. _exit
    // skips destructors and test teardown, which in the child would act on the parent's directory
    // and socket.
    if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
    Peer peer(server.path());
    std::vector<uint8_t> want{message::kHello, message::kStatus, message::kScreen};
    for (int i = 0; i < 50 && !peer.Closed && peer.Types() != want; ++i) {
      pollfd p{peer.Fd, POLLIN, 0};
      poll(&p, 1, 100);
      peer.Read();
    }
    // A connect refused by the kernel also gives 'n', so a test of the node's own check must first
    // make sure that the file modes let the child through.
    char result = peer.Types() == want ? 'y' : peer.Closed && peer.Got.empty() ? 'n' : '?';
    ssize_t ignored = write(pipeFds[1], &result, 1);
    (void)ignored;
    _exit(0);
  }
  // Without this the parent would hold the write end open itself, and a child that exited without
  // writing would never show up as end of file.
  close(pipeFds[1]);
  char result = 0;
  for (int i = 0; i < 100 && result == 0; ++i) {
    Serve(server, 20);
    pollfd p{pipeFds[0], POLLIN, 0};
    if (poll(&p, 1, 0) > 0 && read(pipeFds[0], &result, 1) != 1) break;
  }
  waitpid(pid, nullptr, 0);
  close(pipeFds[0]);
  return result;
}

TEST_F(NodeServerTest, AnotherUserIsLetInOnlyThroughTheDirectorysGroup) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to be another user";
  // The child must be able to search the temporary directory, or it would be stopped there and an
  // 'n' would say nothing about the node.
  ASSERT_EQ(chmod(Dir_.path().c_str(), 0711), 0);
  {
    auto server = Open(3);
    ASSERT_TRUE(server);
    // With these modes the kernel lets any user connect, so the refusal has to come from the
    // server itself.
    ASSERT_EQ(chmod(kDir, 0711), 0);
    ASSERT_EQ(chmod(server->path().c_str(), 0666), 0);  // as if someone had opened the socket up
    EXPECT_EQ(ConnectAsNobody(*server), 'n');
    EXPECT_EQ(server->watcherCount(), 0u);
  }
  // The sysop gives the directory to the watcher's group.
  ASSERT_EQ(chown(kDir, static_cast<uid_t>(-1), 65534), 0);
  ASSERT_EQ(chmod(kDir, 02750), 0);
  auto server = Open(3);
  ASSERT_TRUE(server);
  struct stat st {};
  ASSERT_EQ(stat(server->path().c_str(), &st), 0);
  EXPECT_EQ(st.st_gid, 65534u);
  EXPECT_EQ(ConnectAsNobody(*server), 'y');
}

}  // namespace
}  // namespace zw::platform
