/*
 * Runs jackd with its dummy driver as a child process and points this process's JACK clients at it
 * through JACK_DEFAULT_SERVER, which allows one instance at a time.
 */
#include "support/JackServer.h"

#include <unistd.h>

#include <QStandardPaths>
#include <cstdlib>

#include "platform/PortAudioDevice.h"

JackServer::JackServer() : name_("lyravox-test-" + std::to_string(::getpid())) {
  ::setenv("JACK_DEFAULT_SERVER", name_.c_str(), 1);
  process_.setProcessChannelMode(QProcess::MergedChannels);
  process_.start(QStandardPaths::findExecutable("jackd"),
                 {"-n", QString::fromStdString(name_), "-r", "-d", "dummy", "-r", "44100", "-p", "256"});
}

JackServer::~JackServer() {
  process_.terminate();
  if (!process_.waitForFinished(5000)) process_.kill();
  ::unsetenv("JACK_DEFAULT_SERVER");
}

bool JackServer::Installed() { return !QStandardPaths::findExecutable("jackd").isEmpty(); }

std::unique_ptr<platform::PortAudioDevice> JackServer::Device() {
  if (!process_.waitForStarted(5000)) return nullptr;
  for (int attempt = 0; attempt < 50; ++attempt) {
    auto device = std::make_unique<platform::PortAudioDevice>();
    if (!device->OutputNames().empty()) return device;
    // A server that has exited will not gain outputs, so the remaining attempts are skipped.
    if (process_.state() != QProcess::Running) return nullptr;
    // Returns early on server output; the fifty waits add up to five seconds at most.
    process_.waitForReadyRead(100);
  }
  return nullptr;
}
