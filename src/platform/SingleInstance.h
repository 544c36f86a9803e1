// One running instance per user. A lock file decides which process serves; a later start
// hands its command line to it over a local socket, as one length-prefixed frame that holds
// the command line's bytes as the system gave them (a file's name need not be UTF-8).
// User-interface thread: messages are delivered from its event loop.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The longest text a hand-off carries, in bytes: the longest path the system takes.
inline constexpr size_t kHandOffMaxBytes = 4096;

// A frame is a 4-byte big-endian length followed by that many bytes of text.
std::string EncodeHandOffFrame(std::string_view text);

enum class FrameState { Incomplete, Complete, Malformed };

// Judges the bytes one connection has sent so far. Complete puts the text into `text`.
// Malformed: a length above kHandOffMaxBytes, bytes after the frame or a zero byte.
FrameState DecodeHandOffFrame(std::string_view bytes, std::string* text);

// The user id of the process at the other end of a connected local socket.
std::optional<uid_t> SocketPeerUid(int fd);

// $XDG_RUNTIME_DIR when it is a folder, else a private folder /tmp/lyravox-<uid>;
// empty when neither can be used safely.
std::string DefaultRuntimeFolder();

class SingleInstance {
 public:
  using PeerUidFn = std::function<std::optional<uid_t>(int fd)>;
  using MessageHandler = std::function<void(const std::string& text)>;

  struct Options {
    std::string folder;          // where the lock file and the socket live
    int sendWaitMs = 700;        // how long a later start keeps trying to reach the server
    PeerUidFn peerUid = SocketPeerUid;
    uid_t acceptedUid;           // peers of any other user id are dropped
    Options();
  };

  enum class Claim {
    Serving,      // this process holds the lock and listens for the whole run
    AnotherRuns,  // another process holds the lock
    Unavailable,  // no usable folder or lock file: run alone, without hand-offs
  };

  explicit SingleInstance(Options options);
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // Takes the lock. When it is ours, a socket left behind by a crashed run is removed and
  // a new one listens; every accepted frame then reaches `onMessage`.
  Claim ClaimInstance(MessageHandler onMessage);

  // Hands `text` to the serving process; false when it was not delivered (too long, no
  // server within sendWaitMs, a failed write).
  bool Send(std::string_view text);

  std::string SocketPath() const;
  std::string LockPath() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> d_;
};

}  // namespace platform
