/*
 * Answers HTTP or HTTPS requests on a thread of its own, so a test can block on its client while
 * replies still go out. The constructor waits until ServerThread has published its port. From then
 * on, Take gathers a request head and records it, State picks the reply for its path, and Answer
 * writes it whole, in pieces or broken off. The test's calls and the server thread meet in State,
 * whose mutex guards the replies and the recorded requests. Certificates makes one authority and
 * one server certificate for the TLS servers of the process.
 */
#include "LocalWebServer.h"

#include <QFile>
#include <QMetaObject>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <condition_variable>
#include <map>
#include <mutex>
#include <stdexcept>

#include "TempFolder.h"

namespace {

const char* Reason(int status) {
  switch (status) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
  }
}

// The authority and the server's certificate, made once for the test program.
struct Certificates {
  // The files last as long as this object, because a TLS server reads the certificate and key when
  // its thread starts.
  TempFolder folder;
  std::string ca, cert, key;

  Certificates() {
    WriteFileBytes(folder.file("openssl.cnf"),
                   "[req]\ndistinguished_name = dn\nprompt = no\n[dn]\nCN = Lyravox test authority\n"
                   "[ca]\nbasicConstraints = critical,CA:TRUE\nkeyUsage = critical,keyCertSign,cRLSign\n"
                   "subjectKeyIdentifier = hash\n"
                   "[server]\nbasicConstraints = CA:FALSE\nsubjectAltName = IP:127.0.0.1,DNS:localhost\n"
                   "keyUsage = digitalSignature\nextendedKeyUsage = serverAuth\n");
    const QString cnf = QString::fromStdString(folder.file("openssl.cnf"));
    const auto f = [&](const char* name) { return QString::fromStdString(folder.file(name)); };
    const QStringList ec = {"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"};
    Run(QStringList{"req", "-x509", "-config", cnf, "-extensions", "ca", "-days", "2", "-keyout", f("ca.key"),
                    "-out", f("ca.crt")} + ec);
    Run(QStringList{"req", "-new", "-config", cnf, "-subj", "/CN=127.0.0.1", "-keyout", f("server.key"), "-out",
                    f("server.csr")} + ec);
    Run({"x509", "-req", "-in", f("server.csr"), "-CA", f("ca.crt"), "-CAkey", f("ca.key"), "-set_serial", "2",
         "-days", "2", "-extfile", cnf, "-extensions", "server", "-out", f("server.crt")});
    ca = folder.file("ca.crt");
    cert = folder.file("server.crt");
    key = folder.file("server.key");
  }

  static void Run(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral("openssl"), args);
    // waitForFinished is also false when openssl cannot be started, so a machine without it gets
    // this exception too.
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
      throw std::runtime_error("openssl " + args.join(' ').toStdString() + ": " +
                               p.readAllStandardError().toStdString());
  }

  static Certificates& Get() {
    static Certificates made;
    return made;
  }
};

}  // namespace

LocalWebServer::Reply LocalWebServer::Reply::Status(int status, std::string body) {
  Reply r;
  r.status = status;
  r.body = std::move(body);
  return r;
}

LocalWebServer::Reply LocalWebServer::Reply::RedirectTo(std::string location) {
  Reply r = Status(302, "");
  r.location = std::move(location);
  return r;
}

LocalWebServer::Reply LocalWebServer::Reply::WithFault(Fault fault, std::string body) {
  Reply r = Status(200, std::move(body));
  r.fault = fault;
  return r;
}

LocalWebServer::Reply LocalWebServer::Reply::Paced(std::string body, size_t bytes, int ms) {
  Reply r = Status(200, std::move(body));
  r.paceBytes = bytes;
  r.paceMs = ms;
  return r;
}

struct LocalWebServer::State {
  mutable std::mutex mutex;
  std::map<std::string, Reply> replies;
  std::vector<std::string> requests;

  // An exact path wins over "*", and with neither the answer is 404. The reply is returned by
  // value, so it can be sent after the lock is gone, even while Serve replaces the stored one.
  Reply ReplyFor(const std::string& path) {
    std::lock_guard lock(mutex);
    if (auto it = replies.find(path); it != replies.end()) return it->second;
    if (auto it = replies.find("*"); it != replies.end()) return it->second;
    return Reply::Status(404, "<html><body>Not found</body></html>");
  }
};

