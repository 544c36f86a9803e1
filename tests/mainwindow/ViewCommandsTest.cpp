// The View menu's and the window menu's commands run through the menu window as the user
// chooses them: the four views, the window-size modes, the karaoke modes of the window and the
// monitor, the lyric font, and the panel toggles that have nothing to show yet.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QTableWidget>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "WindowSong.h"
#include "app/App.h"
#include "instruments/windows/ctrZodadEdudido.h"
#include "platform/AtomicFile.h"
#include "app/Settings.h"
#include "app/Utility.h"
#include "app/ViewFlags.h"
#include "audio/AudioSongState.h"
#include "karaoke/LyricModel.h"
#include "karaoke/mCDGFile.h"
#include "mainwindow/BrowseW.h"
#include "mainwindow/CloneMonitor.h"
#include "mainwindow/LyricArea.h"
#include "mainwindow/Mainw.h"
#include "online/windows/ctrCatalogue.h"
#include "monitor/KarMonitor.h"
#include "mainwindow/SkinPictures.h"
#include "platform/Dialogs.h"
#include "playlist/SongCell.h"
#include "support/PopupMenus.h"
#include "support/RealMouse.h"

namespace fs = std::filesystem;

namespace {

using Strings = std::vector<std::string>;

class ViewCommands : public WindowSong {
 protected:
  ViewCommands() {
    app().utility().LoadSkinPictures();
    W().resize(1280, 800);
    W().show();
  }
  BrowseW& Menus() { return app().browseW(); }
  void Choose(const char* item, int index = -1) { Menus().RunCommand(QString::fromLatin1(item), index); }
  bool Checked(const char* item, int index = -1) { return Menus().Item(QString::fromLatin1(item), index)->isChecked(); }
  std::string Status() { return W().LabelSave->isHidden() ? "" : W().LabelSave->text().toStdString(); }
  // The value the settings file holds for a key, as written: "1" for `1,"WindowMode"`.
  std::optional<std::string> Stored(const std::string& key) {
    std::string bytes;
    if (!platform::ReadWholeFile(home() + "/lxopt.ini", bytes)) return std::nullopt;
    const std::string tail = ",\"" + key + "\"\r\n";
    const size_t end = bytes.find(tail);
    if (end == std::string::npos) return std::nullopt;
    const size_t start = bytes.rfind('\n', end);
    return bytes.substr(start == std::string::npos ? 0 : start + 1, end - (start == std::string::npos ? 0 : start + 1));
  }
  // Clicks `label` and, in the menu it pops, `item`, the mouse moved onto it first as a hand
  // moves it; the name of the menu that came up.
  std::string ChooseByMouse(QWidget* label, QAction* item) {
    std::string popped;
    QTimer pick;
    pick.setSingleShot(true);
    QObject::connect(&pick, &QTimer::timeout, [&] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (!menu) return;
      popped = menu->objectName().toStdString();
      const QPoint at = menu->actionGeometry(item).center();
      for (int step = 8; step >= 0; --step) QTest::mouseMove(menu, at - QPoint(step, 0));
      QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, at);
      if (QApplication::activePopupWidget() == menu) menu->close();
    });
    pick.start(0);
    QTest::mouseClick(label, Qt::LeftButton);
    return popped;
  }
  Strings CheckedViews() {
    Strings out;
    for (const char* item : {"PopPerformanceView", "PopEditView", "PopExplorer", "popCatalogue"})
      if (Checked(item)) out.push_back(item);
    return out;
  }
};

// ---- Views ----

