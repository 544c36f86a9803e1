// The 16-channel panel of the mixer: muting from the sound and volume labels, the channel they
// select for the channel strip, their pressed looks, the sound menu they pop, and the channels'
// device captions. Driven by mouse events on the real labels where the user's gesture matters.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "instruments/windows/ChannelDetailInterface.h"
#include "WindowSong.h"
#include "app/LockFlags.h"
#include "app/Settings.h"
#include "app/Utility.h"
#include "app/ViewFlags.h"
#include "mainwindow/BrowseW.h"
#include "mainwindow/Mainw.h"
#include "mainwindow/SettingColour.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/SequencerState.h"
#include "sequencer/newMIDI.h"
#include "songdb/ChannelOverrides.h"
#include "support/RealMouse.h"
#include "support/SmfBuilder.h"

namespace {

using Strings = std::vector<std::string>;

const QColor kPlaying = ColourOf(0xE0E0E0);
const QColor kMuted = ColourOf(0x0000C0);
const QColor kVolumeRest = ColourOf(0x353528);
const QColor kVolumePressed = ColourOf(0x000080);
const QColor kSoundRest = ColourOf(0x1C1C15);
const QColor kSoundPressed = ColourOf(0x716442);

QColor TextColour(const QLabel& label) { return label.palette().color(QPalette::WindowText); }
QColor Background(const QLabel& label) { return label.palette().color(QPalette::Window); }

void Send(QWidget& target, QEvent::Type type, Qt::MouseButton button, QPoint at,
          Qt::MouseButtons held = Qt::NoButton) {
  if (type != QEvent::MouseButtonRelease) held |= button;
  QMouseEvent event(type, QPointF(at), target.mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
  QApplication::sendEvent(&target, &event);
}

void Press(QWidget& target, Qt::MouseButton button = Qt::LeftButton) {
  Send(target, QEvent::MouseButtonPress, button, target.rect().center());
}
void Release(QWidget& target, Qt::MouseButton button = Qt::LeftButton, std::optional<QPoint> at = {}) {
  Send(target, QEvent::MouseButtonRelease, button, at.value_or(target.rect().center()));
}
// A drag: the left button held.
void MoveTo(QWidget& target, QPoint at) { Send(target, QEvent::MouseMove, Qt::NoButton, at, Qt::LeftButton); }
void Click(QWidget& target) {
  Press(target);
  Release(target);
}

// What a popup showed while it was up; it is closed as soon as it is looked at.
struct Popped {
  std::string menu;
  QString defaultItem;
  QPoint at;
  QColor soundBackground;
};

class ChannelPanel : public WindowSong {
 protected:
  QLabel& Sound(int channel) { return *W().PCNG[size_t(channel - 1)]; }
  QLabel& Volume(int channel) { return *W().ChVol[size_t(channel - 1)]; }
  QLabel& Device(int channel) { return *W().DevOut[size_t(channel - 1)]; }
  int16_t Mute(int channel) { return app().channelOverrides().Channel(channel).Mute.load(); }
  int Selected() { return app().viewFlags().SelectedChannel; }
  BrowseW& Menus() { return app().browseW(); }

  // A strip whose seams record what the panel asks of it, with the channel selected then.
  void BuildStrip() {
    W().StripSeams.ChannelStripShow = [this] { stripCalls.push_back("show " + std::to_string(Selected())); };
    W().StripSeams.ChannelStripFirstPage = [this] { stripCalls.push_back("first page"); };
  }
  void ShowStrip() { W().ChannelDetailInterface->show(); }

  // Runs `act`, which pops a menu that the test closes at once, after `whileUp`; nothing when
  // no menu came.
  std::optional<Popped> PopupDuring(const std::function<void()>& act, int watchedChannel,
                                    const std::function<void()>& whileUp = [] {}) {
    std::optional<Popped> popped;
    QTimer look;
    look.setSingleShot(true);
    QObject::connect(&look, &QTimer::timeout, [&] {
      if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
        const QAction* bold = menu->defaultAction();
        popped = Popped{menu->objectName().toStdString(), bold ? bold->objectName() + " " + bold->text() : QString(),
                        menu->pos(), Background(Sound(watchedChannel))};
        whileUp();
        menu->close();
      }
    });
    look.start(0);
    act();
    return popped;
  }

  Strings stripCalls;
};

// ---- Muting and choosing a channel ----

TEST_F(ChannelPanel, VolumeAndSoundLabelsMuteAndSelectByWhetherTheStripIsOpen) {
  struct Step {
    const char* name;
    bool stripOpen;
    enum { VolumeClick, SoundClick } way;
    int channel;
    int16_t mute;
    bool mic;
    Strings strip;  // what the strip was asked for by this step
  };
  const Step steps[] = {
      {"volume label mutes the melody", false, Step::VolumeClick, 4, -1, true, {}},
      {"and lets it sound again", false, Step::VolumeClick, 4, 0, false, {}},
      {"sound label mutes, the microphone button stays", false, Step::SoundClick, 4, -1, false, {"show 4"}},
      {"sound label unmutes", false, Step::SoundClick, 4, 0, false, {"show 4"}},
      {"open strip: sound label only selects", true, Step::SoundClick, 6, 0, false, {"show 6"}},
      {"open strip: volume label mutes and selects", true, Step::VolumeClick, 6, -1, false, {"show 6"}},
      {"open strip: the melody's volume label", true, Step::VolumeClick, 4, -1, true, {"show 4"}},
  };
  BuildStrip();
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    if (step.stripOpen) ShowStrip();
    stripCalls.clear();
    // A press on a sound label of a hidden strip pops its menu, which takes the release: the
    // click under the menu has a test of its own.
    if (step.way == Step::SoundClick && !step.stripOpen) W().PCNG_Click(step.channel);
    else Click(step.way == Step::VolumeClick ? Volume(step.channel) : Sound(step.channel));
    EXPECT_EQ(Mute(step.channel), step.mute);
    EXPECT_EQ(W().vbkMic->isChecked(), step.mic);
    EXPECT_EQ(Selected(), step.channel);
    EXPECT_EQ(stripCalls, step.strip);
    const QColor text = step.mute ? kMuted : kPlaying;
    EXPECT_EQ(TextColour(Sound(step.channel)), text);
    EXPECT_EQ(TextColour(Volume(step.channel)), text);
  }
}

