// The mixing editor opened from its menu item over the main window: points placed and read
// back without loss, the presets, dragging the points with the mouse, the time slider and its
// reset, and the three ways out (OK writes the settings, Discard and a lost focus do not),
// with a real cross-fade on the null device using what was dragged.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <array>
#include <string>
#include <vector>

#include "WindowSong.h"
#include "app/ParametriOpzioni.h"
#include "app/Settings.h"
#include "audio/AudioComponent.h"
#include "audio/AudioSongState.h"
#include "audio/CrossfadeState.h"
#include "audio/windows/FormMixing.h"
#include "mainwindow/BrowseW.h"
#include "mainwindow/Mainw.h"
#include "mainwindow/SongGridFillers.h"
#include "mainwindow/SongGridView.h"
#include "platform/AtomicFile.h"
#include "playlist/SongCell.h"
#include "playlist/SongGridModel.h"
#include "support/AudioFiles.h"
#include "support/EventLoop.h"

namespace {

using Curve = std::array<int32_t, 5>;

class MixingEditor : public WindowSong {
 protected:
  // Opens the editor as the menu item does.
  FormMixing& Open() {
    app().browseW().RunCommand(QStringLiteral("MixingEditor"), -1);
    FormMixing* editor = Editor();
    EXPECT_NE(editor, nullptr);
    return *editor;
  }
  FormMixing* Editor() { return W().findChild<FormMixing*>(); }
  // A press on the point, a move of the pointer to `y` (pixels, inside the point's own
  // coordinates) and the release, as the mouse gives them.
  static void Drag(QLabel* point, int y) {
    const auto send = [point](QEvent::Type type, QPointF at, Qt::MouseButtons held) {
      QMouseEvent event(type, at, point->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
      QCoreApplication::sendEvent(point, &event);
    };
    send(QEvent::MouseButtonPress, QPointF(5, 7), Qt::LeftButton);
    send(QEvent::MouseMove, QPointF(5, y), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, QPointF(5, y), Qt::NoButton);
  }
  std::string SettingsFile() {
    std::string bytes;
    EXPECT_TRUE(platform::ReadWholeFile(home() + "/lxopt.ini", bytes));
    return bytes;
  }
};

TEST_F(MixingEditor, MenuItemOpensOneToolWindowThatReadsTheCurvesBackUnchanged) {
  FormMixing& editor = Open();
  EXPECT_TRUE(editor.isVisible());
  EXPECT_EQ(editor.windowTitle(), QStringLiteral("Mixing Editor"));
  EXPECT_EQ(editor.windowType(), Qt::Tool);
  EXPECT_EQ(editor.Label19->text(), QStringLiteral("Mix-Fade duration"));
  EXPECT_EQ(editor.LabelMixTime->text(), QStringLiteral("3000"));
  EXPECT_TRUE(editor.Timer1->isActive());
  // Full level at the top, silence 20 pixels above the bottom.
  EXPECT_EQ(editor.S2[0]->y(), FormMixing::kPictureHeight - 20);
  EXPECT_EQ(editor.S1[0]->y(), 0);
  Open();
  EXPECT_EQ(W().findChildren<FormMixing*>().size(), 1);

  // Every value of 0..100 comes back as it went in from every point of both curves.
  for (int32_t v = 0; v <= 100; ++v) {
    const Curve in{v, v, v, v, v};
    const Curve out{100 - v, 100 - v, 100 - v, 100 - v, 100 - v};
    S().MixI = in;
    S().MixO = out;
    editor.Unload();
    Open();
    editor.Timer1_Timer();
    ASSERT_EQ(S().MixI, in) << v;
    ASSERT_EQ(S().MixO, out) << v;
  }
}

TEST_F(MixingEditor, OkWritesTheCurvesAndTheTimeAsTheyStand) {
  app().options().SaveOptions();
  const Curve in{97, 61, 33, 7, 1};
  const Curve out{1, 13, 49, 88, 99};
  S().MixI = in;
  S().MixO = out;
  S().FadeOutTime = 4500;
  FormMixing& editor = Open();
  EXPECT_EQ(editor.SliderMixing->value(), 4500);
  editor.OK_save->click();
  EXPECT_FALSE(editor.isVisible());
  EXPECT_FALSE(editor.Timer1->isActive());
  EXPECT_EQ(S().MixI, in);
  EXPECT_EQ(S().MixO, out);
  // What the file holds, read into a fresh set of settings.
  S().MixI = {};
  S().MixO = {};
  S().FadeOutTime = 0;
  app().options().LoadOptions();
  EXPECT_EQ(S().MixI, in);
  EXPECT_EQ(S().MixO, out);
  EXPECT_EQ(S().FadeOutTime, 4500);
  EXPECT_TRUE(dialogs().unexpected().empty());
}

TEST_F(MixingEditor, PresetsSetBothCurvesAndPlaceThePoints) {
  FormMixing& editor = Open();
  const struct {
    QPushButton* button;
    Curve in, out;
  } presets[] = {
      {editor.Command2, {50, 25, 0, 0, 0}, {0, 25, 50, 75, 100}},
      {editor.Command3, {100, 60, 30, 0, 0}, {0, 15, 25, 60, 100}},
      {editor.CdmDefault, {100, 75, 50, 25, 0}, {0, 25, 50, 75, 100}},
  };
  for (const auto& preset : presets) {
    SCOPED_TRACE(preset.button->objectName().toStdString());
    S().MixI = {1, 2, 3, 4, 5};
    S().MixO = {1, 2, 3, 4, 5};
    preset.button->click();
    EXPECT_EQ(S().MixI, preset.in);
    EXPECT_EQ(S().MixO, preset.out);
    // The points stand where the preset put them: reading them gives the preset again.
    S().MixI = {};
    S().MixO = {};
    editor.Timer1_Timer();
    EXPECT_EQ(S().MixI, preset.in);
    EXPECT_EQ(S().MixO, preset.out);
  }
}

TEST_F(MixingEditor, DraggedPointsStayWithinTheirRangeAndTheEndsNeverMove) {
  FormMixing& editor = Open();
  const struct {
    const char* name;
    bool incoming;
    int index, pointerY;
    int32_t value;
  } drags[] = {
      {"incoming 1 far above the top", true, 1, -400, 0},
      {"incoming 3 far below the bottom", true, 3, 400, 100},
      {"outgoing 2 far above the top", false, 2, -400, 0},
      {"outgoing 0 far below the bottom", false, 0, 400, 100},
      // 26 pixels up is 20 percent less attenuation.
      {"outgoing 1 a little up", false, 1, 7 - 26, 5},
      {"incoming E down", true, 4, 400, 0},
      {"outgoing E up", false, 4, -400, 100},
  };
  for (const auto& drag : drags) {
    SCOPED_TRACE(drag.name);
    editor.CdmDefault_Click();
    std::array<QLabel*, 5>& points = drag.incoming ? editor.S2 : editor.S1;
    QLabel* point = points[size_t(drag.index)];
    Drag(point, drag.pointerY);
    editor.Timer1_Timer();
    const Curve& curve = drag.incoming ? S().MixI : S().MixO;
    EXPECT_EQ(curve[size_t(drag.index)], drag.value);
    // The lines meet at the point's centre.
    const std::array<QLine, 4>& lines = drag.incoming ? editor.PictureMix->Line2 : editor.PictureMix->Line1;
    const QPoint centre = point->geometry().center();
    if (drag.index < 4) {
      EXPECT_LE((lines[size_t(drag.index)].p1() - centre).manhattanLength(), 1);
    }
    if (drag.index > 0) {
      EXPECT_LE((lines[size_t(drag.index - 1)].p2() - centre).manhattanLength(), 1);
    }
  }
  // The pressed point's text is white until the release.
  QLabel* point = editor.S2[2];
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 7), point->mapToGlobal(QPointF(5, 7)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(point, &press);
  EXPECT_EQ(point->palette().color(QPalette::WindowText), QColor(Qt::white));
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 7), point->mapToGlobal(QPointF(5, 7)), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(point, &release);
  EXPECT_EQ(point->palette().color(QPalette::WindowText), QColor(Qt::black));
}

TEST_F(MixingEditor, SliderSetsTheMixingTimeAndItsDoubleClickResetsItTo3000) {
  FormMixing& editor = Open();
  editor.SliderMixing->setValue(7200);
  EXPECT_EQ(S().FadeOutTime, 7200);
  EXPECT_EQ(app().crossfade().MixRemainingMs, 7200);
  EXPECT_EQ(editor.LabelMixTime->text(), QStringLiteral("7200"));
  const auto doubleClick = [&editor] {
    QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(20, 10), editor.SliderMixing->mapToGlobal(QPointF(20, 10)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(editor.SliderMixing, &click);
  };
  doubleClick();
  EXPECT_EQ(editor.SliderMixing->value(), 3000);
  EXPECT_EQ(S().FadeOutTime, 3000);
  EXPECT_EQ(app().crossfade().MixRemainingMs, 3000);
  EXPECT_EQ(editor.LabelMixTime->text(), QStringLiteral("3000"));
  // At 3000 already, the reset still restarts a running count.
  app().crossfade().MixRemainingMs = 1200;
  doubleClick();
  EXPECT_EQ(app().crossfade().MixRemainingMs, 3000);
}

TEST_F(MixingEditor, LosingTheFocusToTheMainWindowSaysCloseAndClosesWithoutWriting) {
  app().options().SaveOptions();
  const std::string before = SettingsFile();
  W().show();
  FormMixing& editor = Open();
  ASSERT_TRUE(ProcessEventsUntil([&] { return QGuiApplication::focusWindow() == editor.windowHandle(); }));
  Drag(editor.S1[3], -400);
  W().activateWindow();
  ASSERT_TRUE(ProcessEventsUntil([&] { return !editor.isVisible(); }));
  EXPECT_TRUE(ShowedDialog("Lyravox", "close"));
  EXPECT_EQ(dialogs().shown().size(), 1u);
  EXPECT_EQ(S().MixO[3], 0);
  EXPECT_EQ(SettingsFile(), before);
}

class MixingEditorCrossfade : public MixingEditor {
 protected:
  MixingEditorCrossfade() {
    S().Autostart = 1;
    S().DelayMS = 0;
    S().AudioVol = 80;
    S().AudioMVOL = 100;
    S().AutoNext = true;
    S().Frameskip = true;
    app().playlist().SongListNumber = 1;
    app().playlist().SongListTable[1].stopAtEnd = false;
    W().TimerKey->stop();
  }
  // Two WAVs in the list: the first plays and the second is booked.
  void PlayTwoSongs() {
    std::vector<SongCell> cells;
    for (const char* name : {"first.wav", "second.wav"}) {
      const std::string path = songs.path() + "/" + name;
      WriteConstantWav(path, 20 * 44100, 0.2f);
      cells.push_back(SongCell{name, path, "WAV", 0, 0, ""});
    }
    SongModelOf(app()).Refill(std::move(cells), 5, 1, 0);
    W().MSfilesGrid->setCurrentIndex(SongModelOf(app()).index(0, 0));
    W().MSfilesGrid_DblClick();
    audio().pull(441);
  }
  // The sound moves on by 100 ms, then the cross-fade's step comes.
  void Step() {
    audio().pull(4410);
    W().MixingTimerTick();
  }
  float Incoming() { return app().audioComponent().Volume(app().audioState().ActiveDeck); }
};

TEST_F(MixingEditorCrossfade, DiscardWritesNothingAndTheNextCrossfadeUsesTheDraggedCurve) {
  app().options().SaveOptions();
  const std::string before = SettingsFile();
  FormMixing& editor = Open();
  // The incoming song at full level from a quarter of the time on.
  Drag(editor.S2[1], -400);
  editor.Discard->click();
  EXPECT_FALSE(editor.isVisible());
  EXPECT_FALSE(editor.Timer1->isActive());
  EXPECT_EQ(SettingsFile(), before);
  EXPECT_EQ(S().MixI, (Curve{100, 0, 50, 25, 0}));

  PlayTwoSongs();
  W().Mix_now(false);
  ASSERT_TRUE(app().crossfade().MixingActive);
  // Eight steps of 3000 ms are 26 %: 98 % on the dragged curve, where the straight one gives 26.
  for (int step = 0; step < 8; ++step) Step();
  EXPECT_NEAR(Incoming(), 98, 0.5);

  // The slider moved meanwhile: the fade counts again from its new full time.
  Open().SliderMixing->setValue(6000);
  Step();
  EXPECT_NEAR(Incoming(), 4, 0.5);
  EXPECT_EQ(SettingsFile(), before);
}

}  // namespace
