// Handing a later start's command line to the running instance. User-interface thread.
#include "app/ReceiveMessage.h"

#include "app/App.h"
#include "app/SongLoaders.h"
#include "app/Utility.h"
#include "mainwindow/Mainw.h"
#include "platform/SingleInstance.h"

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
  using Way = SongLoaders::Way;
  const std::string path = SongLoaders::WithoutQuotes(text);
  if (SongLoaders::RouteOf(Way::HandOff, SongLoaders::TypeOfPath(path), path).kind == SongLoaders::Kind::None) return;
  // A refused file leaves the playing song, its titles and badge and what is booked after it
  // as they are: a bad file must not end the show at the next song.
  if (!app_.songLoaders().LoadFile(Way::HandOff, path)) return;
  // The handed-off song replaces whatever was booked: nothing follows it until the user books.
  if (window_) window_->ShowNothingBooked();
  // The titles and badges show the handed-off song's own type, not the last song's.
  app_.utility().ColourTitlesByType(path);
  // The song's start clears the window's picture when the song has none of its own; as after
  // a start with a song on the command line, the background picture comes back over it.
  app_.utility().ShowBackgroundPicture();
}
