// The channel strip on the loaded main window: its fill from the selected channel, the mute,
// solo and restore buttons, its sliders and its bank entry, read from what the outputs receive.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "WindowSong.h"
#include "app/ParametriOpzioni.h"
#include "app/Settings.h"
#include "app/ViewFlags.h"
#include "instruments/ChannelStrip.h"
#include "instruments/windows/ChannelDetailInterface.h"
#include "mainwindow/BrowseW.h"
#include "mainwindow/Mainw.h"
#include "options/OptionControls.h"
#include "sequencer/EventList.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/NoteOnTable.h"
#include "sequencer/SequencerState.h"
#include "sequencer/newMIDI.h"
#include "songdb/ChannelOverrides.h"
#include "support/MidiDoubles.h"
#include "synth/BankSelectTable.h"
#include "synth/SoundNameTables.h"
#include "synth/UserSuoni.h"

namespace {

using Strings = std::vector<std::string>;

// The tests set the selected channel's stored state or call the strip's controls and slots, then
// read the labels, that state and the messages sent. Channels count from 1 here and from 0 in the
// status byte, so channel 3 appears as B2, C2 or 92.
class ChannelStrip : public WindowSong {
 protected:
  ChannelDetailInterface& S() { return *W().ChannelDetailInterface; }
  ChannelOverride& Ch(int c) { return app().channelOverrides().Channel(c); }
  // Channel 0 stands for no selection, as the NoChannelChosen test uses it.
  void Select(int c) { app().viewFlags().SelectedChannel = uint8_t(c); }
  Strings Hex(int from = 0, int to = 0xFF) {
    Strings out;
    for (const Sent& s : SentSince(from, to)) out.push_back(s.hex);
    return out;
  }
  // Runs `act`, which pops a menu; `whileUp` sees the menu, then it closes.
  void WithPopup(const std::function<void()>& act, const std::function<void(QMenu&)>& whileUp) {
    bool popped = false;
    QTimer look;
    look.setSingleShot(true);
    // The look runs inside the menu's own event loop, while `act` is still waiting. The references
    // it captures stay valid because the timer is destroyed with this function.
    QObject::connect(&look, &QTimer::timeout, [&] {
      if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
        popped = true;
        whileUp(*menu);
        menu->close();
      }
    });
    // The timer has to be started before `act`, which gives control back only once the menu has
    // closed.
    look.start(0);
    act();
    EXPECT_TRUE(popped) << "no menu came";
  }
  void AddEvent(int32_t time, uint8_t status, uint8_t d1, uint8_t d2) {
    MidiEventList& list = M().eventList();
    // The count is raised first, so events are stored from index 1. Nothing is sorted: callers
    // must add events in order of time, and the list must already have room for them.
    const int32_t i = ++list.Count;
    list.Time[size_t(i)] = time;
    list.Status[size_t(i)] = status;
    list.Data1[size_t(i)] = d1;
    list.Data2[size_t(i)] = d2;
  }
};

TEST_F(ChannelStrip, FillShowsProgramBankTypeAndSliderGroups) {
  struct Case {
    const char* name;
    int channel;
    int32_t program;
    bool pcFrom1;
    const char* lblPc;
    const char* type;
    bool toneShown;
  };
  const Case cases[] = {
      // 254 lies in the user range of the sound groups.
      {"nothing received, from 1", 1, 254, true, "255 , 0 ,0", "USER SOUND", false},
      {"nothing received, from 0", 1, 254, false, "254 , 0 ,0", "USER SOUND", false},
      {"last General MIDI program", 3, 127, true, "128 , 0 ,0", "Normal Channel", true},
      {"user sound 1", 3, 128, true, "129 , 0 ,0", "USER SOUND", false},
      {"user kit", 10, 130, true, "131 , 0 ,0", "USER KIT", true},
  };
  // The label shows the stored program plus 1 when programs count from 1, so 127 reads as 128.
  // From 128 upwards it is a user sound, or a user kit on channel 10, and only the kit keeps the
  // tone sliders.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    app().settings().PCfrom1 = c.pcFrom1;
    Ch(c.channel).Program = c.program;
    Select(c.channel);
    S().show();
    // The fill is called directly because show() on a strip that is already visible raises no new
    // show event.
    S().UserControl_Show();
    EXPECT_EQ(S().lblPc->text().toStdString(), c.lblPc);
    EXPECT_EQ(S().LabelTipo->text().toStdString(), c.type);
    // isVisibleTo() tells whether the slider would show with the strip, whatever the state of the
    // windows around it.
    EXPECT_EQ(S().SoundSliders[ChannelDetailInterface::Cutoff]->isVisibleTo(&S()), c.toneShown);
    EXPECT_EQ(S().SoundSliders[ChannelDetailInterface::VibratoDepth]->isVisibleTo(&S()), c.toneShown);
    EXPECT_EQ(S().cmbCh->currentIndex(), c.channel - 1);
  }
  // 255 is the one value that means no program. The fill then writes "Empty" but leaves the
  // instrument's name as it was.
  Ch(1).Program = 255;
  Select(1);
  S().LabelInstrName->setText(QStringLiteral("kept"));
  S().UserControl_Show();
  EXPECT_EQ(S().lblPc->text().toStdString(), "Empty");
  EXPECT_EQ(S().LabelInstrName->text().toStdString(), "kept");
}

