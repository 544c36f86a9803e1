// The WAV-to-MP3 conversion of the exports: LAME in the process, on a worker thread, the
// caller's event loop running meanwhile. Called on the user-interface thread.
#include <QEventLoop>
#include <QMetaObject>

#include <thread>

#include "app/Utility.h"
#include "platform/Mp3Encoder.h"

bool Utility::ConvertWavToMp3(const std::string& wavPath, const std::string& mp3Path, uint8_t quality,
                              std::string* error) {
  QEventLoop wait;
  bool encoded = false;
  std::string reason;
  // The quit is queued: one posted before the loop runs still ends it.
  std::thread worker([&] {
    encoded = platform::EncodeWavToMp3(wavPath, mp3Path, quality, &reason);
    QMetaObject::invokeMethod(&wait, &QEventLoop::quit, Qt::QueuedConnection);
  });
  wait.exec();
  worker.join();
  if (error) *error = reason;
  return encoded;
}
