// A call handed from any thread to the thread of `target`, run there by its event loop.
#pragma once

#include <QObject>
#include <mutex>
#include <utility>

namespace audio {

// Qt hands a queued call between threads under a lock of its own that ThreadSanitizer cannot
// see. The call is made and posted under this one, which the receiving side takes before it
// reads what the call carries, so the hand-over is seen whatever ThreadSanitizer's history
// still holds. Neither side holds it longer than a post.
std::mutex& QueuedCallHandover();

template <typename Call>
void PostQueuedCall(QObject* target, Call call) {
  const std::lock_guard posting(QueuedCallHandover());
  QMetaObject::invokeMethod(
      target,
      [call = std::move(call)] {
        { const std::lock_guard received(QueuedCallHandover()); }
        call();
      },
      Qt::QueuedConnection);
}

}  // namespace audio
