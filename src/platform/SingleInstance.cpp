// The single-instance lock and the hand-off socket. User-interface thread.
#include "platform/SingleInstance.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QObject>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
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

struct SingleInstance::Impl {
  Options options;
  int lockFd = -1;
  std::unique_ptr<QLocalServer> server;
  MessageHandler onMessage;

  void Accept();
  void Serve(QLocalSocket* socket);
};

void SingleInstance::Impl::Accept() {
  while (QLocalSocket* socket = server->nextPendingConnection()) {
    const auto uid = options.peerUid(static_cast<int>(socket->socketDescriptor()));
    if (!uid || *uid != options.acceptedUid) {
      socket->abort();
      socket->deleteLater();
      continue;
    }
    Serve(socket);
  }
}

// One connection carries one frame. It is judged each time bytes arrive and once more when
// the peer hangs up, since both can come in the same turn of the event loop.
void SingleInstance::Impl::Serve(QLocalSocket* socket) {
  auto received = std::make_shared<std::string>();
  auto done = std::make_shared<bool>(false);
  auto judge = [this, socket, received, done](bool peerGone) {
    if (*done) return;
    const QByteArray bytes = socket->readAll();
    received->append(bytes.constData(), static_cast<size_t>(bytes.size()));
    std::string text;
    const FrameState state = DecodeHandOffFrame(*received, &text);
    if (state == FrameState::Incomplete && !peerGone) return;
    *done = true;
    socket->abort();
    socket->deleteLater();
    if (state == FrameState::Complete && onMessage) onMessage(text);
  };
  QObject::connect(socket, &QLocalSocket::readyRead, socket, [judge] { judge(false); });
  QObject::connect(socket, &QLocalSocket::disconnected, socket, [judge] { judge(true); });
  judge(socket->state() != QLocalSocket::ConnectedState);
}

SingleInstance::SingleInstance(Options options) : d_(std::make_unique<Impl>()) {
  d_->options = std::move(options);
}

SingleInstance::~SingleInstance() {
  d_->server.reset();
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
  const QString path = QFile::decodeName(QByteArray::fromStdString(SocketPath()));
  QLocalServer::removeServer(path);
  d_->server = std::make_unique<QLocalServer>();
  d_->server->setSocketOptions(QLocalServer::UserAccessOption);
  if (d_->server->listen(path)) {
    ::chmod(SocketPath().c_str(), 0600);
    QObject::connect(d_->server.get(), &QLocalServer::newConnection, d_->server.get(),
                     [impl = d_.get()] { impl->Accept(); });
  } else {
    // Still the one instance (the lock is held), only without hand-offs for this run.
    d_->server.reset();
  }
  return Claim::Serving;
}

bool SingleInstance::Send(std::string_view text) {
  if (text.size() > kHandOffMaxBytes) return false;
  const QString path = QFile::decodeName(QByteArray::fromStdString(SocketPath()));
  QDeadlineTimer deadline(std::max(0, d_->options.sendWaitMs));
  QLocalSocket socket;
  for (;;) {
    socket.connectToServer(path);
    if (socket.state() == QLocalSocket::ConnectedState ||
        socket.waitForConnected(static_cast<int>(deadline.remainingTime())))
      break;
    socket.abort();
    // The holder of the lock may not be listening yet: it takes the lock first.
    if (deadline.hasExpired()) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  const std::string frame = EncodeHandOffFrame(text);
  if (socket.write(frame.data(), static_cast<qint64>(frame.size())) != static_cast<qint64>(frame.size()))
    return false;
  while (socket.bytesToWrite() > 0) {
    if (!socket.waitForBytesWritten(static_cast<int>(std::max<qint64>(deadline.remainingTime(), 100))))
      return false;
  }
  socket.disconnectFromServer();
  return true;
}

}  // namespace platform
