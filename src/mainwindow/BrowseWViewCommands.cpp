// The View menu's commands and the window's right-click menu: the four views, the window-size
// modes, the karaoke modes of the window and of the monitor, the lyric font, and the panel and
// window toggles. User-interface thread.
#include <QAction>
#include <QGuiApplication>
#include <QFrame>
#include <QLabel>
#include <QScreen>
#include <QTableWidget>
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "editors/songeditor/Edit.h"
#include "app/App.h"
#include "app/ParametriOpzioni.h"
#include "app/ResizeSTDPIC.h"
#include "app/Settings.h"
#include "app/Utility.h"
#include "app/ViewFlags.h"
#include "audio/AudioSongState.h"
#include "editors/pads/SamplePadsHost.h"
#include "editors/prelisten/PreAscolto.h"
#include "editors/prelisten/PreListenHost.h"
#include "instruments/windows/ctrZodadEdudido.h"
#include "karaoke/KarEngine.h"
#include "karaoke/LyricModel.h"
#include "karaoke/mCDGFile.h"
#include "mainwindow/BrowseW.h"
#include "mainwindow/CloneMonitor.h"
#include "mainwindow/DeckPanels.h"
#include "mainwindow/LyricArea.h"
#include "mainwindow/Mainw.h"
#include "online/windows/ctrCatalogue.h"
#include "monitor/KarMonitor.h"
#include "app/ShortcutSeams.h"
#include "mainwindow/SkinPictures.h"
#include "platform/Dialogs.h"
#include "playlist/SongCell.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/SongHooks.h"

namespace {

constexpr int kTextPerformanceView = 210;
constexpr int kTextEditView = 211;
constexpr int kTextExplorerView = 212;
constexpr int kTextCatalogueView = 612;
constexpr uint8_t kAudioSong = 2;
constexpr int kMaxLyricPoints = 72;
constexpr uint8_t kLyricRowsInPerformance = 9;

struct KaraokeModeItem {
  const char* item;
  uint8_t mode;
};
// The hidden "Reading Desk" item shares the lectern's mode.
constexpr KaraokeModeItem kKaraokeModes[] = {{"Txt1", 0}, {"Txt2", 1}, {"Txt3", 2}, {"Txt4", 3},
                                             {"Txt5", 3}, {"Txt6", 4}, {"Txt7", 6}};
constexpr const char* kNoKaraokeItem = "Txt6";
constexpr const char* kViewItems[] = {"PopPerformanceView", "PopEditView", "PopExplorer", "popCatalogue"};

}  // namespace

