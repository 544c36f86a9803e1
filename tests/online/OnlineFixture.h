// An App whose online services trust the test servers' authority, with online.ini written by
// the test and the waiting window's titles recorded as they are shown.
#pragma once

#include <QDate>

#include <string>
#include <vector>

#include "support/AppFixture.h"
#include "support/LocalWebServer.h"

class OnlineFixture : public AppFixture {
 protected:
  OnlineFixture()
      : AppFixture([](PlatformLayers& layers) {
          layers.webCaFile = LocalWebServer::CaFile();
          layers.today = [] { return Today().isValid() ? Today() : QDate::currentDate(); };
        }) {
    Today() = QDate();
  }

  // The date the program reads as today; the system's while invalid.
  static QDate& Today();
  // The program started as `main` starts it, on a folder prepared as an installed program has
  // it (a test that writes online.ini first prepares the folder before): false when it did not.
  bool StartProgram();

  // Writes online.ini with these lines and restarts, so the program reads it as at a start.
  void WriteOnlineIni(const std::string& lines) {
    WriteFileBytes(app().InProgramFolder("online.ini"), lines);
    Restart();
  }
  // The messages shown so far, as "title|text".
  std::vector<std::string> Messages() const;
};
