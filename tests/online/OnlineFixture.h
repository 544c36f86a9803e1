// An App whose online services trust the test servers' authority, with online.ini written by
// the test and the waiting window's titles recorded as they are shown.
#pragma once

#include <string>
#include <vector>

#include "support/AppFixture.h"
#include "support/LocalWebServer.h"

class OnlineFixture : public AppFixture {
 protected:
  OnlineFixture() : AppFixture([](PlatformLayers& layers) { layers.webCaFile = LocalWebServer::CaFile(); }) {}

  // Writes online.ini with these lines and restarts, so the program reads it as at a start.
  void WriteOnlineIni(const std::string& lines) {
    WriteFileBytes(app().InProgramFolder("online.ini"), lines);
    Restart();
  }
  // The messages shown so far, as "title|text".
  std::vector<std::string> Messages() const;
};