void BrowseW::WireViewCommands() {
  const auto view = [this](MainView v) { return [this, v](int) { ShowView(v); }; };
  commands_[QStringLiteral("PopPerformanceView")] = view(MainView::Performance);
  commands_[QStringLiteral("PopEditView")] = view(MainView::Edit);
  commands_[QStringLiteral("PopExplorer")] = view(MainView::Explorer);
  commands_[QStringLiteral("popCatalogue")] = view(MainView::Catalogue);
  // The song editor's label menu inserts into its karaoke page.
  const auto onEditor = [this](void (Edit::*insert)()) {
    return [this, insert](int) {
      if (Edit* editor = app_.MainwLoaded() ? app_.mainw().SongEditor : nullptr) (editor->*insert)();
    };
  };
  commands_[QStringLiteral("popNewTxt")] = onEditor(&Edit::popNewTxt_Click);
  commands_[QStringLiteral("PopNewCRLF")] = onEditor(&Edit::PopNewCRLF_Click);
  const auto size = [this](uint8_t mode) { return [this, mode](int) { SetWindowSize(mode); }; };
  commands_[QStringLiteral("PopDimMax")] = size(0);
  commands_[QStringLiteral("PopDim600")] = size(1);
  commands_[QStringLiteral("PopDimWin")] = size(2);
  for (const KaraokeModeItem& m : kKaraokeModes) {
    const QString name = QString::fromLatin1(m.item);
    commands_[name] = [this, name, mode = m.mode](int) { SetKaraokeMode(name, mode); };
  }
  for (uint8_t mode = 1; mode <= 5; ++mode)
    commands_[QStringLiteral("Txt%1k").arg(mode)] = [this, mode](int) { SetMonitorMode(mode); };
  commands_[QStringLiteral("basekmn")] = [this](int index) { SetMonitorFontSize(index); };
  commands_[QStringLiteral("PopFont")] = [this](int) { PopFont_Click(); };
  commands_[QStringLiteral("popZodadedudido")] = [this](int) { TogglePane(QStringLiteral("popZodadedudido")); };
  commands_[QStringLiteral("popWdjCtrl")] = [this](int) { TogglePane(QStringLiteral("popWdjCtrl")); };
  commands_[QStringLiteral("PopMasterTone")] = [this](int) {
    if (app_.MainwLoaded()) deckpanels::ShowMasterTranspose(app_);
  };
  // The DJ deck view has no menu item: only its command shows it.
  commands_[QStringLiteral("PopDjDeckView")] = [this](int) {
    if (app_.MainwLoaded()) deckpanels::ShowDeckView(app_);
  };
  commands_[QStringLiteral("PopChdBar")] = [this](int) {
    if (!app_.MainwLoaded()) return;
    // Its frame is never shown: only this mark and the side-pane layout see the flag.
    QTableWidget& grid = *app_.mainw().ChordFlex;
    grid.setVisible(grid.isHidden());
    Item(QStringLiteral("PopChdBar"))->setChecked(!grid.isHidden());
  };
  commands_[QStringLiteral("PopMDBar")] = [this](int) {
    if (const auto& toggle = app_.utility().shortcutSeams().ToggleMelodyBar) toggle();
    else NotAvailableYet(*Item(QStringLiteral("PopMDBar")));
  };
  commands_[QStringLiteral("PopChdBarMon")] = [this](int) {
    if (MonitorSeams.ToggleChordGrid) MonitorSeams.ToggleChordGrid();
    else NotAvailableYet(*Item(QStringLiteral("PopChdBarMon")));
  };
  const auto clone = [this](int) {
    ToggleCloneMonitor(app_);
  };
  commands_[QStringLiteral("PopCloneMonitor")] = clone;
  commands_[QStringLiteral("PopCloneMonitorScrn")] = clone;
  // The sample pads and the pre-listening panel have no menu items: their commands show and
  // hide them.
  commands_[QStringLiteral("popSamplePads")] = [this](int) {
    if (app_.MainwLoaded()) samplepads::Show(app_, !samplepads::Shown(app_));
  };
  commands_[QStringLiteral("popPreListen")] = [this](int) {
    if (app_.MainwLoaded()) prelisten::Show(app_, prelisten::Panel(app_).isHidden());
  };
  for (const char* item : {"KaraMon", "PopKarMon"}) commands_[QString::fromLatin1(item)] = [this](int) { KaraMon_Click(); };
}

// ---- Karaoke monitor ----

void BrowseW::KaraMon_Click() {
  KarMonitor& monitor = app_.karMonitor();
  if (monitor.isVisible()) {
    monitor.close();
  } else {
    if (!monitorShownOnce_) PlaceMonitorFirstTime(monitor);
    monitorShownOnce_ = true;
    monitor.show();
  }
  for (const char* name : {"KaraMon", "KarMon2"})
    if (QAction* item = Item(QString::fromLatin1(name))) item->setChecked(monitor.isVisible());
}

// On a second screen the monitor covers it without a border; a double-click gives it back its
// border. The screen is given before the first show: a window cannot move between X screens.
void BrowseW::PlaceMonitorFirstTime(KarMonitor& monitor) {
  const QScreen* mainScreen = app_.MainwLoaded() ? app_.mainw().screen() : QGuiApplication::primaryScreen();
  for (QScreen* screen : QGuiApplication::screens()) {
    if (screen == mainScreen) continue;
    monitor.setScreen(screen);
    monitor.setWindowFlag(Qt::FramelessWindowHint, true);
    monitor.setGeometry(screen->geometry());
    monitor.SetBorderless(true);
    return;
  }
}

// ---- Views ----