TEST_F(ChannelStrip, OutputLabelAndDrumEffectsFollowTheOutput) {
  Settings& s = app().settings();
  Select(10);
  // The drum effects mode takes the reverb and chorus sliders away only while the built-in
  // synthesizer plays channel 10; the same setting has no effect once the output is a VSTi.
  s.Drmeffmode = 1;
  s.SoundFonts = true;
  S().show();
  S().UserControl_Show();
  EXPECT_EQ(S().LabelDevice->text().toStdString(), "Lyravox Synth Engine");
  EXPECT_FALSE(S().LabelDevice->isEnabled());
  EXPECT_FALSE(S().SliderRevCh->isVisibleTo(&S()));
  EXPECT_FALSE(S().SliderChoCh->isVisibleTo(&S()));
  s.SoundFonts = false;
  s.Vstiout = true;
  S().UserControl_Show();
  EXPECT_EQ(S().LabelDevice->text().toStdString(), "VSTi device out");
  EXPECT_TRUE(S().SliderRevCh->isVisibleTo(&S()));
  s.Vstiout = false;
  S().UserControl_Show();
  // With neither synthesizer nor VSTi the label is enabled again, since a click on it then chooses
  // the channel's port.
  EXPECT_TRUE(S().LabelDevice->isEnabled());
}

TEST_F(ChannelStrip, RestoreReplaysTheSongUpToTheClockThenResets) {
  app().settings().BaseMidiVol = 75;
  AddEvent(100, 0xC2, 5, 0);
  AddEvent(200, 0xB2, 10, 20);
  AddEvent(300, 0xB2, 91, 30);
  AddEvent(400, 0x92, 60, 100);
  // This event lies exactly on the clock and is still replayed; the program change one tick later
  // is not.
  AddEvent(2000, 0xB2, 93, 40);
  AddEvent(2001, 0xC2, 9, 0);
  M().songClock().Clock = 2000;
  Select(3);
  S().show();
  ClearSent();
  S().cmdRestore->click();
  const Strings sent = Hex(0xB0, 0xCF);
  // The two slices below need at least four messages, so the test must stop here if there are
  // fewer.
  ASSERT_GE(sent.size(), 4u);
  EXPECT_EQ(Strings(sent.begin(), sent.begin() + 4), (Strings{"C2 05", "B2 0A 14", "B2 5B 1E", "B2 5D 28"}));
  EXPECT_EQ(Ch(3).Program, 5) << "nothing after the clock";
  const Strings resets(sent.begin() + 4, sent.end());
  // After the song's own events come the volume, 75 percent of 127 and so 95 or hex 5F, the tone
  // controllers at their middle value 64 and two all-sound-off messages.
  EXPECT_EQ(resets, (Strings{"B2 07 5F", "B2 47 40", "B2 4A 40", "B2 49 40", "B2 48 40", "B2 4B 40", "B2 4D 40",
                             "B2 4C 40", "B2 78 00", "B2 78 00"}))
      << "the key's reset and the restore end the channel's notes, by all-sound-off in this mode";
}

