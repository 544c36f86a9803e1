// The notification check over the main window's banner. User-interface thread.
#include "online/windows/Notifies.h"

#include <QDate>

#include "app/App.h"
#include "app/StartupFlags.h"
#include "app/Utility.h"
#include "online/Html.h"
#include "online/OnlineSettings.h"
#include "online/ServiceReplies.h"
#include "online/WebAddress.h"
#include "platform/Cp1252.h"

namespace {

constexpr int kTextWelcome = 610;
// The welcome text stands for the service until this many days after the first start.
constexpr qint64 kWelcomeDays = 7;

}  // namespace

Mainw::NotificationState& Notifies::Current() { return app_.mainw().Notification; }

void Notifies::CheckNotifications(bool fromMenu) {
  std::string text;
  Utility::ReadWholeFileQuiet(app_.InProgramFolder("mdat.dat"), text);
  const QDate first = QDate::fromString(QString::fromStdString(text.substr(0, 10)), QStringLiteral("yyyy-MM-dd"));
  // Without the first start's date there is no week to count: nothing changes.
  if (!first.isValid()) return;
  if (first.daysTo(app_.Today()) >= kWelcomeDays) QueryNotificationService(fromMenu);
  else ShowOfflineNotification();
}

void Notifies::QueryNotificationService(bool fromMenu) {
  const OnlineSettings& online = app_.onlineSettings();
  const std::string address =
      WebAddress(online.services, {"lxinfo.php"},
                 {{"SN", online::PaddedSN(online)},
                  {"LN", app_.startupFlags().LanguageCode},
                  {"VE", "H" + std::to_string(online::kVersionNumber).substr(0, 2)}});
  if (address.empty()) {
    // Off: nothing is asked. Asked for from the menu, the banner says why it is empty.
    if (fromMenu) {
      Current().message = NotSetMessage("services");
      ResetNotificationArea();
    }
    return;
  }
  Html html(app_);
  if (!fromMenu) html.GiveUpAfter(online::kStartUpGiveUpSeconds);
  std::string reply = cp1252::ToUtf8(html.ReadUrl(address));
  // A page's closing line end belongs to no field.
  while (!reply.empty() && (reply.back() == '\n' || reply.back() == '\r')) reply.pop_back();
  Mainw::NotificationState& current = Current();
  if (reply.empty()) {
    current.message = kNotAvailable;
    return;
  }
  const std::vector<std::string> fields = online::SplitFields(reply);
  current.id = fields[0];
  if (ReadStoredNotification() == current.id) {
    current.message = stored_.message;
    current.link = stored_.link;
    current.extra = stored_.extra;
    ResetNotificationArea();
    return;
  }
  if (fields.size() < 4) {
    // The area keeps what it shows until it is next drawn.
    current.message = kNotAvailable;
    return;
  }
  current.message = fields[1];
  current.link = fields[2];
  current.extra = fields[3];
  ShowNewNotification();
}

void Notifies::ShowOfflineNotification() {
  Mainw::NotificationState& current = Current();
  current.id = "0";
  current.message = app_.LangText(kTextWelcome);
  current.link = app_.onlineSettings().welcome;
  if (ReadStoredNotification() == "0") ResetNotificationArea();
  else ShowNewNotification();
}

std::string Notifies::ReadStoredNotification() {
  std::string text;
  if (!Utility::ReadWholeFileQuiet(app_.InProgramFolder("notify.nfy"), text)) return "-1";
  // The file's line end is no part of the extra field: kept, it would grow at every write.
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  const std::vector<std::string> fields = online::SplitFields(text);
  std::string* const targets[] = {&stored_.id, &stored_.message, &stored_.link, &stored_.extra};
  for (size_t i = 0; i < fields.size() && i < 4; ++i) *targets[i] = fields[i];
  if (fields.size() < 4) return "-1";
  return stored_.id;
}

void Notifies::ShowNewNotification() { app_.mainw().ShowNewNotification(); }
void Notifies::ResetNotificationArea() { app_.mainw().ResetNotificationArea(); }