void BrowseW::ShowView(MainView view) {
  if (!app_.MainwLoaded()) return;
  // The catalogue's list comes from the online services; without them there is nothing to show.
  if (view == MainView::Catalogue && !CatalogueRestore) {
    NotAvailableYet(*Item(QStringLiteral("popCatalogue")));
    return;
  }
  Mainw& w = app_.mainw();
  ViewFlags& flags = app_.viewFlags();
  KarEngine& engine = app_.karEngine();
  app_.utility().scanFlags().stopScan = true;
  // Every view but the deck view's own clears its flag: the view goes with it.
  deckpanels::LeaveDeckView(app_);

  const auto mark = [this](const char* item, bool on) { Item(QString::fromLatin1(item))->setChecked(on); };
  const auto markOnly = [&](MainView chosen, bool keepCatalogue) {
    for (size_t i = 0; i < std::size(kViewItems); ++i) {
      if (keepCatalogue && i == size_t(MainView::Catalogue)) continue;
      mark(kViewItems[i], i == size_t(chosen));
    }
  };
  switch (view) {
    case MainView::Performance:
      markOnly(view, false);
      w.ShowStatus(app_.LangText(kTextPerformanceView));
      w.ImageCDG->resize(w.ImageCDG->width(), w.height());
      w.ctrCatalogue->hide();
      w.HideMediaExplorer();
      flags.editView = flags.explorerShown = flags.twinDeckShown = false;
      if (w.Picture1->isVisible()) w.Picture1->setFocus();
      engine.RelayoutLyricArea();
      engine.LayoutLyricRows(kLyricRowsInPerformance);
      w.Move_barraAccordi();
      engine.LayoutSidePanes();
      break;
    case MainView::Edit:
      markOnly(view, true);
      w.ShowStatus(app_.LangText(kTextEditView));
      w.FrameMixer->hide();
      w.HideMediaExplorer();
      flags.editView = true;
      flags.explorerShown = flags.twinDeckShown = false;
      engine.RelayoutLyricArea();
      engine.LayoutSidePanes();
      w.Move_barraAccordi();
      break;
    case MainView::Explorer:
      markOnly(view, true);
      w.ShowStatus(app_.LangText(kTextExplorerView));
      w.FrameMixer->hide();
      flags.editView = flags.twinDeckShown = false;
      engine.RelayoutLyricArea();
      engine.LayoutSidePanes();
      w.ShowMediaExplorer();
      break;
    case MainView::Catalogue:
      markOnly(view, false);
      w.ShowStatus(app_.LangText(kTextCatalogueView));
      w.FrameMixer->hide();
      w.FrameList->hide();
      w.HideMediaExplorer();
      flags.editView = flags.twinDeckShown = false;
      engine.RelayoutLyricArea();
      engine.LayoutSidePanes();
      CatalogueRestore();
      break;
  }
  Edit::ShowInMainWindow(app_, view == MainView::Edit);
}

// The catalogue keeps its height and sits on the window's lower edge, over its full width.
void BrowseW::Catalog_RESIZE() {
  if (!app_.MainwLoaded()) return;
  Mainw& w = app_.mainw();
  const QRect outer = w.frameGeometry();
  // The frame's part above and below the client area: none while the window is borderless.
  const int decoration = app_.settings().WindowMode > 0 ? outer.height() - w.height() : 0;
  QWidget& catalogue = *w.ctrCatalogue;
  catalogue.setGeometry(0, outer.height() - catalogue.height() - decoration, outer.width(), catalogue.height());
  catalogue.show();
}

// ---- Window size ----

void BrowseW::SetWindowSize(uint8_t mode) {
  if (!app_.MainwLoaded() || mode > 2) return;
  Mainw& w = app_.mainw();
  const SkinPictures& skin = app_.skin();
  const bool shown = w.isVisible();
  NO_RESIZE_RTN = -1;
  // A change of border hides the window; showing it again gives it the new border.
  w.setWindowFlag(Qt::FramelessWindowHint, mode == 0);
  w.setWindowTitle(w.windowTitle());
  const QRect area = w.screen() ? w.screen()->availableGeometry() : QRect(0, 0, 1024, 600);
  if (mode == 0) {
    // Where nothing maximises windows (no window manager) the geometry still covers the work
    // area, as at the start.
    w.setGeometry(area);
    w.setWindowState(Qt::WindowMaximized);
    w.LabelMaximize->setPixmap(QPixmap::fromImage(skin.WindowedIcon));
  } else {
    w.setWindowState(Qt::WindowNoState);
    w.LabelMaximize->setPixmap(QPixmap::fromImage(skin.MaximizeIcon));
    if (mode == 1) {
      // 1024 x 600 is the window's outer size, its frame included.
      const QSize frame = w.frameGeometry().size() - w.geometry().size();
      w.resize(QSize(1024, 600) - frame);
    } else {
      w.move(area.topLeft());
      w.resize(area.size());
    }
  }
  if (shown) w.show();
  NO_RESIZE_RTN = 0;
  w.Form_Resize();
  PopDim600->setChecked(mode == 1);
  PopDimMax->setChecked(mode == 0);
  PopDimWin->setChecked(mode == 2);
  app_.settings().WindowMode = mode;
  ResizeSTDPIC::ResizePicture(app_.skin().BackgroundPicture, w.width(), w.height());
  app_.utility().ShowBackgroundPicture();
  app_.options().SaveOptions();
}