TEST_F(ChannelStrip, RestoreLeavesForcedBanksAndSilentDrumEffects) {
  AddEvent(10, 0xB9, 0, 3);
  AddEvent(20, 0xB9, 32, 4);
  AddEvent(30, 0xB9, 91, 50);
  AddEvent(40, 0xB9, 93, 60);
  AddEvent(50, 0xC9, 8, 0);
  BankSelect forced;
  // This marks the bank's MSB as forced, so the song's controller 0 must neither be sent nor
  // stored, while its LSB still is.
  forced.useMsb = -1;
  Strings sent;
  // The leading colons are needed because the fixture has the same name and would be found first.
  // The recorder takes the place of an output, so the replay is seen without the resets that
  // Restore adds.
  const ::ChannelStrip::Send record = [&](uint8_t a, uint8_t b, uint8_t c) {
    char text[16];
    std::snprintf(text, sizeof text, "%02X %02X %02X", a, b, c);
    sent.push_back(text);
  };
  // As Restore calls it on channel 10 with the synthesizer's drum effects on "Notes only".
  ::ChannelStrip::ReplaySongSound(M().eventList(), 100, 10, Ch(10), forced, false, record);
  EXPECT_EQ(sent, (Strings{"B9 20 04", "C9 08 00"})) << "the forced MSB and the drum effects are not sent";
  EXPECT_EQ(Ch(10).BankMsb, 0);
  EXPECT_EQ(Ch(10).BankLsb, 4);
  EXPECT_EQ(Ch(10).Reverb, 50) << "stored all the same";
  EXPECT_EQ(Ch(10).Chorus, 60);
}

TEST_F(ChannelStrip, MuteColoursTheChannelsLabelsAndReleasesItsNotesOnce) {
  // The mixer frame has to be shown, because the timer's slot called below hides the strip when it
  // is not.
  W().FrameMixer->show();
  Select(3);
  S().show();
  // The table marks note 60 as sounding on channel 3, which gives the mute a note to release.
  M().noteOnTable().At(3, 60) = -1;
  ClearSent();
  S().Activer_MouseDown();
  EXPECT_EQ(W().PCNG[2]->palette().color(QPalette::WindowText), QColor(192, 0, 0));
  EXPECT_EQ(W().ChVol[2]->palette().color(QPalette::WindowText), QColor(192, 0, 0));
  S().Activer_MouseDown();
  EXPECT_EQ(W().PCNG[2]->palette().color(QPalette::WindowText), QColor(224, 224, 224));
  // The table entry is cleared by the first release, so unmuting does not send it again; 60 is hex
  // 3C.
  EXPECT_EQ(Hex(0x90, 0x9F), (Strings{"92 3C 00"})) << "released once, at the mute";
  S().CheckTimer_Timer();
  // A checked button stands for a channel that can be heard, so after the second press the refresh
  // must leave it checked.
  EXPECT_TRUE(S().Activer->isChecked());
}

TEST_F(ChannelStrip, SlidersSendTheirControllersAndSetOverrides) {
  app().settings().MidiVol = 100;
  Select(3);
  S().show();
  ClearSent();
  // The volume slider is a percentage: 100 gives 127, hex 7F, and 75 gives 95, hex 5F. The pan
  // slider's value is sent as it is.
  S().SliderChVol->setValue(100);
  S().SliderChVol->setValue(75);
  S().SliderPanch->setValue(30);
  S().SliderVibDCh->setValue(80);
  S().SliderKeyCH->setValue(2);
  EXPECT_EQ(Hex(0xB0, 0xBF), (Strings{"B2 07 7F", "B2 07 5F", "B2 0A 1E", "B2 78 00"}))
      << "dynamics sends nothing; the key change only ends the channel's notes";
  EXPECT_EQ(Ch(3).PanOverride, -1);
  EXPECT_EQ(M().channelRuntime().Channel(3).KeyOffset, 2);
  ClearSent();
  // The refresh writes the stored values back into the sliders, which must not be taken for the
  // user moving them.
  S().CheckTimer_Timer();
  EXPECT_TRUE(Hex().empty()) << "the refresh sends nothing";
}

