// Opening a file by its type from another part of the program, and the title colours and type
// badges of the playing and the booked song. User-interface thread.
#include <QLabel>
#include <initializer_list>
#include <optional>
#include <string>

#include "app/App.h"
#include "app/Settings.h"
#include "app/SongLoaders.h"
#include "app/Utility.h"
#include "audio/AudioSongState.h"
#include "karaoke/mCDGFile.h"
#include "mainwindow/Mainw.h"
#include "mainwindow/SettingColour.h"
#include "playlist/SongCell.h"
#include "sequencer/SequencerState.h"
#include "songdb/ChannelOverrides.h"

namespace {

constexpr uint8_t kMidiSong = 1;
constexpr uint8_t kAudioSong = 2;

bool OneOf(const std::string& type, std::initializer_list<const char*> types) {
  for (const char* t : types)
    if (type == t) return true;
  return false;
}

// The colour setting of a type; MIDI and audio types take the groove colour while a groove
// plays. None for a type of no colour.
std::optional<int32_t> TitleColour(const std::string& type, const Settings& s, bool midiGroove, bool audioGroove) {
  if (OneOf(type, {"MID", "KAR"})) return midiGroove ? s.MGVsongcol : s.Midicol;
  if (OneOf(type, {"MP3", "WAV"})) return audioGroove ? s.AGVsongcol : s.Audiocol;
  if (type == "CDG") return s.Cdgcol;
  if (OneOf(type, {"MPG", "AVI", "FLV", "MP4", "WMV"})) return s.Videocol;
  if (OneOf(type, {"TXT", "RTF"})) return s.Textcol;
  if (OneOf(type, {"JPG", "BMP", "GIF"})) return s.IMGsongcol;
  if (type == "MGV") return s.MGVsongcol;
  if (type == "AGV") return s.AGVsongcol;
  return std::nullopt;
}

QColor TextColour(const QLabel& label) { return label.palette().color(QPalette::WindowText); }

// The palette carries the colour for those who read it; the style sheet, which the bar's
// labels are drawn by, shows it on the title's field as the list layout coloured it.
void SetTextColour(QLabel& label, const QColor& colour) {
  QPalette palette = label.palette();
  label.setStyleSheet(QStringLiteral("background: %1; color: %2;").arg(palette.color(QPalette::Window).name(), colour.name()));
  palette.setColor(QPalette::WindowText, colour);
  label.setPalette(palette);
}

void SetBadge(QLabel& badge, const QColor& back, const QColor& text) {
  badge.setStyleSheet(QStringLiteral("color: %1; background: %2;").arg(text.name(), back.name()));
  QPalette palette = badge.palette();
  palette.setColor(QPalette::WindowText, text);
  palette.setColor(QPalette::Window, back);
  badge.setPalette(palette);
}

}  // namespace

void Utility::LoadFileByType(const std::string& path) {
  // A song opened straight from a file keeps the melody off when it is off now.
  app_.playlist().OpenedFromFile = app_.channelOverrides().Channel(4).Mute != 0;
  app_.songLoaders().LoadFile(SongLoaders::Way::Dialog, path);
  if (app_.MainwLoaded()) app_.mainw().ShowNothingBooked();
  ColourTitlesByType(path);
}

void Utility::ColourTitlesByType(const std::string& path) {
  if (!app_.MainwLoaded()) return;
  Mainw& w = app_.mainw();
  const Settings& s = app_.settings();
  const std::string pathType = SongLoaders::TypeOfPath(path);
  const bool midiGroove = bool(app_.playState().MgvSong);
  if (const auto colour = TitleColour(pathType, s, midiGroove, app_.audioState().AudioGrooveLoop);
      colour && pathType != "MGV" && pathType != "AGV")
    SetTextColour(*w.LabelTitle, ColourOf(*colour));
  // A song with CD+G graphics beside it shows as one, whatever its own type.
  const KindedSong& current = app_.playlist().CurrentSong;
  const bool hasCdg = (current.kind == kMidiSong && app_.cdg().SongHasCdg) ||
                      (current.kind == kAudioSong && app_.audioState().HasCdg);
  if (hasCdg) SetTextColour(*w.LabelTitle, ColourOf(s.Cdgcol));

  // The booked song's type field, upper-cased (a type is three characters, as a path's end).
  const std::string nextType = SongLoaders::TypeOfPath(app_.playlist().NextSong.cell.type);
  if (const auto colour = TitleColour(nextType, s, false, false)) SetTextColour(*w.labelTitleNext, ColourOf(*colour));

  const QColor badgeText = ColourOf(s.ListBG);
  if (!pathType.empty()) w.LabelType[0]->setText(QString::fromStdString(pathType));
  SetBadge(*w.LabelType[0], TextColour(*w.LabelTitle), badgeText);
  w.LabelType[1]->setText(QString::fromStdString(nextType));
  SetBadge(*w.LabelType[1], TextColour(*w.labelTitleNext), badgeText);
}
