/*
 * Checks how a later start hands its command line to the instance already running: first the frame
 * coding and the lookup of the peer's user alone, then the whole channel over a real socket in a
 * temporary folder. Serve claims the folder and records each text it is handed in received_, while
 * Make gives further instances on the same folder that send. Texts arrive through the event loop,
 * so a test has to wait with WaitForMessages before it compares received_.
 */
#include <gtest/gtest.h>

#include <QLocalSocket>
#include <memory>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

#include "platform/SingleInstance.h"
#include "support/EventLoop.h"
#include "support/TempFolder.h"

using platform::DecodeHandOffFrame;
using platform::EncodeHandOffFrame;
using platform::FrameState;
using platform::SingleInstance;

namespace {

// Gives the four length bytes, highest first, so that a case can announce a length its text does
// not have. Header(300) is 00 00 01 2C.
std::string Header(uint32_t n) {
  return {static_cast<char>(n >> 24), static_cast<char>(n >> 16), static_cast<char>(n >> 8), static_cast<char>(n)};
}

// The text counts only where the state is Complete; the other cases leave it empty and it is not
// compared.
struct FrameCase {
  const char* name;
  std::string bytes;
  FrameState state;
  std::string text;
};

TEST(HandOffFrame, JudgesWhatAConnectionSent) {
  // 1 + 4095 = 4096 bytes, the longest text a frame may carry; the case with Header(4097) is the
  // first length refused.
  const std::string path4k = "/" + std::string(4095, 'p');
  const std::vector<FrameCase> cases = {
      {"plain path", EncodeHandOffFrame("/songs/a.mid"), FrameState::Complete, "/songs/a.mid"},
      {"empty command line", EncodeHandOffFrame(""), FrameState::Complete, ""},
      {"UTF-8 path", EncodeHandOffFrame("/canción/♪ 🎤.kar"), FrameState::Complete, "/canción/♪ 🎤.kar"},
      {"path of the longest length", EncodeHandOffFrame(path4k), FrameState::Complete, path4k},
      {"half a header", Header(12).substr(0, 2), FrameState::Incomplete, ""},
      {"header without all its text", Header(12) + "/songs", FrameState::Incomplete, ""},
      {"length above the longest path", Header(4097), FrameState::Malformed, ""},
      {"huge length", Header(0xFFFFFFFF) + "x", FrameState::Malformed, ""},
      {"bytes after the frame", EncodeHandOffFrame("/a.mid") + "!", FrameState::Malformed, ""},
      {"zero byte inside", Header(7) + std::string("/a\0.mid", 7), FrameState::Malformed, ""},
      // A file's name is bytes: whatever they decode to, they arrive as they were sent.
      {"name that is not UTF-8", Header(6) + "/\xFF.mid", FrameState::Complete, "/\xFF.mid"},
      {"Latin-1 name", Header(12) + "/Fr\xE8re J.kar", FrameState::Complete, "/Fr\xE8re J.kar"},
      {"overlong form", Header(7) + "/\xC0\xAF.mid", FrameState::Complete, "/\xC0\xAF.mid"},
      {"surrogate", Header(8) + "/\xED\xA0\x80.mid", FrameState::Complete, "/\xED\xA0\x80.mid"},
      {"cut multi-byte character", Header(2) + "\xE2\x82", FrameState::Complete, "\xE2\x82"},
  };
  for (const FrameCase& c : cases) {
    std::string text;
    EXPECT_EQ(DecodeHandOffFrame(c.bytes, &text), c.state) << c.name;
    if (c.state == FrameState::Complete) {
      EXPECT_EQ(text, c.text) << c.name;
    }
  }
}

// 300 is 1 * 256 + 44, so the length needs its third byte: 01 2C.
TEST(HandOffFrame, LengthIsNotCutAt255Bytes) {
  const std::string text(300, 'a');
  const std::string frame = EncodeHandOffFrame(text);
  // The size 4 has to be given: the literal starts with zero bytes, and without it the string
  // would end before the first one.
  EXPECT_EQ(frame.substr(0, 4), std::string("\x00\x00\x01\x2C", 4));
  EXPECT_EQ(frame.substr(4), text);
}

TEST(SocketPeerUid, TellsTheUserAtTheOtherEnd) {
  // Both ends belong to this process, so the user at the other end must be the one running the
  // test.
  int fds[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
  EXPECT_EQ(platform::SocketPeerUid(fds[0]), ::getuid());
  ::close(fds[0]);
  ::close(fds[1]);
  // A descriptor that is no socket gives no user at all, not some default id.
  EXPECT_EQ(platform::SocketPeerUid(-1), std::nullopt);
}

class InstanceChannel : public ::testing::Test {
 protected:
  // Every instance gets the same folder, which is how they meet. The instance returned has claimed
  // nothing yet; it can send without a claim, as several tests do.
  std::unique_ptr<SingleInstance> Make(SingleInstance::PeerUidFn peer = platform::SocketPeerUid) {
    SingleInstance::Options o;
    o.folder = runtime_.path();
    o.sendWaitMs = 0;
    o.peerUid = std::move(peer);
    return std::make_unique<SingleInstance>(std::move(o));
  }

  // The first instance, recording what it is handed.
  std::unique_ptr<SingleInstance> Serve(SingleInstance::PeerUidFn peer = platform::SocketPeerUid) {
    auto server = Make(std::move(peer));
    // The callback holds this fixture, so the server must not outlive it. The check is an EXPECT
    // because an ASSERT cannot stand in a function that returns a value.
    EXPECT_EQ(server->ClaimInstance([this](const std::string& t) { received_.push_back(t); }),
              SingleInstance::Claim::Serving);
    return server;
  }

  bool WaitForMessages(size_t n) {
    // Stops at n or more messages; the tests then compare the whole list where a surplus message
    // would matter.
    return ProcessEventsUntil([&] { return received_.size() >= n; });
  }

  // Writes raw bytes as a misbehaving peer would, then hangs up.
  void SendRaw(const std::string& path, const std::string& bytes) {
    QLocalSocket socket;
    socket.connectToServer(QString::fromStdString(path));
    ASSERT_TRUE(socket.waitForConnected(1000));
    // The size is passed along because the bytes may hold zeros, where a plain C string would end.
    socket.write(bytes.data(), static_cast<qint64>(bytes.size()));
    // No event loop runs here, so the bytes are pushed out before the connection is closed.
    socket.waitForBytesWritten(1000);
    socket.disconnectFromServer();
  }

  TempFolder runtime_;
  std::vector<std::string> received_;
};

TEST_F(InstanceChannel, LaterStartHandsItsTextToTheServingOne) {
  auto first = Serve();
  // The third text has 1 + 299 + 4 = 304 bytes, more than one length byte could tell; the fourth
  // has 1 + 4091 + 4 = 4096, exactly the limit. The last is not UTF-8 and must arrive byte for
  // byte.
  const std::vector<std::string> texts = {
      "/songs/a.mid",
      "\"/songs/with blanks/b.kar\"",
      "/" + std::string(299, 'x') + ".mid",
      "/" + std::string(4091, 'y') + ".mid",
      "/música/canción.mp3",
      "/songs/\xFF\xFE.kar",
  };
  for (const std::string& text : texts) {
    auto later = Make();
    // The callback may be empty, since an instance that finds another one running is handed
    // nothing.
    EXPECT_EQ(later->ClaimInstance({}), SingleInstance::Claim::AnotherRuns);
    EXPECT_TRUE(later->Send(text)) << text.substr(0, 40);
  }
  ASSERT_TRUE(WaitForMessages(texts.size()));
  // Comparing the lists checks the order of arrival as well as the texts.
  EXPECT_EQ(received_, texts);
}

TEST_F(InstanceChannel, TextLongerThanAnyPathIsNotSent) {
  auto first = Serve();
  auto later = Make();
  // 1 + 4096 = 4097 bytes, one above the limit: Send itself refuses, and the same instance can
  // still send the next text.
  EXPECT_FALSE(later->Send("/" + std::string(4096, 'z')));
  EXPECT_TRUE(later->Send("/after.mid"));
  ASSERT_TRUE(WaitForMessages(1));
  EXPECT_EQ(received_, std::vector<std::string>{"/after.mid"});
}

TEST_F(InstanceChannel, MalformedFramesAreDroppedAndServingGoesOn) {
  auto first = Serve();
  const std::vector<std::string> bad = {
      Header(100) + "/cut short.mid",       // hangs up before the text is whole
      Header(5000),                         // longer than any path
      EncodeHandOffFrame("/a.mid") + "junk",  // more than one frame
      std::string(1, '\0'),
  };
  // The bad frames go first, so one that was delivered would stand before the good text in
  // received_.
  for (const std::string& bytes : bad) SendRaw(first->SocketPath(), bytes);
  auto later = Make();
  ASSERT_TRUE(later->Send("/good.mid"));
  ASSERT_TRUE(WaitForMessages(1));
  EXPECT_EQ(received_, std::vector<std::string>{"/good.mid"});
}

TEST_F(InstanceChannel, PeerOfAnotherUserIsDropped) {
  // The first connection looks as if it came from another user id.
  int connections = 0;
  auto first = Serve([&connections](int fd) -> std::optional<uid_t> {
    const auto uid = platform::SocketPeerUid(fd);
    // The count goes up before the comparison, so only the first connection gets the foreign id.
    return ++connections == 1 ? std::optional<uid_t>(*uid + 1) : uid;
  });
  auto later = Make();
  later->Send("/from another user.mid");
  later->Send("/from this user.mid");
  ASSERT_TRUE(WaitForMessages(1));
  EXPECT_EQ(received_, std::vector<std::string>{"/from this user.mid"});
  // Two sends make two connections, and the user is asked for once on each.
  EXPECT_EQ(connections, 2);
}

TEST_F(InstanceChannel, PeerWhoseUserCannotBeToldIsDropped) {
  int connections = 0;
  auto first = Serve([&connections](int fd) -> std::optional<uid_t> {
    // No answer about the user counts like a wrong one: the connection is dropped.
    return ++connections == 1 ? std::nullopt : platform::SocketPeerUid(fd);
  });
  auto later = Make();
  later->Send("/unknown.mid");
  later->Send("/known.mid");
  ASSERT_TRUE(WaitForMessages(1));
  EXPECT_EQ(received_, std::vector<std::string>{"/known.mid"});
}

TEST_F(InstanceChannel, SocketLeftByACrashedRunDoesNotStopTheNextStart) {
  // A run that crashed leaves its socket file behind, bound to nothing; its lock died with it.
  const std::string socketPath = runtime_.file("lyravox.sock");
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  // copy adds no terminator; the zeroed structure and the one byte held back provide it.
  socketPath.copy(addr.sun_path, sizeof addr.sun_path - 1);
  // Binding creates the socket file, and closing the descriptor does not remove it.
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ::close(fd);

  auto first = Serve();
  auto later = Make();
  EXPECT_EQ(later->ClaimInstance({}), SingleInstance::Claim::AnotherRuns);
  ASSERT_TRUE(later->Send("/after crash.mid"));
  ASSERT_TRUE(WaitForMessages(1));
  EXPECT_EQ(received_, std::vector<std::string>{"/after crash.mid"});
}

TEST_F(InstanceChannel, SocketIsForItsUserOnlyAndTheLockEndsWithTheRun) {
  auto first = Serve();
  struct stat st {};
  ASSERT_EQ(::stat(first->SocketPath().c_str(), &st), 0);
  EXPECT_TRUE(S_ISSOCK(st.st_mode));
  // The mask leaves the permission bits: read and write for the owner, nothing for group and
  // others.
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // The first instance has to be gone before the next claim, which would otherwise be told that
  // another one runs.
  first.reset();
  auto next = Serve();
  EXPECT_TRUE(Make()->Send("/next run.mid"));
  ASSERT_TRUE(WaitForMessages(1));
}

TEST_F(InstanceChannel, NothingToReachWhenNoInstanceRuns) {
  EXPECT_FALSE(Make()->Send("/nobody.mid"));
}

TEST_F(InstanceChannel, NoFolderMeansRunningAlone) {
  SingleInstance::Options o;
  // The parent folder is missing too. The claim then says Unavailable, which a caller can tell
  // from AnotherRuns.
  o.folder = runtime_.file("missing/folder");
  SingleInstance lonely(std::move(o));
  EXPECT_EQ(lonely.ClaimInstance({}), SingleInstance::Claim::Unavailable);
}

}  // namespace
