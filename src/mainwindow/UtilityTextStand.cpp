// Text and picture songs: the music stand over the lyric area (TXT and RTF documents, also
// those the locators and the song's media show) and pictures as the main window's background.
// User-interface thread.
#include <QFont>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <string_view>

#include "app/App.h"
#include "app/ResizeSTDPIC.h"
#include "app/Settings.h"
#include "app/SongLoaders.h"
#include "app/Utility.h"
#include "audio/AudioSongState.h"
#include "karaoke/KarEngine.h"
#include "karaoke/mCDGFile.h"
#include "mainwindow/Mainw.h"
#include "mainwindow/RtfReader.h"
#include "mainwindow/SettingColour.h"
#include "platform/Cp1252.h"
#include "platform/Dialogs.h"
#include "playlist/SongCell.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/SongDisplay.h"
#include "sequencer/SongHooks.h"
#include "songdb/SongSettings.h"

namespace {

constexpr int kTextFileNotFound = 135;
constexpr uint8_t kTextOrPictureSong = 4;
// A text or picture song has no end of its own.
constexpr int32_t kEndlessMs = 99999999;
// Room the stand leaves for the channel mixer while it is shown.
constexpr int kMixerMargin = 251;

QString Text(const std::string& text) { return QString::fromStdString(text); }

QImage PictureAt(const std::string& path, int width, int height) {
  QImageReader reader(Text(path));
  reader.setDecideFormatFromContent(true);
  QImage picture = reader.read();
  // Stretched: the picture fills the window whatever its proportions.
  if (!picture.isNull()) ResizeSTDPIC::ResizePicture(picture, width, height);
  return picture;
}

Qt::Alignment AlignmentOf(rtf::Align align) {
  switch (align) {
    case rtf::Align::Centre: return Qt::AlignHCenter;
    case rtf::Align::Right: return Qt::AlignRight;
    case rtf::Align::Justify: return Qt::AlignJustify;
    case rtf::Align::Left: break;
  }
  return Qt::AlignLeft;
}

// The document with its own paragraphs, alignment, colours and type sizes; what it leaves
// unsaid takes the stand's font.
void FillRtf(QTextDocument& document, const std::vector<rtf::Paragraph>& paragraphs) {
  document.clear();
  QTextCursor cursor(&document);
  for (size_t i = 0; i < paragraphs.size(); ++i) {
    if (i > 0) cursor.insertBlock();
    QTextBlockFormat block;
    block.setAlignment(AlignmentOf(paragraphs[i].align));
    cursor.setBlockFormat(block);
    for (const rtf::Run& run : paragraphs[i].runs) {
      QTextCharFormat format;
      if (run.colour) format.setForeground(QColor::fromRgb(*run.colour));
      if (run.bold) format.setFontWeight(QFont::Bold);
      if (run.italic) format.setFontItalic(true);
      if (run.halfPoints > 0) format.setFontPointSize(run.halfPoints / 2.0);
      cursor.insertText(Text(run.text), format);
    }
  }
}

void Centre(QTextDocument& document) {
  QTextCursor all(&document);
  all.select(QTextCursor::Document);
  QTextBlockFormat block;
  block.setAlignment(Qt::AlignHCenter);
  all.mergeBlockFormat(block);
}

// Loads the document into the stand and applies the colours and alignment of its type; false
// when it cannot be read.
bool FillStand(QTextBrowser& stand, const std::string& path, const Settings& s) {
  std::string bytes;
  if (!Utility::ReadWholeFileQuiet(path, bytes)) return false;
  const std::string type = SongLoaders::TypeOfPath(path);
  QPalette palette = stand.palette();
  if (type == "RTF") {
    const auto paragraphs = rtf::Read(bytes);
    if (!paragraphs) return false;
    FillRtf(*stand.document(), *paragraphs);
    palette.setColor(QPalette::Base, ColourOf(s.Rtfb));
    if (s.Rtfc) Centre(*stand.document());
  } else {
    stand.setPlainText(Text(cp1252::DecodeFileText(bytes)));
    if (type == "TXT") {
      palette.setColor(QPalette::Base, ColourOf(s.Txtb));
      QTextCursor all(stand.document());
      all.select(QTextCursor::Document);
      QTextCharFormat colour;
      colour.setForeground(ColourOf(s.TxtFColor));
      all.mergeCharFormat(colour);
      if (s.Txtc) Centre(*stand.document());
    }
  }
  stand.setPalette(palette);
  stand.moveCursor(QTextCursor::Start);
  return true;
}

void NotSupported(App& app) {
  app.dialogs().Message("File error", "Not supported file", platform::MsgIcon::Critical, platform::MsgButtons::Ok);
}

// What a text song and a picture song share: a missing file is only said (false); else what
// plays stops and the song's labels show its file name.
bool StartDocumentSong(App& app, const std::string& path) {
  if (!app.utility().FileExists(path)) {
    app.midi().display().StatusShown(app.LangText(kTextFileNotFound) + " -" + path);
    return false;
  }
  AudioSongState& audio = app.audioState();
  audio.Path = path;
  app.midi().StopAll();
  // From here on a step that fails is passed over: the song is on its way.
  app.midi().display().CdgHidden();
  audio.HasCdg = false;
  audio.IsWav = false;
  app.cdg().SongHasCdg = false;
  audio.LengthMs[0] = kEndlessMs;
  app.playlist().CurrentSong.cell.path = path;
  if (app.MainwLoaded()) {
    Mainw& w = app.mainw();
    w.LblTempo->setText(QStringLiteral("N/D"));
    // A document has no length; the one shown was the previous song's.
    w.TotMillsc->clear();
    w.LabelTitle->setText(Text(Utility::FileNameFromPath(path, false)));
    w.LabelCurrent->setText(w.LabelTitle->text() + QStringLiteral(" - ") + w.LabelInterpreter->text());
    w.CmdSaveVirtually->setEnabled(false);
  }
  CallHook(app.midi().hooks().ClearChordGrid);
  return true;
}

}  // namespace