// As the user clicks: the press pops the sound menu, which then has the mouse, so the release
// reaches the menu and not the label. The click mutes all the same, once per click, and the
// menu stays up for its own items.
TEST_F(ChannelPanel, ClickOnASoundLabelMutesThoughItsMenuTakesTheRelease) {
  W().resize(1024, 768);
  W().FrameMixer->show();
  W().show();
  QLabel& sound = Sound(3);
  for (int16_t mute : {-1, 0}) {
    SCOPED_TRACE(mute);
    bool upAfterRelease = false;
    const auto popped = PopupDuring([&] { QTest::mousePress(&sound, Qt::LeftButton); }, 3, [&] {
      QTest::mouseRelease(&sound, Qt::LeftButton);
      upAfterRelease = QApplication::activePopupWidget() != nullptr;
    });
    ASSERT_TRUE(popped);
    EXPECT_EQ(popped->menu, "PopVoiceList");
    EXPECT_TRUE(upAfterRelease);
    EXPECT_EQ(Mute(3), mute);
    const QColor text = mute ? kMuted : kPlaying;
    EXPECT_EQ(TextColour(sound), text);
    EXPECT_EQ(TextColour(Volume(3)), text);
    EXPECT_EQ(Selected(), 3);
    // The button is up: a release the label sees now ends no press of its own.
    Release(sound);
    EXPECT_EQ(Mute(3), mute) << "one click, one toggle";
  }
}

TEST_F(ChannelPanel, MutingEndsTheHeldNotesAndUnmutingSendsNothing) {
  const std::pair<const char*, std::function<void()>> ways[] = {
      {"volume label", [this] { Click(Volume(3)); }},
      {"sound label's click", [this] { W().PCNG_Click(3); }},
  };
  for (const auto& [name, toggle] : ways) {
    SCOPED_TRACE(name);
    M().noteOnTable().At(3, 60) = -1;
    M().noteOnTable().At(3, 64) = -1;
    M().noteOnTable().At(5, 67) = -1;
    ClearSent();
    toggle();
    EXPECT_EQ(Port(0), (Strings{"92 3C 00", "92 40 00"}));
    ClearSent();
    toggle();
    EXPECT_EQ(Mute(3), 0);
    EXPECT_EQ(Port(0), Strings{});
    M().noteOnTable().At(5, 67) = 0;
  }
}

