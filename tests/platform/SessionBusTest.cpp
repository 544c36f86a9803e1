// The session bus as the program reaches it: a bus is never started for it, and the file
// manager's call still reaches a bus that runs. libdbus reads the bus address once per process,
// so each case runs in a process of its own.
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QProcess>
#include <QStringList>
#include <QUrl>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/FileManager.h"
#include "support/EventLoop.h"
#include "support/TempFolder.h"

namespace {

// A dbus-launch of our own first on PATH: when libdbus starts a bus, it runs this, which
// leaves a mark and fails. libdbus starts one only for an X display, which need not exist.
std::string PlantDbusLaunch(const TempFolder& folder) {
  setenv("DISPLAY", ":97", 1);
  const std::string bin = folder.file("bin");
  std::filesystem::create_directory(bin);
  const std::string mark = folder.file("dbus-launch-ran");
  WriteFileBytes(bin + "/dbus-launch", "#!/bin/sh\ntouch '" + mark + "'\nexit 1\n");
  std::filesystem::permissions(bin + "/dbus-launch", std::filesystem::perms::owner_all);
  setenv("PATH", (bin + ":" + std::getenv("PATH")).c_str(), 1);
  return mark;
}

// Records the ShowItems calls that reach the file manager's name.
class FileManagerDouble final : public QDBusVirtualObject {
 public:
  QString introspect(const QString&) const override { return {}; }
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    if (message.member() == QLatin1String("ShowItems") && !message.arguments().isEmpty())
      shown = message.arguments().front().toStringList();
    connection.send(message.createReply());
    return true;
  }
  QStringList shown;
};

struct NoBusCase {
  const char* name;
  bool runtimeFolder;  // whether XDG_RUNTIME_DIR names a folder (with no bus in it)
};

class SessionBusWithoutBus : public testing::TestWithParam<NoBusCase> {};

TEST_P(SessionBusWithoutBus, ConnectingStartsNoBusAndFails) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        TempFolder folder;
        const std::string mark = PlantDbusLaunch(folder);
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
        if (GetParam().runtimeFolder) setenv("XDG_RUNTIME_DIR", folder.path().c_str(), 1);
        else unsetenv("XDG_RUNTIME_DIR");
        platform::KeepSessionBusFromStarting();
        const bool connected = QDBusConnection::sessionBus().isConnected();
        const bool launched = std::filesystem::exists(mark);
        std::fprintf(stderr, "connected %d, dbus-launch ran %d\n", connected, launched);
        std::exit(!connected && !launched ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, SessionBusWithoutBus,
                         testing::Values(NoBusCase{"RuntimeFolderWithoutBus", true},
                                         NoBusCase{"NoRuntimeFolder", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The user's bus at the runtime folder, as a desktop session starts it, with no address set.
TEST(SessionBus, FileManagerCallReachesTheBusOfTheRuntimeFolder) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        TempFolder folder;
        const std::string mark = PlantDbusLaunch(folder);
        const std::string socket = folder.file("bus");
        QProcess daemon;
        daemon.start(QStringLiteral("dbus-daemon"),
                     {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                      QStringLiteral("--address=unix:path=") + QString::fromStdString(socket)});
        if (!ProcessEventsUntil([&] { return std::filesystem::exists(socket); })) std::exit(2);
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
        setenv("XDG_RUNTIME_DIR", folder.path().c_str(), 1);
        platform::KeepSessionBusFromStarting();

        FileManagerDouble fileManager;
        QDBusConnection service = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fm"));
        service.registerService(QStringLiteral("org.freedesktop.FileManager1"));
        service.registerVirtualObject(QStringLiteral("/org/freedesktop/FileManager1"), &fileManager);
        const std::string song = folder.file("a song.mid");
        platform::DesktopFileManager().ShowFile(song);
        const bool reached = ProcessEventsUntil([&] { return !fileManager.shown.isEmpty(); });
        const QStringList expected{QString::fromLatin1(QUrl::fromLocalFile(QString::fromStdString(song)).toEncoded())};
        std::fprintf(stderr, "reached %d, shown %s, dbus-launch ran %d\n", reached,
                     fileManager.shown.join(QLatin1Char(',')).toUtf8().constData(), std::filesystem::exists(mark));
        service.unregisterObject(QStringLiteral("/org/freedesktop/FileManager1"));
        daemon.kill();
        daemon.waitForFinished();
        std::exit(reached && fileManager.shown == expected && !std::filesystem::exists(mark) ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