TEST_F(ChannelStrip, BankEntryBoundsSendsAndTests) {
  app().settings().PCfrom1 = true;
  Select(3);
  S().show();
  S().EditPc->click();
  // With programs counted from 1 the box keeps 1 to 128 and text without a number becomes 1; the
  // bank boxes begin at 0.
  S().E_PC->setText(QStringLiteral("200"));
  EXPECT_EQ(S().E_PC->text(), QStringLiteral("128"));
  S().E_PC->setText(QStringLiteral("abc"));
  EXPECT_EQ(S().E_PC->text(), QStringLiteral("1"));
  S().E_MSB->setText(QStringLiteral("-5"));
  EXPECT_EQ(S().E_MSB->text(), QStringLiteral("0"));
  S().E_PC->setText(QStringLiteral("5"));
  S().E_MSB->setText(QStringLiteral("1"));
  S().E_LSB->setText(QStringLiteral("2"));
  ClearSent();
  S().Discard->click();
  EXPECT_TRUE(Hex().empty());
  S().EditPc->click();
  S().E_PC->setText(QStringLiteral("5"));
  S().E_MSB->setText(QStringLiteral("1"));
  S().E_LSB->setText(QStringLiteral("2"));
  S().CmdOK->click();
  // The bank goes out before the program because a receiver applies a bank only at the next
  // program change. The typed 5 is sent as 4, since the message counts from 0.
  EXPECT_EQ(Hex(), (Strings{"B2 00 01", "B2 20 02", "C2 04"}));
  EXPECT_EQ(Ch(3).ProgramOverride, -1);
  EXPECT_EQ(S().lblPc->text().toStdString(), "5 , 1 ,2");
  ClearSent();
  S().PCTEST_MouseDown();
  S().PCTEST_MouseUp();
  // The test note is 66 at velocity 120, started by the press and ended by the release.
  EXPECT_EQ(Hex(0x90, 0x9F), (Strings{"92 42 78", "92 42 00"}));

  app().settings().PCfrom1 = false;
  S().EditPc->click();
  // Counted from 0 the highest program is 127, so the same 200 is now cut one lower.
  S().E_PC->setText(QStringLiteral("200"));
  EXPECT_EQ(S().E_PC->text(), QStringLiteral("127"));
  S().Discard->click();
}

TEST_F(ChannelStrip, MuteTwiceAndSoloTwice) {
  Select(3);
  S().show();
  S().Activer_MouseDown();
  EXPECT_EQ(Ch(3).Mute, -1);
  S().Activer_MouseDown();
  EXPECT_EQ(Ch(3).Mute, 0);
  S().CmdSolo_Click();
  // Solo is made of mutes: the other fifteen channels get -1, and the second click sets all
  // sixteen back to 0.
  for (int c = 1; c <= 16; ++c) EXPECT_EQ(Ch(c).Mute, c == 3 ? 0 : -1) << c;
  S().CmdSolo_Click();
  for (int c = 1; c <= 16; ++c) EXPECT_EQ(Ch(c).Mute, 0) << c;
  W().FrameMixer->hide();
  // With the mixer frame hidden the timer's slot hides the strip as well.
  S().CheckTimer_Timer();
  EXPECT_TRUE(S().isHidden());
}

TEST_F(ChannelStrip, NoChannelChosenDoesNothing) {
  Select(0);
  S().show();
  ClearSent();
  S().cmdRestore->click();
  // The handlers are called directly, so each one has to find out for itself that the channel is
  // 0.
  S().Activer_MouseDown();
  S().CmdOK_Click();
  S().SliderPanch_Change(10);
  S().CheckTimer_Timer();
  EXPECT_TRUE(Hex().empty());
}

