// The main window's layout: it places its frames itself from its inner size and the
// song-list settings; and the controls of its mixer panel. User-interface thread.
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QSlider>
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/App.h"
#include "app/ConstLang.h"
#include "app/ParametriOpzioni.h"
#include "app/Settings.h"
#include "mainwindow/BrowseW.h"
#include "mainwindow/ClickLabel.h"
#include "mainwindow/Mainw.h"
#include "mainwindow/SongGridView.h"
#include "mainwindow/Twips.h"
#include "audio/AudioComponent.h"
#include "sequencer/newMIDI.h"

namespace {

constexpr int kTextFile = 94;
constexpr int kTextTools = 95;
constexpr int kTextViewMode = 97;

// A Roland GS parameter message: F0 41 10 42 12, the address, the value, the checksum, F7.
// A level above 127 cannot stand in a SysEx message and is sent as 127.
std::string GsParameterText(uint8_t a1, uint8_t a2, uint8_t a3, uint8_t level) {
  const int value = std::min<int>(level, 127);
  const int checksum = (128 - (a1 + a2 + a3 + value) % 128) % 128;
  char text[64];
  std::snprintf(text, sizeof text, "F0 41 10 42 12 %02X %02X %02X %02X %02X F7", a1, a2, a3, value, checksum);
  return text;
}

}  // namespace

void Mainw::SetMenuLabelCaptions() {
  Label5->setText(QString::fromStdString(app_.LangText(kTextFile)));
  Label7->setText(QString::fromStdString(app_.LangText(kTextTools)));
  Label11->setText(QString::fromStdString(app_.LangText(kTextViewMode)));
}

void Mainw::Form_Resize() {
  if (app_.browseW().NO_RESIZE_RTN) return;
  Dim_FINESTRE();
  DIM_FIxedKarw();
  ImageLogo->adjustSize();
  ImageLogo->move(width() / 2 - ImageLogo->width() / 2, height() / 2 - ImageLogo->height() / 2);
  PlaceTitleBar();
  PlacePerformerPanel();
  Settings& s = app_.settings();
  if (s.PosSlist == 1 && s.MainCols > 0)
    s.SlistWidth = int32_t(std::floor(MSfilesGrid->width() * TwipsPerPixelX(*this) / s.MainCols));
}

// The window's own title-bar commands sit at fixed distances (twips) from its right edge.
void Mainw::PlaceTitleBar() {
  const double w = frameGeometry().width() * TwipsPerPixelX(*this);
  LabelClose->move(PixelsX(*this, w - 415), LabelClose->y());
  LabelMaximize->move(PixelsX(*this, w - 820), LabelMaximize->y());
  LabelWatch->move(PixelsX(*this, w - 2500), LabelWatch->y());
}

// The middle pane lies between the status and bottom bars, beside or above the song list: the
// performer panel runs along its top, the CD+G picture fills it, the small logo sits at its
// top right.
void Mainw::PlacePerformerPanel() {
  const Settings& s = app_.settings();
  QRect pane(0, FrameStatus->height(), width(), height() - FrameStatus->height() - FrameBottom->height());
  if (s.PosSlist == 1) pane.setBottom(std::min(pane.bottom(), FrameList->y() - 1));
  if (s.PosSlist == 0) pane.setLeft(FrameList->x() + FrameList->width());
  if (s.PosSlist == 2) pane.setRight(FrameList->x() - 1);
  if (pane.height() < 0) pane.setHeight(0);
  FramePerformer->setGeometry(pane);
  ImageCDG->setGeometry(pane);
  Logo2->adjustSize();
  Logo2->move(pane.right() - Logo2->width() - 8, pane.bottom() - Logo2->height() - 8);
}

void Mainw::Dim_FINESTRE() {
  const Settings& s = app_.settings();
  const int sw = width(), sh = height();
  const double tppx = TwipsPerPixelX(*this), tppy = TwipsPerPixelY(*this);
  FrameStatus->resize(sw, FrameStatus->height());
  double gridWidth = 0, gridHeight = 0;  // twips
  if (s.PosSlist == 1) {
    FrameList->setGeometry(0, sh - FrameList->height(), sw, FrameList->height());
    gridWidth = (FrameList->width() + 6) * tppx;
    gridHeight = (FrameList->height() + 6) * tppx - FrameBottom->height() * tppy;
  } else if (s.PosSlist == 0 || s.PosSlist == 2) {
    const int listWidth = int(std::lround(s.SlistWidth / 15.0 + 15));
    const int left = s.PosSlist == 0 ? 0 : sw - listWidth;
    FrameList->setGeometry(left, FrameStatus->height(), listWidth, sh - FrameStatus->height());
    gridWidth = FrameList->width() * tppx;
    gridHeight = FrameList->height() * tppx - FrameBottom->height() * tppy;
  }
  if (gridWidth > 0) MSfilesGrid->resize(PixelsX(*this, gridWidth), std::max(0, PixelsY(*this, gridHeight)));
  if (s.PosTxtVid == 1) PictureLogVid->move(PictureLogVid->x(), FrameStatus->height());
  if (s.PosTxtVid == 0) PictureLogVid->move(PictureLogVid->x(), sh - PictureLogVid->height() - FrameBottom->height());
  Picture1->move(-2000, Picture1->y());
}

void Mainw::DIM_FIxedKarw() {
  FrameBottom->setGeometry(0, height() - FrameBottom->height(), width(), FrameBottom->height());
  FrameBottom->raise();
  FrameMixer->resize(FrameMixer->width(), height());
}

void Mainw::SliderEq_Scroll(int band, int16_t value) {
  if (band < 0 || band >= int(SongEqBands::kCentreHz.size())) return;
  const float centre = SongEqBands::kCentreHz[size_t(band)];
  for (audio::AudioPlayerNumber deck : {0, 1}) app_.audioComponent().SetEqBand(deck, centre, float(value));
  app_.options().songEqBands().Gain[size_t(band)] = value;
}

void Mainw::SendReverbLevel(uint8_t level) {
  Settings& s = app_.settings();
  s.Revlev = level;
  if (!s.SoundFonts) app_.newMidi().SendHexSysEx(s.MidiDevice, GsParameterText(0x40, 0x01, 0x33, level));
}

void Mainw::SendChorusLevel(uint8_t level) {
  Settings& s = app_.settings();
  s.Cholev = level;
  if (!s.SoundFonts) app_.newMidi().SendHexSysEx(s.MidiDevice, GsParameterText(0x40, 0x01, 0x3A, level));
}
