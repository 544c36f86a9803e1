// A web server on 127.0.0.1 for the tests of the online services and the audio streams: the
// replies a test sets per path, faults on demand (an error status, an empty body, a stall, a
// connection dropped half-way, a redirect, a slow body), a log of every request, and TLS with a
// certificate made at test time by `openssl`, trusted only through CaFile(). It runs on a
// thread of its own, so a test's waits and event loops never hold it up.
#pragma once

#include <memory>
#include <string>
#include <vector>

class QThread;

class LocalWebServer {
 public:
  enum class Tls { Off, On };
  enum class Fault {
    None,
    Stall,        // the head and half the body, then nothing until the server goes
    DropHalfway,  // the head announces the whole body; half of it comes, then the connection closes
  };
  struct Reply {
    int status = 200;
    std::string body;
    std::string location;  // sent as Location (a redirect's target) when not empty
    Fault fault = Fault::None;
    // When not 0: the body goes out this many bytes at a time, `paceMs` apart.
    size_t paceBytes = 0;
    int paceMs = 0;

    static Reply Status(int status, std::string body);
    static Reply RedirectTo(std::string location);
    static Reply WithFault(Fault fault, std::string body);
    static Reply Paced(std::string body, size_t bytes, int ms);
  };

  explicit LocalWebServer(Tls tls = Tls::Off);
  ~LocalWebServer();
  LocalWebServer(const LocalWebServer&) = delete;
  LocalWebServer& operator=(const LocalWebServer&) = delete;

  // The reply to a GET of `path` (without its query); "*" answers every path not set. A path
  // with no reply gets 404 with a short page.
  void Serve(const std::string& path, Reply reply);
  void Serve(const std::string& path, std::string body) { Serve(path, Reply::Status(200, std::move(body))); }
  // http://127.0.0.1:port or https://127.0.0.1:port, followed by `pathAndQuery`.
  std::string Url(const std::string& pathAndQuery) const;
  int port() const { return port_; }
  // Every request's head as it came (request line and headers), in order.
  std::vector<std::string> Requests() const;
  // The request lines alone ("GET /path?query HTTP/1.1").
  std::vector<std::string> RequestLines() const;
  // The authority the TLS server's certificate is signed by (a PEM file).
  static std::string CaFile();
  // A port on which nothing listens.
  static int ClosedPort();

  struct State;

 private:
  std::shared_ptr<State> state_;
  std::unique_ptr<QThread> thread_;
  Tls tls_;
  int port_ = 0;
};
