// The please-wait window and the played-songs log's header. User-interface thread.
#include <QDateTime>
#include <QLabel>
#include <QLocale>

#include "app/App.h"
#include "mainwindow/PaintNow.h"
#include "app/Utility.h"
#include "mainwindow/WaitingW.h"
#include "import/SiaeLog.h"

void Utility::ShowWaitingWindow(const std::string& title, const std::string& subtitle, int16_t close) {
  if (close == -1) {
    app_.UnloadWaitingW();
    return;
  }
  if (close != 0) return;
  WaitingW& window = app_.waitingW();
  window.TITLE->setText(QString::fromStdString(title));
  window.SUBTITLE->setText(QString::fromStdString(subtitle));
  window.show();
  // The caller keeps the user-interface thread busy: the texts must show now.
  PaintNow(window);
}

void Utility::ResetSiaeLog() {
  const QDateTime now = QDateTime::currentDateTime();
  const QLocale locale = QLocale::system();
  app_.siaeLog().text = "------------SIAE LIST  (Date)" + locale.toString(now.date(), QLocale::ShortFormat).toStdString() +
                        " (Time)" + now.time().toString(QStringLiteral("HH:mm:ss")).toStdString() +
                        "----------------\r\n\r\n";
}
