// The main window's song presenter: the engine's notices turned into labels, buttons, timers
// and pictures. User-interface thread.
#include "mainwindow/SongPresenter.h"

#include <QSignalBlocker>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QString>
#include <QTextBrowser>
#include <QTimer>
#include <cmath>
#include <cstdio>

#include "app/App.h"
#include "app/ViewFlags.h"
#include "app/LockFlags.h"
#include "app/ParametriOpzioni.h"
#include "audio/AudioEngine.h"
#include "app/ResizeSTDPIC.h"
#include "app/Settings.h"
#include "app/Utility.h"
#include "mainwindow/Mainw.h"
#include "online/windows/ctrCatalogue.h"
#include "mainwindow/ProgressControl.h"
#include "playlist/SongCell.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/SequencerState.h"
#include "songdb/SongSettings.h"

namespace {

constexpr uint8_t kMidiSong = 1;

QString Text(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

SongPresenter::SongPresenter(App& app, Mainw& window) : app_(app), w_(window) {
  app_.midi().SetDisplay(this);
  // An audio song's stored EQ reaches the sliders unless the EQ lock holds them.
  app_.audioEngine().hooks().ApplyEqSettings = [this] {
    if (!app_.lockFlags().eqLock) app_.options().ApplyEqSettings();
  };
}

SongPresenter::~SongPresenter() {
  app_.audioEngine().hooks().ApplyEqSettings = nullptr;
  app_.midi().SetDisplay(nullptr);
}

std::string SongPresenter::LengthText(int64_t seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(seconds / 60),
                static_cast<long long>(seconds % 60));
  return text;
}

void SongPresenter::StatusShown(const std::string& text) { w_.ShowStatus(text); }

void SongPresenter::LoadStarted() {
  w_.TimerLed->stop();
  w_.LabelSave->hide();
  w_.Slider2ndTrk->hide();
}

void SongPresenter::DisplayTickStarted() { w_.TimerLed->start(); }

void SongPresenter::CrossfadeStepStopped() { w_.MixingTimer->stop(); }

void SongPresenter::NowPlayingShown(const NowPlaying& song) {
  w_.LabelTitle->setText(Text(song.title));
  w_.LabelAuthor->setText(Text(song.author));
  w_.LabelInterpreter->setText(Text(song.interpreter));
  w_.TotMillsc->setText(Text(LengthText(song.seconds)));
  w_.LabelCurrent->setText(w_.LabelTitle->text() + QStringLiteral(" - ") + w_.LabelInterpreter->text());
  if (app_.playlist().CurrentSong.kind == kMidiSong) ShowMidiSongTempo();
}

// A MIDI song's tempo is known only once its file is read, after its settings have filled the
// tempo labels from the tempo shown then, the previous song's. Without a stored base tempo the
// effective tempo is worked out again from the song's own; "-" (the file's tempo) stays.
void SongPresenter::ShowMidiSongTempo() {
  const int32_t bpm = app_.songClock().SongBpm;
  w_.LblTempo->setText(QString::number(bpm));
  const SongSettings& song = app_.songSettings();
  if (song.BaseTempo == 0 && w_.LbLtempo2->text() != QStringLiteral("-"))
    w_.LbLtempo2->setText(QString::number(static_cast<int64_t>(std::floor(bpm * song.TempoFactor))));
}

// The guard keeps the list's own handler from applying the preset a second time.
void SongPresenter::CoverShown(int32_t preset) {
  w_.CoverGuard = -1;
  w_.ComboCover->setCurrentIndex(preset);
  w_.CoverGuard = 0;
}

void SongPresenter::CoverNamesShown(const std::vector<std::string>& names) {
  w_.ComboCover->clear();
  for (const std::string& name : names) w_.ComboCover->addItem(Text(name));
}

void SongPresenter::SavableShown(bool savable) { w_.CmdSaveVirtually->setEnabled(savable); }

void SongPresenter::LocatorsChanged() { app_.utility().RefreshLocatorButtons(); }

void SongPresenter::LocatorButtonsShown() { app_.utility().ShowLocatorButtons(); }

void SongPresenter::LocatorPictureShown() { app_.utility().ShowBackgroundPicture(); }

void SongPresenter::LocatorDocumentShown(const std::string& path) { app_.utility().ShowOnTextStand(path); }

void SongPresenter::PlayingLogoShown() {
  w_.ImageLogo->hide();
  w_.Logo2->show();
}

// Every load hides the CD+G picture first: the last frame of the song before and the label's
// copy scaled to the window (a window's worth) go with it; a CD+G song sets its own frame at
// its next display tick.
void SongPresenter::CdgHidden() {
  w_.ImageCDG->hide();
  w_.ImageCDG->clear();
}

void SongPresenter::CdgShown() {
  w_.ImageCDG->show();
  w_.Logo2->hide();
}

void SongPresenter::TextStandHidden() {
  w_.LeggioRTF->hide();
  if (app_.settings().TabletPosMode != 2) w_.CommandTablet->hide();
}

// Sized to the window.
void SongPresenter::SongPictureShown(const std::string& path) {
  if (path.empty()) {
    w_.SetPicture(QImage());
    return;
  }
  QImage picture(Text(path));
  ResizeSTDPIC::ResizePicture(picture, w_.width(), w_.height());
  w_.SetPicture(picture);
}

void SongPresenter::PlayStarted() {
  if (Mainw::ButtonValue(*w_.CheckLockList) != 1) w_.FrameList->hide();
}

void SongPresenter::WaitStarted() { w_.TimerNotify->stop(); }

// Painted at once: the waits hold the event loop's input back.
void SongPresenter::WaitShown(const std::string& text) {
  w_.LabelSave->setText(Text(text));
  w_.LabelSave->show();
  w_.LabelSave->repaint();
}

void SongPresenter::WaitHidden() { w_.LabelSave->hide(); }

void SongPresenter::WaitLeft() { w_.TimerNotify->start(); }

void SongPresenter::FadeOutStopped() { w_.FadeOutTimer->stop(); }

void SongPresenter::IdleScreenShown(const IdleLook& look) {
  if (!look.keepSongList && Mainw::ButtonValue(*w_.CheckLockList) != 1) w_.FrameList->hide();
  // Hidden and shown again, so it comes back over the song's pictures.
  if (w_.FrameMixer->isVisible()) {
    w_.FrameMixer->hide();
    w_.FrameMixer->show();
  }
  if (look.showLogo) {
    w_.ImageLogo->show();
    w_.Logo2->hide();
    if (!look.keepBackground) w_.SetPicture(QImage());
  }
  w_.ImageCDG->hide();
}

void SongPresenter::MusicBarsPlaced() {
  w_.Move_barraAccordi();
  if (w_.MelodyBarPICALL) w_.MelodyBarPICALL->move(0, w_.MelodyBarPICALL->y());
}

void SongPresenter::SongStopped() {
  w_.LabelBars->setText(QStringLiteral("0 : 0"));
  if (w_.isVisible()) (w_.FrameList->isVisible() ? static_cast<QWidget*>(w_.FrameList) : &w_)->setFocus();
  // A stop under the catalogue leaves its keys working.
  if (app_.viewFlags().catalogueShown) w_.ctrCatalogue->setFocus();
}

void SongPresenter::ChannelMuteShown(int channel, bool muted) { w_.ShowChannelMuted(channel, muted); }

void SongPresenter::MelodyMuteShown(bool muted) { w_.vbkMic->setChecked(muted); }

void SongPresenter::NextSongMelodyShown(bool off) { w_.vbkMic2->setChecked(off); }

void SongPresenter::NothingBookedShown() { w_.ShowNothingBooked(); }

void SongPresenter::ChannelMetersReset() {
  w_.ProgressControl1->SetPosition(0);
  w_.ProgressControl2->SetPosition(0);
  QPalette palette = w_.LabelCountDown->palette();
  palette.setColor(QPalette::WindowText, QColor(255, 255, 0));
  w_.LabelCountDown->setPalette(palette);
}

void SongPresenter::TempoShown(double bpm) { w_.LbLtempo2->setText(QString::number(bpm, 'f', 0)); }

void SongPresenter::TranspositionShown(int32_t semitones) { w_.labelTonalita->setText(QString::number(semitones)); }

void SongPresenter::AudioTempoShown(const std::string& text) {
  w_.LbLtempo2->setText(Text(text));
  w_.LblTempo->setText(QStringLiteral("N/D"));
}

void SongPresenter::KeyNameShown(const std::string& key) { w_.LabelKey1->setText(Text(key)); }

// Shown only on a shown window; the focus then goes back to the lyrics.
void SongPresenter::SecondTrackShown(int32_t value, bool muted) {
  if (!w_.isVisible()) return;
  w_.Slider2ndTrk->setValue(value);
  w_.Slider2ndTrk->setProperty("muted", muted);
  w_.Slider2ndTrk->show();
  w_.Slider2ndTrk->setFocus();
  if (w_.Picture1->isVisible()) w_.Picture1->setFocus();
}

// The engine has set the deck already: the slider only shows it.
void SongPresenter::VocalRemoverShown(int32_t level) {
  const QSignalBlocker quiet(w_.SliderVocalRemover);
  w_.SliderVocalRemover->setValue(level);
}

void SongPresenter::EqReset() {
  for (QSlider* slider : w_.SliderEq) slider->setValue(0);
}
