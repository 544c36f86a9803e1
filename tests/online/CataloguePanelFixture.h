// The main window shown with its catalogue panel, a local catalogue the test writes, and the
// online services on a LocalWebServer the test serves.
#pragma once

#include <string>
#include <vector>

#include "online/catalogue/CatalogueSong.h"
#include "support/LocalWebServer.h"
#include "support/AppFixture.h"

class Mainw;
class ctrCatalogue;

class CataloguePanelFixture : public AppFixture {
 protected:
  CataloguePanelFixture();

  // After a restart: the factory settings and the main window loaded again.
  void LoadWindow();
  Mainw& W();
  ctrCatalogue& P();
  // catalog.mdb holding these songs, in this order.
  void WriteCatalogue(const CatalogueRows& rows);
  // The main window shown at this size, the catalogue view entered as View > Songs on-line.
  void ShowWindow(int width = 1024, int height = 600);
  void EnterView();
  // online.ini with these lines, read by a restart as at a start, and the view entered again.
  void UseOnlineIni(const std::string& lines);
  // The grid's titles, top to bottom.
  std::vector<std::string> Titles();
  // What the buy button shows (its "&&" a single "&").
  std::string BuyCaption();
  std::string Status();

  static CatalogueSong Song(int32_t idSong, std::string title, int32_t idArtist, std::string artist,
                            int32_t rankSong = 0, int32_t rankArtist = 0);
};