// ---- Karaoke modes and fonts ----

void BrowseW::SetKaraokeMode(const QString& item, uint8_t mode) {
  app_.settings().ModalitaKaraoke = mode;
  if (app_.MainwLoaded()) {
    Mainw& w = app_.mainw();
    if (item == QLatin1String(kNoKaraokeItem)) {
      const bool hasCdg = app_.playlist().CurrentSong.kind == kAudioSong ? app_.audioState().HasCdg
                                                                          : app_.cdg().SongHasCdg;
      if (hasCdg) w.ImageCDG->clear();
    }
    w.DIM_FIxedKarw();
    app_.karEngine().RelayoutLyricArea();
  }
  // Only "No Karaoke" ever shows a mark in this submenu.
  for (const KaraokeModeItem& m : kKaraokeModes)
    Item(QString::fromLatin1(m.item))->setChecked(item == QLatin1String(kNoKaraokeItem) && item == QLatin1String(m.item));
  app_.options().SaveOptions();
}

void BrowseW::SetMonitorMode(uint8_t mode) {
  app_.settings().KaraokeMonitorMode = mode;
  if (const auto& load = app_.midi().hooks().LoadMonitorBackground) load();
  app_.options().SaveOptions();
  if (MonitorSeams.ResizeMonitor) MonitorSeams.ResizeMonitor();
  if (mode >= 3 && MonitorSeams.HideMonitorBall) MonitorSeams.HideMonitorBall();
}

void BrowseW::SetMonitorFontSize(int index) {
  if (index < 0 || index >= int(basekmn.size())) return;
  app_.settings().KarMonitorFont = uint8_t(CaptionPoints(*basekmn[size_t(index)]));
  if (const auto& load = app_.midi().hooks().LoadMonitorBackground) load();
  app_.options().SaveOptions();
  if (MonitorSeams.ResizeMonitor) MonitorSeams.ResizeMonitor();
  MarkMonitorFontSize();
}

void BrowseW::MarkMonitorFontSize() {
  const int points = app_.settings().KarMonitorFont;
  for (QAction* item : basekmn) item->setChecked(CaptionPoints(*item) == points);
}

void BrowseW::PopFont_Click() {
  Settings& s = app_.settings();
  const platform::FontChoice current{s.KaraokeFont, double(s.FontSizeMain), s.Mbld, s.Mitlc};
  const std::optional<platform::FontChoice> chosen = app_.dialogs().PickFont("Font", current);
  if (chosen && !chosen->name.empty() && app_.MainwLoaded()) {
    Mainw& w = app_.mainw();
    s.KaraokeFont = chosen->name;
    s.Mbld = chosen->bold;
    s.Mitlc = chosen->italic;
    // The window's own font names the lyrics' face; its size stays, or every control of the
    // window would take the lyrics' size.
    QFont font = w.font();
    font.setFamily(QString::fromStdString(s.KaraokeFont));
    font.setBold(s.Mbld);
    font.setItalic(s.Mitlc);
    w.setFont(font);
    QFont strip = w.PictureLogVid->font();
    strip.setFamily(font.family());
    w.PictureLogVid->setFont(strip);
    s.FontSizeMain = uint8_t(std::clamp(int(chosen->size), 1, kMaxLyricPoints));
    if (app_.viewFlags().monitorShown && MonitorSeams.SetMonitorFont) MonitorSeams.SetMonitorFont(s.KaraokeFont);
    KarEngine& engine = app_.karEngine();
    engine.ClearLyricArea();
    engine.ApplyMainFontSize();
    app_.lyricModel().RowRedraw.fill(-1);
  }
  app_.options().SaveOptions();
}

// ---- Panes ----

// The drummer and the DJ panel: each toggles its pane, whose show and hide keep its view flag.
void BrowseW::TogglePane(const QString& item) {
  if (!app_.MainwLoaded()) return;
  Mainw& w = app_.mainw();
  QWidget& pane = item == QLatin1String("popZodadedudido") ? static_cast<QWidget&>(*w.ctrZodadEdudido1) : *w.DJControl1;
  pane.setVisible(pane.isHidden());
}
