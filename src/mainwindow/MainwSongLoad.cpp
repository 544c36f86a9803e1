// Loading a song by its type on the main window: a grid cell (double-click or Enter), the
// booked song, the open-file dialog and a file dropped on the window. User-interface thread.
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFrame>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>

#include "app/App.h"
#include "app/Settings.h"
#include "app/SongLoaders.h"
#include "app/Utility.h"
#include "audio/AudioEngine.h"
#include "mainwindow/Mainw.h"
#include "mainwindow/SongGridView.h"
#include "platform/Dialogs.h"
#include "playlist/Booking.h"
#include "playlist/SongCell.h"
#include "sequencer/SequencerState.h"
#include "songdb/SongSettings.h"

namespace {

constexpr int kTextLoadFile = 101;
constexpr int kTextSupportedFile = 108;
constexpr int kTextImageFilesSupported = 110;
constexpr int kTextMidiSequence = 111;

using Way = SongLoaders::Way;

// The list stays on screen while it is locked, so its played songs are marked at once.
void MarkPlayedWhileListLocked(Mainw& window) {
  if (Mainw::ButtonValue(*window.CheckLockList) != 1 || !window.FrameList->isVisible()) return;
  window.MSfilesGrid->setUpdatesEnabled(false);
  window.MarkPlayedSongs();
  window.MSfilesGrid->setUpdatesEnabled(true);
}

}  // namespace

void Mainw::loadFromList() {
  PlaylistState& lists = app_.playlist();
  app_.audioEngine().ForgetPreload();
  app_.songSettings().TakeOver = 0;
  app_.playState().SongEnded.Clear();
  lists.KeepLogoFlag = false;
  const QModelIndex at = MSfilesGrid->currentIndex();
  // A copy: what the load shows may refill the grid.
  const SongCell cell = lists.SongGrid.At(at.row(), at.column());
  app_.songLoaders().LoadListSong(cell);
  BookFollowingSong();
  MarkPlayedWhileListLocked(*this);
  app_.utility().ColourTitlesByType(lists.CurrentSong.cell.path);
  Picture1->setFocus();
}

void Mainw::LoadNextInList() {
  PlayState& play = app_.playState();
  // A seek, transposition or stop under way: this song end is not acted on.
  if (play.Busy) return;
  PlaylistState& lists = app_.playlist();
  app_.songSettings().TakeOver = -1;
  play.SongEnded.Clear();
  // No idle screen flashes between a song on screen and the booked one.
  if (ImageLogo->isHidden()) lists.KeepLogoFlag = true;
  const SongCell next = lists.NextSong.cell;
  // The booked values are for the booked song only: a refused file leaves none for the next load.
  if (!app_.songLoaders().LoadListSong(next)) app_.songSettings().TakeOver = 0;
  BookFollowingSong();
  lists.KeepLogoFlag = false;
  MarkPlayedWhileListLocked(*this);
  app_.utility().ColourTitlesByType(lists.CurrentSong.cell.path);
}

void Mainw::CmdLOADFILE_Click() {
  const std::optional<std::string> chosen =
      app_.dialogs().OpenFile(app_.LangText(kTextLoadFile), std::string(), platform::ToolkitFilter(LoadFileFilter()));
  if (!chosen || chosen->empty()) return;
  // A refused file leaves what is booked as it is.
  if (!app_.songLoaders().LoadFile(Way::Dialog, *chosen)) return;
  ShowNothingBooked();
  app_.utility().ColourTitlesByType(*chosen);
}

void Mainw::Form_OLEDragDrop(const QStringList& files) {
  // A drop of no file (text, say) has nothing to load.
  if (files.isEmpty()) return;
  const std::string path = files.front().toStdString();
  if (SongLoaders::RouteOf(Way::Drop, SongLoaders::TypeOfPath(path), path).kind != SongLoaders::Kind::None) {
    // A refused file leaves what is booked as it is.
    if (!app_.songLoaders().LoadFile(Way::Drop, path)) return;
    ShowNothingBooked();
  }
  app_.utility().ColourTitlesByType(path);
}

void Mainw::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void Mainw::dropEvent(QDropEvent* event) {
  QStringList files;
  for (const QUrl& url : event->mimeData()->urls())
    if (url.isLocalFile()) files.push_back(url.toLocalFile());
  event->acceptProposedAction();
  Form_OLEDragDrop(files);
}

std::string Mainw::LoadFileFilter() const {
  const std::string all = "*.mid;*.kar;*.mp3;*.cdg;*.wav;*.mpg;*.avi;*.flv;*.mp4;*.wmv;*.txt;*.rtf;*.bmp;*.jpg;*.gif";
  const std::pair<std::string, std::string> entries[] = {
      {app_.LangText(kTextSupportedFile) + " (" + all + ")", all},
      {app_.LangText(kTextMidiSequence) + " (*.mid;*.kar)", "*.mid;*.kar"},
      {app_.LangText(kTextImageFilesSupported) + " (*.bmp;*.jpg;*.gif)", "*.bmp;*.jpg;*.gif"},
      {"File AUDIO (*.mp3;*.cdg;*.wav)", "*.mp3;*.cdg;*.wav"},
      {"File VIDEO (*.mpg;*.avi;*.flv;*.mp4)", "*.mpg;*.avi;*.flv;*.mp4;*.wmv"},
      {"File MP3 (*.mp3)", "*.mp3"},
      {"File CDG (*.cdg)", "*.cdg"},
      {"File WAVE (*.wav)", "*.wav"},
      {"File AVI (*.avi)", "*.avi"},
      {"File MPG (*.mpg)", "*.mpg"},
      {"File FLV (*.flv)", "*.flv"},
      {"File MP4 (*.mp4)", "*.mp4"},
      {"File WindowsMediaVideo (*.wmv)", "*.wmv"},
      {"File TEXT (*.txt)", "*.txt"},
      {"File RTF (*.rtf)", "*.rtf"},
      {"File BITMAP(*.bmp)", "*.bmp"},
      {"File JOINT PHOTOGRAPHIC EXPERTS GROUP (*.jpg)", "*.jpg"},
      {"File GRAPHIC INTERCHANGE FORMAT (*.gif)", "*.gif"},
  };
  std::string filter;
  for (const auto& [description, patterns] : entries) filter += description + "|" + patterns + "|";
  return filter;
}

void Mainw::ShowNothingBooked() {
  booking::ClearBooking(app_.playlist());
  labelTitleNext->setText(QStringLiteral("STOP"));
  LabelInterpreter2->clear();
  LabelAuthor2->clear();
}