namespace {

void Answer(QTcpSocket* socket, const LocalWebServer::Reply& reply) {
  // Content-Length gives the full body size under every fault, which lets a client tell that a
  // half-sent body is incomplete.
  std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " " + Reason(reply.status) +
                     "\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                     std::to_string(reply.body.size()) + "\r\nConnection: close\r\n";
  if (!reply.location.empty()) head += "Location: " + reply.location + "\r\n";
  head += "\r\n";
  socket->write(head.data(), qint64(head.size()));
  const std::string& body = reply.body;
  switch (reply.fault) {
    case LocalWebServer::Fault::Stall:
      socket->write(body.data(), qint64(body.size() / 2));
      return;  // the connection stays open with nothing more on it
    case LocalWebServer::Fault::DropHalfway:
      socket->write(body.data(), qint64(body.size() / 2));
      socket->disconnectFromHost();
      return;
    case LocalWebServer::Fault::None: break;
  }
  if (reply.paceBytes == 0) {
    socket->write(body.data(), qint64(body.size()));
    socket->disconnectFromHost();
    return;
  }
  // The timer is the socket's child and goes with it, so a client that hangs up early leaves no
  // timer writing to a deleted socket.
  auto* timer = new QTimer(socket);
  auto sent = std::make_shared<size_t>(0);
  QObject::connect(timer, &QTimer::timeout, socket, [socket, timer, sent, reply] {
    // Ten bytes paced by 4 go out as 4, 4 and 2, the first after one interval; an empty body
    // closes at the first tick.
    const size_t n = std::min(reply.paceBytes, reply.body.size() - *sent);
    socket->write(reply.body.data() + *sent, qint64(n));
    *sent += n;
    if (*sent >= reply.body.size()) {
      timer->stop();
      socket->disconnectFromHost();
    }
  });
  timer->start(reply.paceMs);
}

void Take(QTcpSocket* socket, const std::shared_ptr<LocalWebServer::State>& state) {
  // The handler runs after Take has returned, perhaps several times for one request, so the text
  // gathered so far lives in a shared object that the handler keeps.
  auto request = std::make_shared<std::string>();
  QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, state, request] {
    if (request->find("\r\n\r\n") != std::string::npos) return;  // answered already
    request->append(socket->readAll().toStdString());
    const size_t end = request->find("\r\n\r\n");
    if (end == std::string::npos) return;
    const std::string head = request->substr(0, end);
    {
      // Released before ReplyFor, which locks the same mutex; still holding it there would
      // deadlock.
      std::lock_guard lock(state->mutex);
      state->requests.push_back(head);
    }
    // For "GET /a?x=1 HTTP/1.1" the spaces are at 3 and 10, so the target is /a?x=1 and the lookup
    // path is /a. The query still shows in the recorded head.
    const size_t a = head.find(' '), b = head.find(' ', a + 1);
    std::string target = a == std::string::npos ? "" : head.substr(a + 1, b - a - 1);
    const std::string path = target.substr(0, target.find('?'));
    Answer(socket, state->ReplyFor(path));
  });
  QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
}

// The thread the server lives on, with its event loop.
class ServerThread final : public QThread {
 public:
  ServerThread(LocalWebServer::Tls tls, std::shared_ptr<LocalWebServer::State> state)
      : tls_(tls), state_(std::move(state)) {}
  int port = 0;
  std::mutex started;
  bool ready = false;
  std::condition_variable wake;

 protected:
  // The server is created, used and destroyed here, because Qt delivers its events to the thread
  // it was made on.
  void run() override {
    std::unique_ptr<QTcpServer> server;
    if (tls_ == LocalWebServer::Tls::On) {
      auto ssl = std::make_unique<QSslServer>();
      Certificates& c = Certificates::Get();
      QSslConfiguration config = QSslConfiguration::defaultConfiguration();
      QFile certFile(QString::fromStdString(c.cert)), keyFile(QString::fromStdString(c.key));
      certFile.open(QIODevice::ReadOnly);
      keyFile.open(QIODevice::ReadOnly);
      config.setLocalCertificate(QSslCertificate(&certFile, QSsl::Pem));
      config.setPrivateKey(QSslKey(&keyFile, QSsl::Ec, QSsl::Pem));
      config.setPeerVerifyMode(QSslSocket::VerifyNone);
      ssl->setSslConfiguration(config);
      server = std::move(ssl);
    } else {
      server = std::make_unique<QTcpServer>();
    }
    // For TLS this signal comes after the handshake, when the encrypted socket is in the queue.
    QObject::connect(server.get(), &QTcpServer::pendingConnectionAvailable, server.get(), [&] {
      while (QTcpSocket* socket = server->nextPendingConnection()) Take(socket, state_);
    });
    // Port 0 lets the system choose a free port, so servers running side by side do not collide.
    server->listen(QHostAddress::LocalHost, 0);
    {
      std::lock_guard lock(started);
      port = server->serverPort();
      ready = true;
    }
    wake.notify_all();
    exec();
    server.reset();
  }

 private:
  LocalWebServer::Tls tls_;
  std::shared_ptr<LocalWebServer::State> state_;
};

}  // namespace

LocalWebServer::LocalWebServer(Tls tls) : state_(std::make_shared<State>()), tls_(tls) {
  // A failure of openssl is thrown to the test from here; thrown out of run, it would end the
  // program.
  if (tls == Tls::On) Certificates::Get();  // made before the thread needs them
  auto* thread = new ServerThread(tls, state_);
  thread_.reset(thread);
  thread->start();
  std::unique_lock lock(thread->started);
  // The flag covers a notification sent before this wait begins, which would otherwise be missed
  // for good.
  thread->wake.wait(lock, [&] { return thread->ready; });
  port_ = thread->port;
}

LocalWebServer::~LocalWebServer() {
  thread_->quit();
  // The thread must have ended before its QThread object is destroyed; Qt treats destroying a
  // running one as fatal.
  thread_->wait();
}

void LocalWebServer::Serve(const std::string& path, Reply reply) {
  std::lock_guard lock(state_->mutex);
  state_->replies[path] = std::move(reply);
}

std::string LocalWebServer::Url(const std::string& pathAndQuery) const {
  return std::string(tls_ == Tls::On ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) + pathAndQuery;
}

std::vector<std::string> LocalWebServer::Requests() const {
  std::lock_guard lock(state_->mutex);
  return state_->requests;
}

std::vector<std::string> LocalWebServer::RequestLines() const {
  std::vector<std::string> lines;
  for (const std::string& head : Requests()) lines.push_back(head.substr(0, head.find("\r\n")));
  return lines;
}

std::string LocalWebServer::CaFile() { return Certificates::Get().ca; }

int LocalWebServer::ClosedPort() {
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost, 0);
  // The number is read while the probe still listens. After close nothing listens there, so a
  // connection is refused unless another program takes the port in between.
  const int port = probe.serverPort();
  probe.close();
  return port;
}
