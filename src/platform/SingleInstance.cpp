// The single-instance lock and the hand-off socket (a plain local socket watched from the event
// loop, so a start maps none of Qt's network module). User-interface thread.
#include "platform/SingleInstance.h"

#include <QObject>
#include <QSocketNotifier>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace platform {

namespace {

constexpr size_t kHeaderBytes = 4;

bool IsPrivateFolder(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
         (st.st_mode & 077) == 0;
}

}  // namespace

std::string EncodeHandOffFrame(std::string_view text) {
  const auto n = static_cast<uint32_t>(text.size());
  std::string frame;
  frame.reserve(kHeaderBytes + text.size());
  for (int shift = 24; shift >= 0; shift -= 8) frame.push_back(static_cast<char>((n >> shift) & 0xFF));
  frame.append(text);
  return frame;
}

FrameState DecodeHandOffFrame(std::string_view bytes, std::string* text) {
  if (bytes.size() < kHeaderBytes) return FrameState::Incomplete;
  uint32_t n = 0;
  for (size_t i = 0; i < kHeaderBytes; ++i) n = (n << 8) | static_cast<unsigned char>(bytes[i]);
  if (n > kHandOffMaxBytes) return FrameState::Malformed;
  if (bytes.size() < kHeaderBytes + n) return FrameState::Incomplete;
  if (bytes.size() > kHeaderBytes + n) return FrameState::Malformed;
  // A file's name is bytes, whatever they decode to; only a zero byte can be in no path.
  const std::string_view payload = bytes.substr(kHeaderBytes);
  if (payload.find('\0') != std::string_view::npos) return FrameState::Malformed;
  if (text) *text = std::string(payload);
  return FrameState::Complete;
}

std::optional<uid_t> SocketPeerUid(int fd) {
  struct ucred cred {};
  socklen_t len = sizeof cred;
  if (fd < 0 || ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || len != sizeof cred)
    return std::nullopt;
  return cred.uid;
}

std::string DefaultRuntimeFolder() {
  if (const char* xdg = std::getenv("XDG_RUNTIME_DIR"); xdg && *xdg && IsPrivateFolder(xdg)) return xdg;
  const std::string own = "/tmp/lyravox-" + std::to_string(::getuid());
  ::mkdir(own.c_str(), 0700);
  return IsPrivateFolder(own) ? own : std::string();
}

SingleInstance::Options::Options() : acceptedUid(::getuid()) {}

// One accepted connection: the bytes it has sent so far.
struct Connection {
  int fd = -1;
  std::string received;
  std::unique_ptr<QSocketNotifier> readable;
};

struct SingleInstance::Impl {
  Options options;
  int lockFd = -1;
  int listenFd = -1;
  std::unique_ptr<QSocketNotifier> incoming;
  std::map<int, std::unique_ptr<Connection>> connections;
  MessageHandler onMessage;

  void Accept();
  void Read(int fd);
  void Drop(int fd);
  void StopListening();
};

void SingleInstance::Impl::Accept() {
  for (;;) {
    const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) return;
    const auto uid = options.peerUid(fd);
    if (!uid || *uid != options.acceptedUid) {
      ::close(fd);
      continue;
    }
    auto connection = std::make_unique<Connection>();
    connection->fd = fd;
    connection->readable = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    QObject::connect(connection->readable.get(), &QSocketNotifier::activated, connection->readable.get(),
                     [this, fd] { Read(fd); });
    connections[fd] = std::move(connection);
    // Bytes, and the hang-up, may have come with the connection.
    Read(fd);
  }
}

// One connection carries one frame. It is judged each time bytes arrive and once more when
// the peer hangs up, since both can come in the same turn of the event loop.
void SingleInstance::Impl::Read(int fd) {
  const auto found = connections.find(fd);
  if (found == connections.end()) return;
  Connection& c = *found->second;
  bool peerGone = false;
  char buffer[1024];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      c.received.append(buffer, size_t(n));
      // A peer that sends more than a frame holds is judged at once.
      if (c.received.size() > kHeaderBytes + kHandOffMaxBytes) break;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    peerGone = n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
    break;
  }
  std::string text;
  const FrameState state = DecodeHandOffFrame(c.received, &text);
  if (state == FrameState::Incomplete && !peerGone) return;
  Drop(fd);
  if (state == FrameState::Complete && onMessage) onMessage(text);
}