// ---- Pressed looks ----

TEST_F(ChannelPanel, VolumeLabelLooksPressedOnlyWhileTheButtonIsHeldOverIt) {
  QLabel& volume = Volume(2);
  const QPoint inside = volume.rect().center();
  const QPoint outside(volume.width() + 3, inside.y());

  Press(volume);
  EXPECT_EQ(Background(volume), kVolumePressed);
  MoveTo(volume, inside);
  EXPECT_EQ(Background(volume), kVolumePressed) << "moving over the label";
  MoveTo(volume, outside);
  EXPECT_EQ(Background(volume), kVolumeRest) << "left with the button held";
  Release(volume, Qt::LeftButton, outside);
  EXPECT_EQ(Background(volume), kVolumeRest);
  EXPECT_EQ(Mute(2), 0) << "a press dragged off the label is no click";

  Press(volume, Qt::RightButton);
  EXPECT_EQ(Background(volume), kVolumePressed) << "any button";
  Release(volume, Qt::RightButton);
  EXPECT_EQ(Background(volume), kVolumeRest);
  EXPECT_EQ(Mute(2), 0) << "only the left button clicks";
  EXPECT_EQ(volume.text(), QStringLiteral("0")) << "the mouse never changes the volume";
}

TEST_F(ChannelPanel, SoundLabelPopsTheSoundMenuAtItsRightEdgeWhileTheStripIsHidden) {
  W().resize(1024, 768);
  for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
    SCOPED_TRACE(int(button));
    const auto popped = PopupDuring([&] { Press(Sound(7), button); }, 7);
    ASSERT_TRUE(popped);
    EXPECT_EQ(popped->menu, "PopVoiceList");
    EXPECT_EQ(popped->defaultItem, QStringLiteral("PopDettagli Channel Details 7"));
    const QLabel& sound = Sound(7);
    const QPoint rightEdgeAboveTop = sound.mapTo(&W(), QPoint(sound.width(), -2));
    EXPECT_EQ(popped->at, W().mapToGlobal(rightEdgeAboveTop));
    EXPECT_EQ(popped->soundBackground, kSoundPressed) << "pressed while its menu is open";
    EXPECT_EQ(Background(Sound(7)), kSoundRest);
    EXPECT_EQ(Selected(), 7);
    EXPECT_EQ(Mute(7), 0);
  }
  // The menu's own item opens the strip on channel 7's first page.
  Menus().Item(QStringLiteral("PopDettagli"))->trigger();
  EXPECT_FALSE(W().LabelSave->text().contains(QStringLiteral("not available yet")));
  EXPECT_FALSE(W().ChannelDetailInterface->isHidden());
  EXPECT_EQ(W().ChannelDetailInterface->cmbCh->currentIndex(), 6);
  EXPECT_EQ(W().ChannelDetailInterface->Frame1->x(), 0);
}

TEST_F(ChannelPanel, SoundLabelOpensNoMenuWhileTheStripIsOpen) {
  BuildStrip();
  W().PCNG_Click(2);
  ShowStrip();
  const auto popped = PopupDuring([&] { Press(Sound(9)); }, 9);
  EXPECT_FALSE(popped);
  EXPECT_EQ(Background(Sound(9)), kSoundRest);
  EXPECT_EQ(Selected(), 2) << "the press alone chooses no channel";
}

// ---- The channel strip from a double-click ----