TEST_F(ChannelStrip, FamilyButtonsFillTheSoundMenuForTheChannel) {
  BrowseW& menus = app().browseW();
  const SoundNameTables& names = app().soundNames();
  struct Case {
    const char* name;
    int channel, family;
    const char* caption;
    int firstName;  // the name table entry of the menu's first sound
    bool kits;
    bool extraVoices;
  };
  const Case cases[] = {
      {"drum family past the kits", 10, 8, "-", 64, true, true},
      {"user bank on a melodic channel", 3, 16, "USER 1", 128, false, false},
      {"organs", 3, 2, "Organ", 16, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Select(c.channel);
    S().show();
    S().UserControl_Show();
    EXPECT_EQ(S().Family[size_t(c.family)]->text().toStdString(), c.caption);
    WithPopup([&] { S().Family[size_t(c.family)]->click(); }, [&](QMenu& menu) {
      EXPECT_EQ(menu.objectName(), QStringLiteral("PopSuoni"));
      for (int k = 0; k < 8; ++k) {
        const auto& table = c.kits ? names.kitNames : names.instrumentNames;
        // A menu takes a single & as the mark of a shortcut letter, so a name that contains one
        // has it doubled.
        EXPECT_EQ(menus.Item(QStringLiteral("BankSound"), k)->text().toStdString(),
                  QString::fromStdString(ShownName(table[size_t(c.firstName + k)])).replace("&", "&&").toStdString())
            << k;
      }
      if (!c.extraVoices)
        for (int slot = 1; slot <= 128; ++slot) EXPECT_FALSE(menus.Item(QStringLiteral("Extra_Voice"), slot)->isVisible()) << slot;
    });
    // The click alone takes the channel's sound over from the song, even if the menu is closed
    // without a choice. Putting the override back to 0 keeps the next case on channel 3 from
    // passing by an old value.
    EXPECT_EQ(Ch(c.channel).ProgramOverride, -1);
    Ch(c.channel).ProgramOverride = 0;
  }
  // A bank other than 0, 0 names the sound from the extra voices.
  Select(3);
  Ch(3).Program = 5;
  Ch(3).BankMsb = 1;
  Ch(3).BankLsb = 0;
  // The menu's content does not matter here; the click refreshes the labels, but its menu must
  // still be closed.
  WithPopup([&] { S().Family[0]->click(); }, [](QMenu&) {});
  EXPECT_EQ(S().LabelInstrName->text().toStdString(), app().userSuoni().ExtraVoiceName(5, 1, 0));
  EXPECT_EQ(S().lblPc->text().toStdString(), "6 , 1 ,0");
}

TEST_F(ChannelStrip, DeviceLabelChoosesTheChannelsPortWhileMultipleOutsAreOff) {
  app().settings().AllowMMout = false;
  Select(3);
  S().show();
  WithPopup([&] { QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), S().LabelDevice->mapToGlobal(QPointF(5, 5)),
                                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
                  QApplication::sendEvent(S().LabelDevice, &press); },
            [&](QMenu& menu) {
              EXPECT_EQ(menu.objectName(), QStringLiteral("popDevice"));
              // The action is triggered while the menu is up, as a choice by the user would be.
              app().browseW().DeviceNo[2]->trigger();
            });
  // The stored port counts from 0, while the menu's entries and the label count from 1, so entry 2
  // is port 1.
  EXPECT_EQ(Ch(3).OutputPort, 1);
  EXPECT_EQ(Ch(3).PortOverride, -1);
  EXPECT_EQ(S().LabelDevice->text().toStdString(), "2: Port B");
  EXPECT_NE(W().DevOut[2]->text().indexOf(QStringLiteral("2")), -1) << W().DevOut[2]->text().toStdString();
  midiPorts().ClearSent();
  // A note on channel 3 goes through the normal send path, to show that the choice changes the
  // routing and not just the label.
  app().newMidi().SendShortMessage(0x92, 60, 100);
  ASSERT_EQ(midiPorts().SentTo(1).size(), 1u) << "the channel's next notes go to port 2";
  EXPECT_TRUE(midiPorts().SentTo(0).empty());

  // Until a channel reset gives the channel the default port again.
  app().options().ResetChannelState();
  // With the override gone the same note has to arrive at the first port and no longer at the
  // second.
  EXPECT_EQ(Ch(3).PortOverride, 0);
  midiPorts().ClearSent();
  app().newMidi().SendShortMessage(0x92, 60, 100);
  EXPECT_TRUE(midiPorts().SentTo(1).empty());
  EXPECT_EQ(midiPorts().SentTo(0).size(), 1u);
}

}  // namespace