void SingleInstance::Impl::Drop(int fd) {
  const auto found = connections.find(fd);
  if (found == connections.end()) return;
  // The notifier goes before its socket is closed; it may be the one calling.
  found->second->readable.release()->deleteLater();
  ::close(fd);
  connections.erase(found);
}

void SingleInstance::Impl::StopListening() {
  while (!connections.empty()) Drop(connections.begin()->first);
  incoming.reset();
  if (listenFd >= 0) ::close(listenFd);
  listenFd = -1;
}

namespace {

// The socket's address; false when the path is too long for one.
bool SocketAddress(const std::string& path, sockaddr_un& address) {
  address = {};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return true;
}

}  // namespace

SingleInstance::SingleInstance(Options options) : d_(std::make_unique<Impl>()) {
  d_->options = std::move(options);
}

SingleInstance::~SingleInstance() {
  if (d_->listenFd >= 0) {
    d_->StopListening();
    ::unlink(SocketPath().c_str());
  }
  if (d_->lockFd >= 0) ::close(d_->lockFd);
}

std::string SingleInstance::SocketPath() const { return d_->options.folder + "/lyravox.sock"; }

std::string SingleInstance::LockPath() const { return d_->options.folder + "/lyravox.lock"; }

SingleInstance::Claim SingleInstance::ClaimInstance(MessageHandler onMessage) {
  if (d_->lockFd >= 0) return Claim::Serving;
  if (d_->options.folder.empty()) return Claim::Unavailable;
  const int fd = ::open(LockPath().c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return Claim::Unavailable;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int err = errno;
    ::close(fd);
    return err == EWOULDBLOCK ? Claim::AnotherRuns : Claim::Unavailable;
  }
  d_->lockFd = fd;
  d_->onMessage = std::move(onMessage);

  // Holding the lock means no live server owns the socket path: whatever is there was left
  // by a run that ended without cleaning up.
  ::unlink(SocketPath().c_str());
  sockaddr_un address;
  const int listenFd =
      SocketAddress(SocketPath(), address) ? ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0) : -1;
  if (listenFd >= 0 && ::bind(listenFd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
      ::chmod(SocketPath().c_str(), 0600) == 0 && ::listen(listenFd, SOMAXCONN) == 0) {
    d_->listenFd = listenFd;
    d_->incoming = std::make_unique<QSocketNotifier>(listenFd, QSocketNotifier::Read);
    QObject::connect(d_->incoming.get(), &QSocketNotifier::activated, d_->incoming.get(),
                     [impl = d_.get()] { impl->Accept(); });
  } else if (listenFd >= 0) {
    // Still the one instance (the lock is held), only without hand-offs for this run.
    ::close(listenFd);
  }
  return Claim::Serving;
}

bool SingleInstance::Send(std::string_view text) {
  sockaddr_un address;
  if (text.size() > kHandOffMaxBytes || !SocketAddress(SocketPath(), address)) return false;
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(0, d_->options.sendWaitMs));
  int fd = -1;
  for (;;) {
    fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) break;
    ::close(fd);
    // The holder of the lock may not be listening yet: it takes the lock first.
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // A server that stops reading does not hold this start past its wait.
  const auto left =
      std::max(std::chrono::duration_cast<std::chrono::microseconds>(deadline - std::chrono::steady_clock::now()),
               std::chrono::microseconds(100000));
  timeval timeout{static_cast<time_t>(left.count() / 1000000), static_cast<suseconds_t>(left.count() % 1000000)};
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
  const std::string frame = EncodeHandOffFrame(text);
  size_t sent = 0;
  while (sent < frame.size()) {
    const ssize_t n = ::send(fd, frame.data() + sent, frame.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    sent += size_t(n);
  }
  ::close(fd);
  return sent == frame.size();
}

}  // namespace platform
