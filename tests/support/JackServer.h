// A JACK dummy server of the test's own name, so that it meets no other server: paced audio
// where there is no sound card. Started by the constructor, stopped by the destructor.
#pragma once

#include <QProcess>
#include <memory>
#include <string>

namespace platform {
class PortAudioDevice;
}

class JackServer {
 public:
  JackServer();
  ~JackServer();
  JackServer(const JackServer&) = delete;
  JackServer& operator=(const JackServer&) = delete;

  // Whether the machine has jackd at all (scripts/setup.sh installs it).
  static bool Installed();
  // A PortAudio device that sees the server, once the server takes clients; null otherwise.
  std::unique_ptr<platform::PortAudioDevice> Device();

 private:
  std::string name_;
  QProcess process_;
};
