// The desktop's file manager over the session bus. User-interface thread.
#include "platform/FileManager.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QFileInfo>
#include <QObject>
#include <QStringList>
#include <QUrl>

#include <cstdlib>

namespace platform {

void DesktopFileManager::ShowFile(const std::string& path) {
  if (path.empty()) return;
  const QString file = QString::fromStdString(path);
  const QUrl folder = QUrl::fromLocalFile(QFileInfo(file).absolutePath());
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) {
    QDesktopServices::openUrl(folder);
    return;
  }
  QDBusMessage call =
      QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
                                     QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
  // The URI percent-encoded, as the interface asks; no start-up notification id.
  call << QStringList{QString::fromLatin1(QUrl::fromLocalFile(file).toEncoded())} << QString();
  // A file manager started by the bus may take seconds to answer: the window does not wait.
  auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call));
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [folder](QDBusPendingCallWatcher* finished) {
    if (finished->isError()) QDesktopServices::openUrl(folder);
    finished->deleteLater();
  });
}

void KeepSessionBusFromStarting() {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (address && *address) return;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  // Without a runtime folder there is no session bus to reach: an address of no known kind
  // makes every connection fail at once.
  const std::string own = runtime && *runtime ? std::string("unix:path=") + runtime + "/bus" : std::string("none:");
  setenv("DBUS_SESSION_BUS_ADDRESS", own.c_str(), 1);
}

bool DesktopFileManager::OpenWebPage(const std::string& url) {
  return QDesktopServices::openUrl(QUrl(QString::fromStdString(url), QUrl::StrictMode));
}

bool DesktopFileManager::OpenFile(const std::string& path) {
  return !path.empty() && QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
}

}  // namespace platform
