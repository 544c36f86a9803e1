/*
 * Starts the program with a recording video player and the test server's CA file, then gives the
 * catalogue tests their steps and their readings. A test writes songs, shows the window and enters
 * the view, in that order, so that the grid is filled from the new file. W() and P() ask the app
 * at each call, so they stay valid across the restart in UseOnlineIni. Titles and captions are
 * read from the live widgets.
 */
#include "CataloguePanelFixture.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

#include "app/App.h"
#include "app/ParametriOpzioni.h"
#include "app/Settings.h"
#include "app/Utility.h"
#include "mainwindow/BrowseW.h"
#include "mainwindow/Mainw.h"
#include "online/catalogue/CatalogueStore.h"
#include "online/windows/ctrCatalogue.h"
#include "platform/RecordingVideoPlayer.h"

CataloguePanelFixture::CataloguePanelFixture()
    : AppFixture([](PlatformLayers& layers) {
        layers.webCaFile = LocalWebServer::CaFile();
        layers.video = std::make_unique<platform::RecordingVideoPlayers>();
      }) {
  InstallProgramFolders();
  LoadWindow();
}

void CataloguePanelFixture::LoadWindow() {
  // The settings must be in place before the window is asked for, because loading it already acts
  // on them.
  app().options().SetDefaultOptions();
  S().Autostart = 0;
  // The load's own version check would ask the test's server before the panel does.
  S().Autocheck = false;
  app().mainw();
}

Mainw& CataloguePanelFixture::W() { return app().mainw(); }
ctrCatalogue& CataloguePanelFixture::P() { return *W().ctrCatalogue; }

void CataloguePanelFixture::WriteCatalogue(const CatalogueRows& rows) {
  std::string error;
  // A failed assertion returns from this helper only; the calling test goes on.
  ASSERT_TRUE(ReplaceCatalogueSongs(app().catalogue().DatabasePath(), app().InProgramFolder("catalog.mdbtmp"), rows,
                                    &error))
      << error;
}

void CataloguePanelFixture::ShowWindow(int width, int height) {
  app().utility().LoadSkinPictures();
  W().resize(width, height);
  W().show();
  QApplication::setActiveWindow(&W());
}

void CataloguePanelFixture::UseOnlineIni(const std::string& lines) {
  // The file is written before the restart that reads it. The boxes are cleared last, so a test
  // counts only its own.
  WriteFileBytes(app().InProgramFolder("online.ini"), lines);
  Restart();
  LoadWindow();
  ShowWindow();
  EnterView();
  dialogs().clearShown();
}

void CataloguePanelFixture::EnterView() { app().browseW().RunCommand(QStringLiteral("popCatalogue"), -1); }

std::vector<std::string> CataloguePanelFixture::Titles() {
  std::vector<std::string> titles;
  const QAbstractItemModel* model = P().GridCat->model();
  for (int r = 0; r < model->rowCount(); ++r) titles.push_back(model->index(r, 1).data().toString().toStdString());
  return titles;
}

std::string CataloguePanelFixture::BuyCaption() {
  return P().cmd_Download->text().replace(QStringLiteral("&&"), QStringLiteral("&")).toStdString();
}

std::string CataloguePanelFixture::Status() {
  // A hidden label may still hold old text, so it counts as no status.
  return W().LabelSave->isHidden() ? "" : W().LabelSave->text().toStdString();
}

CatalogueSong CataloguePanelFixture::Song(int32_t idSong, std::string title, int32_t idArtist, std::string artist,
                                          int32_t rankSong, int32_t rankArtist) {
  CatalogueSong s;
  s.idSong = idSong;
  s.titleSong = std::move(title);
  s.idArtist = idArtist;
  s.nameArtist = std::move(artist);
  s.rankSong = rankSong;
  s.rankArtist = rankArtist;
  s.urlSong = "https://shop.test/s/" + std::to_string(idSong);
  // Built from the id: song 7 gets "X7,MP3,KAR".
  s.FORMAT = "X" + std::to_string(idSong) + ",MP3,KAR";
  return s;
}