bool Utility::OpenTextSong(const std::string& path) {
  if (!StartDocumentSong(app_, path)) return false;
  Mainw* w = app_.MainwLoaded() ? &app_.mainw() : nullptr;
  KindedSong& current = app_.playlist().CurrentSong;
  const std::string type = SongLoaders::TypeOfPath(path);
  if (type == "TXT" || type == "RTF") {
    current.kind = kTextOrPictureSong;
    ShowOnTextStand(path);
  } else {
    // A document the stand cannot show (DOC): the singer learns why nothing appears.
    NotSupported(app_);
  }
  if (w) {
    const SongSettings& song = app_.songSettings();
    const uint8_t mode = app_.settings().MediaImgMode;
    const bool ownPicture = (mode == 0 || mode == 2) && FileExists(song.MediaPath);
    w->SetPicture(ownPicture ? PictureAt(song.MediaPath, w->width(), w->height()) : QImage());
  }
  CallHook(app_.midi().hooks().LoadMonitorBackground);
  CallHook(app_.midi().hooks().SongLoaded);
  return true;
}

bool Utility::OpenImageSong(const std::string& path) {
  if (!StartDocumentSong(app_, path)) return false;
  Mainw* w = app_.MainwLoaded() ? &app_.mainw() : nullptr;
  KindedSong& current = app_.playlist().CurrentSong;
  app_.karEngine().ResetLyrics();
  current.kind = kTextOrPictureSong;
  app_.songSettings().MediaPath = path;
  if (w) {
    w->Logo2->show();
    w->ImageLogo->hide();
    // A picture that cannot be decoded leaves the background empty, and says so.
    const QImage picture = PictureAt(path, w->width(), w->height());
    w->SetPicture(picture);
    if (picture.isNull()) NotSupported(app_);
  }
  CallHook(app_.midi().hooks().LoadMonitorBackground);
  CallHook(app_.midi().hooks().HideMonitorLogo);
  CallHook(app_.midi().hooks().SongLoaded);
  return true;
}

bool Utility::FillTextStand(QTextBrowser& stand, const std::string& path, const Settings& s) {
  QFont font(Text(s.TxtFont));
  if (s.Txts > 0) font.setPointSize(s.Txts);
  font.setBold(s.Txtbd);
  font.setItalic(s.Txti);
  stand.setFont(font);
  stand.document()->setDefaultFont(font);
  if (FillStand(stand, path, s)) return true;
  stand.setPlainText(Text("error while reading - :" + path));
  return false;
}

void Utility::ShowOnTextStand(const std::string& path) {
  if (!app_.MainwLoaded()) return;
  const Settings& s = app_.settings();
  Mainw& w = app_.mainw();
  QTextBrowser& stand = *w.LeggioRTF;
  const int margin = w.FrameMixer->isHidden() ? 0 : kMixerMargin;
  const int top = w.FrameStatus->height();
  stand.setGeometry(margin, top, w.width() - margin, w.height() - w.FrameBottom->height() - top);
  if (!FillTextStand(stand, path, s)) {
    stand.show();
    return;
  }
  stand.show();
  stand.raise();
  if (s.TabletPosMode != 2) {
    w.CommandTablet->show();
    w.CommandTablet->raise();
  }
  if (s.TxtKmon) CallHook(app_.midi().hooks().ShowMonitorTextStand, path);
}
