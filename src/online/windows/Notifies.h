// The notification area's check: the welcome text during the first week after the first start
// (mdat.dat), then the maker's notification service at every start and every use of the menu
// command; the id of the notification last clicked (notify.nfy) tells a new one from a read
// one. The current notification is the main window's; nothing here shows a message box.
// User-interface thread.
#pragma once

#include <string>

#include "mainwindow/Mainw.h"

class App;

class Notifies {
 public:
  explicit Notifies(App& app) : app_(app) {}

  // The entry point. `fromMenu`: the user asked (no start-up time limit, and a service whose
  // address is not set says so in the banner).
  void CheckNotifications(bool fromMenu = false);
  // Asks the service and shows its notification, new or read.
  void QueryNotificationService(bool fromMenu = false);
  // The welcome notification, id "0".
  void ShowOfflineNotification();
  // The stored notification from notify.nfy; its id, or "-1" when the file is missing or has
  // fewer than four fields.
  std::string ReadStoredNotification();
  void ShowNewNotification();
  void ResetNotificationArea();

  // As notify.nfy held it when last read.
  const Mainw::NotificationState& stored() const { return stored_; }

  static constexpr const char* kNotAvailable = "Service not available at the moment.";

 private:
  Mainw::NotificationState& Current();

  App& app_;
  Mainw::NotificationState stored_;
};
