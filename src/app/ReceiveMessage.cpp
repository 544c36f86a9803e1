// Handing a later start's command line to the running instance. User-interface thread.
#include "app/ReceiveMessage.h"

#include <QLabel>

#include "app/App.h"
#include "playlist/Booking.h"
#include "app/SongLoaders.h"
#include "app/Utility.h"
#include "audio/AudioSongState.h"
#include "mainwindow/Mainw.h"
#include "platform/SingleInstance.h"
#include "playlist/SongCell.h"

bool ReceiveMessage::HandOffToRunningInstance(const std::string& commandText) {
  using Claim = platform::SingleInstance::Claim;
  const Claim claim = app_.instance().ClaimInstance([this](const std::string& text) { ReadHandOff(text); });
  if (claim != Claim::AnotherRuns) return false;
  app_.instance().Send(commandText);
  return true;
}

void ReceiveMessage::HookMainWindow(Mainw& window) { window_ = &window; }

void ReceiveMessage::UnhookMainWindow() { window_ = nullptr; }

void ReceiveMessage::ReadHandOff(const std::string& text) {
  if (window_) OpenHandedOffFile(text);
}

void ReceiveMessage::OpenHandedOffFile(const std::string& text) {
  const std::string path = SongLoaders::WithoutQuotes(text);
  const SongLoaders::Kind kind = SongLoaders::KindOf(path);
  if (kind == SongLoaders::Kind::None) return;
  ResetBooking();
  app_.songLoaders().Load(kind, path);
  // The song's start clears the window's picture when the song has none of its own; as after
  // a start with a song on the command line, the background picture comes back over it.
  app_.utility().ShowBackgroundPicture();
}

// The handed-off song replaces whatever was booked: nothing follows it until the user books.
void ReceiveMessage::ResetBooking() {
  app_.playlist().FollowOnFlag = 0;
  booking::ClearBooking(app_.playlist());
  // So that the audio loader really opens the path instead of the preloaded booked song.
  app_.audioState().NextAudioPreloaded = 0;
  if (window_) {
    window_->labelTitleNext->setText(QStringLiteral("STOP"));
    window_->LabelInterpreter2->clear();
    window_->LabelAuthor2->clear();
  }
  SongCell& current = app_.playlist().CurrentSong.cell;
  current.id = 0;
  current.type = "   ";
}