TEST_F(ViewCommands, EachViewSetsItsMarksFlagsPanesAndNotification) {
  int restores = 0;
  Menus().CatalogueRestore = [&] {
    ++restores;
    Menus().Catalog_RESIZE();
  };
  struct Case {
    const char* item;
    Strings marks;
    const char* status;
    bool editView, mixerShown, listShown, catalogueShown;
  };
  // Each from the same start: the mixer and the list shown, the catalogue marked, the edit and
  // explorer flags set.
  const Case cases[] = {
      {"PopPerformanceView", {"PopPerformanceView"}, "Performance Mode - Immediacy of live performance", false,
       true, true, false},
      {"PopEditView", {"PopEditView", "popCatalogue"}, "Edit Mode - File and text editor", true, false, true, true},
      {"PopExplorer", {"PopExplorer", "popCatalogue"}, "Media Explorer Mode - Direct read of the files", false,
       false, false, true},
      {"popCatalogue", {"popCatalogue"}, "Online catalogue mode - Play songs preview online", false, false, false,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    for (const char* item : {"PopPerformanceView", "PopEditView", "PopExplorer"})
      Menus().Item(QString::fromLatin1(item))->setChecked(true);
    Menus().Item(QStringLiteral("popCatalogue"))->setChecked(true);
    W().FrameMixer->show();
    W().FrameList->show();
    W().ctrCatalogue->show();
    ViewFlags& v = app().viewFlags();
    v.editView = v.explorerShown = v.twinDeckShown = true;
    app().utility().scanFlags().stopScan = false;
    restores = 0;

    Choose(c.item);
    EXPECT_EQ(CheckedViews(), c.marks);
    EXPECT_EQ(Status(), c.status);
    EXPECT_EQ(v.editView, c.editView);
    EXPECT_FALSE(v.twinDeckShown);
    EXPECT_EQ(!W().FrameMixer->isHidden(), c.mixerShown);
    EXPECT_EQ(!W().FrameList->isHidden(), c.listShown);
    EXPECT_EQ(!W().ctrCatalogue->isHidden(), c.catalogueShown);
    // A running folder scan ends; the explorer's own listing, which follows, clears the flag.
    EXPECT_EQ(app().utility().scanFlags().stopScan, std::string(c.item) != "PopExplorer") << "a running folder scan ends";
    EXPECT_EQ(restores, std::string(c.item) == "popCatalogue" ? 1 : 0);
  }
}

TEST_F(ViewCommands, CatalogueWithoutItsServicesSaysSoAndChangesNothing) {
  Menus().CatalogueRestore = nullptr;  // a program whose catalogue panel is not wired
  W().FrameMixer->show();
  Choose("PopPerformanceView");
  Choose("popCatalogue");
  EXPECT_EQ(Status(), "Songs on-line [Ctrl + Alt + S] \u2013 not available yet");
  EXPECT_EQ(CheckedViews(), Strings{"PopPerformanceView"});
  EXPECT_FALSE(W().FrameMixer->isHidden());
  EXPECT_FALSE(app().viewFlags().catalogueShown);
}

// With the mouse, as the user does it: View > "Songs on-line" while the online services have
// no catalogue, then a click on the window's background. The item keeps no mark, nothing is
// laid over the status bar, and every menu label still opens its menu.
TEST_F(ViewCommands, UnavailableCatalogueKeepsNoMarkAndEveryMenuStillOpens) {
  Menus().CatalogueRestore = nullptr;  // a program whose catalogue panel is not wired
  W().Form_Resize();
  QAction* catalogue = Menus().Item(QStringLiteral("popCatalogue"));
  EXPECT_EQ(ChooseByMouse(W().Label11, catalogue), "PopVisualizzazione");
  EXPECT_EQ(Status(), "Songs on-line [Ctrl + Alt + S] \u2013 not available yet");
  EXPECT_FALSE(catalogue->isChecked());

  const QPoint background(W().width() / 2, W().height() / 2);
  const QWidget* under = W().childAt(background);
  ASSERT_TRUE(!under || under == W().ImageLogo || under == W().ImageCDG) << under->objectName().toStdString();
  QTest::mouseClick(&W(), Qt::LeftButton, Qt::NoModifier, background);
  EXPECT_TRUE(W().ctrCatalogue->isHidden());

  const std::pair<QLabel*, const char*> labels[] = {
      {W().Label5, "PopFile"},       {W().Label11, "PopVisualizzazione"}, {W().Label7, "PopStrumenti"},
      {W().LabelDatabase, "OpenDB"}, {W().LabelExtra, "popExtra"},        {W().LabelSongs, "popDemoSongs"}};
  for (const auto& [label, menu] : labels)
    EXPECT_EQ(MenuPoppedDuring([label = label] { QTest::mouseClick(label, Qt::LeftButton); }), menu);
}

TEST_F(ViewCommands, CatalogueSitsOnTheOuterBottomEdgeOverTheFullWidth) {
  for (uint8_t mode : {0, 1, 2}) {
    SCOPED_TRACE(int(mode));
    S().WindowMode = mode;
    W().ctrCatalogue->resize(300, 226);
    Menus().Catalog_RESIZE();
    const QRect outer = W().frameGeometry();
    const int decoration = mode == 0 ? 0 : outer.height() - W().height();
    EXPECT_EQ(W().ctrCatalogue->geometry(), QRect(0, outer.height() - 226 - decoration, outer.width(), 226));
    EXPECT_TRUE(W().ctrCatalogue->isVisible());
  }
}

// ---- Window size ----

TEST_F(ViewCommands, WindowSizeCommandsLayOutOnceMarkTheirItemAndSaveTheMode) {
  struct Case {
    const char* item;
    int mode;
    bool maximised;
  };
  // PopDim600 twice: the sequence runs again whole.
  ASSERT_NE(app().skin().WindowedIcon, app().skin().MaximizeIcon);
  const Case cases[] = {{"PopDim600", 1, false}, {"PopDim600", 1, false}, {"PopDimMax", 0, true},
                        {"PopDimWin", 2, false}, {"PopDim600", 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    const int passes = W().LayoutPasses;
    Choose(c.item);
    EXPECT_EQ(W().LayoutPasses, passes + 1) << "one layout, none while the size changes";
    EXPECT_EQ(Checked("PopDim600"), c.mode == 1);
    EXPECT_EQ(Checked("PopDimMax"), c.mode == 0);
    EXPECT_EQ(Checked("PopDimWin"), c.mode == 2);
    EXPECT_EQ(S().WindowMode, c.mode);
    EXPECT_EQ(Stored("WindowMode"), std::to_string(c.mode));
    EXPECT_EQ(W().isMaximized(), c.maximised);
    EXPECT_EQ(W().testAttribute(Qt::WA_WState_Visible), true);
    EXPECT_EQ(bool(W().windowFlags() & Qt::FramelessWindowHint), c.mode == 0);
    if (c.mode == 1) {
      EXPECT_EQ(W().frameGeometry().size(), QSize(1024, 600));
    }
    const QImage& icon = c.mode == 0 ? app().skin().WindowedIcon : app().skin().MaximizeIcon;
    EXPECT_EQ(W().LabelMaximize->pixmap().toImage().convertToFormat(QImage::Format_ARGB32),
              icon.convertToFormat(QImage::Format_ARGB32));
  }
}

TEST_F(ViewCommands, WindowSizeLabelGoesFromTheSmallWindowToTheFullOneAndBack) {
  Choose("PopDim600");
  W().LabelMaximize_Click();
  EXPECT_EQ(S().WindowMode, 0);
  EXPECT_TRUE(Checked("PopDimMax"));
  W().LabelMaximize_Click();
  EXPECT_EQ(S().WindowMode, 1);
  EXPECT_EQ(W().frameGeometry().size(), QSize(1024, 600));
}

// ---- Karaoke modes ----

TEST_F(ViewCommands, KaraokeModesStoreTheirValueAndOnlyNoKaraokeIsMarked) {
  struct Case {
    const char* item;
    int mode;
  };
  const Case cases[] = {{"Txt1", 0}, {"Txt2", 1}, {"Txt3", 2}, {"Txt4", 3}, {"Txt5", 3}, {"Txt6", 4}, {"Txt7", 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    Choose(c.item);
    EXPECT_EQ(S().ModalitaKaraoke, c.mode);
    EXPECT_EQ(Stored("Modalita Karaoke"), std::to_string(c.mode));
    for (const Case& other : cases) EXPECT_EQ(Checked(other.item), std::string(other.item) == "Txt6" && other.item == c.item) << other.item;
  }
}

TEST_F(ViewCommands, NoKaraokeEmptiesTheCdgPictureOnlyForASongWithCdg) {
  for (bool hasCdg : {false, true}) {
    SCOPED_TRACE(hasCdg ? "with CD+G" : "without");
    app().playlist().CurrentSong.kind = 2;
    app().audioState().HasCdg = hasCdg;
    QPixmap graphics(30, 20);
    graphics.fill(Qt::blue);
    W().ImageCDG->setPixmap(graphics);
    Choose("Txt6");
    EXPECT_EQ(W().ImageCDG->pixmap().isNull(), hasCdg);
  }
}

TEST_F(ViewCommands, MonitorModesAndFontSizesAreStoredAndMarked) {
  Choose("Txt4k");
  EXPECT_EQ(S().KaraokeMonitorMode, 4);
  EXPECT_EQ(Stored("KaraokeMonitorMode"), "4");
  Choose("basekmn", 3);
  EXPECT_EQ(S().KarMonitorFont, 34);
  EXPECT_EQ(Stored("KarMonitorFont"), "34");
  for (int i = 0; i < 9; ++i) EXPECT_EQ(Checked("basekmn", i), i == 3) << i;
  // A size of no item: none of them is marked.
  S().KarMonitorFont = 25;
  Menus().MarkMonitorFontSize();
  for (int i = 0; i < 9; ++i) EXPECT_FALSE(Checked("basekmn", i)) << i;
}

// ---- Font ----

TEST_F(ViewCommands, FontDialogSetsTheLyricFontUpTo72AndSavesEvenOnCancel) {
  S().KaraokeFont = "DejaVu Sans";
  S().FontSizeMain = 36;
  dialogs().AnswerPickFont(platform::FontChoice{"DejaVu Serif", 96, false, true});
  Choose("PopFont");
  EXPECT_EQ(S().KaraokeFont, "DejaVu Serif");
  EXPECT_EQ(S().FontSizeMain, 72);
  EXPECT_FALSE(S().Mbld);
  EXPECT_TRUE(S().Mitlc);
  EXPECT_EQ(Stored("FontSizeMain"), "72");
  EXPECT_EQ(W().font().family(), QStringLiteral("DejaVu Serif"));
  EXPECT_EQ(W().PictureLogVid->font().family(), QStringLiteral("DejaVu Serif"));
  EXPECT_EQ(app().lyricModel().RowRedraw, (std::array<int16_t, 4>{-1, -1, -1, -1}));

  fs::remove(home() + "/lxopt.ini");
  dialogs().AnswerPickFont(std::nullopt);
  Choose("PopFont");
  EXPECT_EQ(S().KaraokeFont, "DejaVu Serif");
  EXPECT_EQ(S().FontSizeMain, 72);
  EXPECT_EQ(Stored("FontSizeMain"), "72") << "the settings are saved after a cancel too";
}

// ---- Full screen, toggles and the monitor command ----

TEST_F(ViewCommands, AfterTheNormalViewTheToggleGoesToFullScreen) {
  W().ToggleFullScreen();
  ASSERT_TRUE(app().viewFlags().fullScreen);
  Choose("PopNormal");  // as the Esc stop does
  EXPECT_FALSE(app().viewFlags().fullScreen);
  W().ToggleFullScreen();
  EXPECT_TRUE(app().viewFlags().fullScreen);
  EXPECT_TRUE(W().FrameStatus->isHidden());
}

// The drummer's and the DJ panel's items show and hide their panes; the panes' show and hide
// keep the view flags and, for the drummer, the digit keys.
TEST_F(ViewCommands, PaneItemsShowAndHideTheirPanesAndKeepTheirFlags) {
  struct Case {
    const char* item;
    QWidget* pane;
    bool ViewFlags::*flag;
    bool takesDigits;
  };
  const Case cases[] = {
      {"popZodadedudido", W().ctrZodadEdudido1, &ViewFlags::drummerShown, true},
      {"popWdjCtrl", W().DJControl1, &ViewFlags::djPanelShown, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    for (const bool shown : {true, false}) {
      W().LabelSave->hide();
      Choose(c.item);
      EXPECT_EQ(Status(), "");
      EXPECT_EQ(c.pane->isHidden(), !shown);
      EXPECT_EQ(app().viewFlags().*c.flag, shown);
      EXPECT_EQ(W().Panels.DrummerShown, shown && c.takesDigits) << "the digit keys go to the drummer only while shown";
    }
  }
}

// Each of the three items opens the one monitor, and closes it when it is shown; closing only
// hides it, so it comes back as it was.
TEST_F(ViewCommands, KaraokeMonitorItemsShowAndHideTheOneMonitor) {
  for (const char* item : {"KaraMon", "PopKarMon", "KarMon2"}) {
    SCOPED_TRACE(item);
    Choose(item);
    ASSERT_TRUE(app().KarMonitorLoaded());
    KarMonitor& monitor = app().karMonitor();
    EXPECT_TRUE(monitor.isVisible());
    EXPECT_TRUE(Checked("KaraMon") && Checked("KarMon2"));
    monitor.RSTimer1_Tick();
    EXPECT_TRUE(app().viewFlags().monitorShown);
    Choose(item);
    EXPECT_EQ(&app().karMonitor(), &monitor);
    EXPECT_FALSE(monitor.isVisible());
    EXPECT_FALSE(app().viewFlags().monitorShown) << "at once when it is closed";
    EXPECT_FALSE(Checked("KaraMon") || Checked("KarMon2"));
  }
}

TEST_F(ViewCommands, CloneMonitorItemsOpenAndCloseTheOneCloneAndMarkBoth) {
  for (const char* item : {"PopCloneMonitor", "PopCloneMonitorScrn"}) {
    SCOPED_TRACE(item);
    Choose(item);
    ASSERT_NE(CloneMonitor::Instance(), nullptr);
    EXPECT_TRUE(CloneMonitor::Instance()->isVisible());
    EXPECT_TRUE(Checked("PopCloneMonitor") && Checked("PopCloneMonitorScrn"));
    Choose(item);
    EXPECT_TRUE(!CloneMonitor::Instance() || !CloneMonitor::Instance()->isVisible());
    EXPECT_FALSE(Checked("PopCloneMonitor") || Checked("PopCloneMonitorScrn"));
  }
}

TEST_F(ViewCommands, ChordBarToggleFlipsTheGridsFlagAndItsMark) {
  const bool before = !W().ChordFlex->isHidden();
  Choose("PopChdBar");
  EXPECT_EQ(!W().ChordFlex->isHidden(), !before);
  EXPECT_EQ(Checked("PopChdBar"), !before);
  EXPECT_FALSE(W().FrameUnused->isVisible()) << "its frame stays hidden";
}

}  // namespace