TEST_F(ChannelPanel, DoubleClickOpensTheStripOnItsFirstPage) {
  // As the user does it, through the window system: the first press pops the sound menu, which
  // takes the release and the second press.
  W().resize(1024, 768);
  W().FrameMixer->show();
  W().show();
  bool menuClosedBySecondPress = false;
  PopupDuring([&] { QTest::mousePress(&Sound(5), Qt::LeftButton); }, 5, [&] {
    QTest::mouseRelease(&Sound(5), Qt::LeftButton);
    QTest::lastMouseTimestamp -= QTest::mouseDoubleClickInterval - 100;  // the second press comes 0.1 s later
    QTest::mousePress(&Sound(5), Qt::LeftButton);
    menuClosedBySecondPress = QApplication::activePopupWidget() == nullptr;
  });
  QTest::mouseRelease(&Sound(5), Qt::LeftButton);
  EXPECT_TRUE(menuClosedBySecondPress);
  EXPECT_FALSE(W().ChannelDetailInterface->isHidden());
  EXPECT_EQ(Mute(5), -1) << "the first click of the two mutes, as a click does";
  EXPECT_EQ(W().ChannelDetailInterface->cmbCh->currentIndex(), 4) << "the strip shows channel 5";
  W().ChannelDetailInterface->hide();

  BuildStrip();
  Send(Sound(5), QEvent::MouseButtonDblClick, Qt::LeftButton, Sound(5).rect().center());
  Release(Sound(5));
  EXPECT_EQ(stripCalls, (Strings{"first page", "show 5"}));
  EXPECT_FALSE(W().ChannelDetailInterface->isHidden());
  EXPECT_EQ(Mute(5), -1) << "the release after a double-click is no click";
}

// ---- Device captions ----

TEST_F(ChannelPanel, DeviceCaptionsFollowTheFirstRuleThatApplies) {
  midiPorts().SetPortNames({"Out A", "Out B", "Out C", "USB MIDI Interface  "});
  app().newMidi().CountMidiOutputs();
  M().ListMidiOutputs();
  ChannelOverride& routed = app().channelOverrides().Channel(2);
  routed.PortOverride = -1;
  routed.OutputPort = 3;
  struct Case {
    const char* name;
    bool soundFonts, midiLse, vsti, lock;
    const char *caption, *tooltip;           // channel 1 and every channel without a port
    const char *routedCaption, *routedTip;  // channel 2, routed to port 3
  };
  const char* kept = "kept";
  const Case cases[] = {
      {"synthesizer with MIDI", true, true, true, true, "LSE+MIDI", "'Lyravox Synth Engine' + Midi Out", "LSE+MIDI",
       "'Lyravox Synth Engine' + Midi Out"},
      {"synthesizer alone", true, false, true, true, "LSE", "Midi out device 'Lyravox Synth Engine'", "LSE",
       "Midi out device 'Lyravox Synth Engine'"},
      {"plug-in output", false, true, true, true, "VSTi", "VSTi /plugins/strings.so", "VSTi",
       "VSTi /plugins/strings.so"},
      {"device lock", false, false, false, true, kept, kept, kept, kept},
      {"ports", false, true, false, false, "-", "Midi out device : Default Midi Out Port", "4: USB ",
       "Midi out device 4: USB MIDI Interface"},
  };
  S().VstiDLL = "/plugins/strings.so";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (QLabel* label : W().DevOut) {
      label->setText(kept);
      label->setToolTip(kept);
    }
    S().SoundFonts = c.soundFonts;
    S().MidiLse = c.midiLse;
    S().Vstiout = c.vsti;
    app().lockFlags().deviceLock = c.lock;
    app().utility().ShowChannelDevices();
    for (int ch = 1; ch <= 16; ++ch) {
      const bool isRouted = ch == 2;
      EXPECT_EQ(Device(ch).text().toStdString(), isRouted ? c.routedCaption : c.caption) << ch;
      EXPECT_EQ(Device(ch).toolTip().toStdString(), isRouted ? c.routedTip : c.tooltip) << ch;
    }
  }
}

TEST_F(ChannelPanel, StartingASongCaptionsTheDevices) {
  midiPorts().SetPortNames({"Out A", "Out B"});
  app().newMidi().CountMidiOutputs();
  M().ListMidiOutputs();
  Open(Song("song.mid", SmfBuilder(0, 500).NoteOn(0, 1, 60, 90).NoteOff(500, 1, 60).Bytes()));
  ChannelOverride& routed = app().channelOverrides().Channel(9);
  routed.PortOverride = -1;
  routed.OutputPort = 1;
  Device(9).setText(QStringLiteral("kept"));
  M().PlaySong();
  EXPECT_EQ(Device(9).text(), QStringLiteral("2: Out "));
  EXPECT_EQ(Device(1).text(), QStringLiteral("-"));
}

}  // namespace
