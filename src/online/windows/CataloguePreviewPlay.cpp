// The catalogue's preview of the selected song, its buy link, and the buy button's blink while
// the previewed song plays. User-interface thread.
#include <QPushButton>
#include <filesystem>

#include "app/App.h"
#include "app/Utility.h"
#include "audio/AudioComponent.h"
#include "audio/AudioEngine.h"
#include "audio/AudioSongState.h"
#include "audio/DX_VIDEO.h"
#include "audio/Video_Files.h"
#include "online/Html.h"
#include "online/OnlineSettings.h"
#include "online/WebAddress.h"
#include "online/windows/ctrCatalogue.h"
#include "platform/AtomicFile.h"
#include "platform/Dialogs.h"
#include "platform/HeldInputWait.h"
#include "sequencer/MidiEngine.h"

namespace {

constexpr int kTextError = 112;
constexpr int kTextWarning = 115;
constexpr int kTextInfo = 117;
constexpr int kTextNoVideoPreview = 616;
constexpr double kPauseBeforeFetchMs = 200;

}  // namespace

// Runs in one pass: choose the format, stop playback, fetch, check, save, load. Each return before
// the stop leaves the current song playing; a failure after it leaves silence.
void ctrCatalogue::cmdPreview() {
  const CatalogueSong* song = SelectedSong();
  if (!song) return;
  platform::Dialogs& dialogs = app_.dialogs();
  // Told before anything stops: the playing song goes on.
  const std::string& server = app_.onlineSettings().preview;
  if (server.empty()) {
    dialogs.Warning(app_.LangText(kTextWarning), NotSetMessage("preview"));
    return;
  }
  // The id is kept for PreviewSongId at the end; after the next line the song pointer is not read
  // again, so dialogs and the download cannot affect it.
  const int32_t idSong = song->idSong;
  PreviewItems = ParseCatalogueFormats(song->FORMAT);
  const PreviewChoice choice = ChoosePreview(PreviewItems, PreviewVideo);
  // This message does not end the preview: choice.item alone decides whether there is something to
  // fetch.
  if (choice.videoMissing) dialogs.Message(app_.LangText(kTextInfo), app_.LangText(kTextNoVideoPreview),
                                           platform::MsgIcon::None, platform::MsgButtons::Ok);
  const auto notAvailable = [&] {
    dialogs.Message(app_.LangText(kTextError), "Preview not available at the moment", platform::MsgIcon::Warning,
                    platform::MsgButtons::Ok);
  };
  if (!choice.item) return notAvailable();
  // Copied, because PreviewItems is a member that the next preview replaces.
  const CatalogueFormatItem item = *choice.item;

  // Everything that plays stops first, the video pictures released.
  app_.midi().StopAll();
  app_.audioEngine().CloseAudioDecks();
  app_.videoFiles().dx().ReleaseVideoGraphs();
  const std::string audioFile = app_.InProgramFolder(kPreviewAudio), videoFile = app_.InProgramFolder(kPreviewVideo);
  std::error_code ec;
  // Both files go, whichever kind comes next, so a failed fetch does not leave the last preview
  // behind. With the error code passed, a missing or undeletable file does not throw.
  std::filesystem::remove(audioFile, ec);
  std::filesystem::remove(videoFile, ec);
  platform::HeldInputWait::For(app_.clock(), kPauseBeforeFetchMs);

  const std::string body =
      Html(app_).ReadUrl(WebAddress(server, {"preview", item.code}), platform::HttpFetch::kFileBytes);
  // A body of exactly kShortestPreview bytes is still too short; an empty reply ends here too.
  if (body.size() <= kShortestPreview) {
    app_.utility().ShowWaitingWindow("", "", -1);
    dialogs.Message(app_.LangText(kTextError), "Check internet connection", platform::MsgIcon::Warning,
                    platform::MsgButtons::Ok);
    return;
  }
  // Only a file that starts as its format says is played: an error page is no preview.
  if (!BodyIsFormat(body, item.format)) return notAvailable();
  const std::string& file = choice.video ? videoFile : audioFile;
  if (!platform::WriteFileAtomic(file, body)) {
    dialogs.Error(app_.LangText(kTextError), "File access error.\r\nCannot save : " + file);
    return;
  }
  app_.utility().LoadFileByType(file);
  // Set only once the file has been handed over, so a failed preview keeps the earlier id.
  // TimerState_Tick compares the selected song with it.
  PreviewSongId = idSong;
  // With the lock unchecked the panel shrinks to its bar; checked, it keeps its height.
  if (!LockScroll->isChecked()) Control_Hide();
}

// Works on the selected row, which need not be the song last previewed.
void ctrCatalogue::cmd_Download_Click() {
  const CatalogueSong* song = SelectedSong();
  if (!song) return;
  const OnlineSettings& online = app_.onlineSettings();
  if (online.services.empty()) {
    app_.dialogs().Warning(app_.LangText(kTextWarning), NotSetMessage("services"));
    return;
  }
  app_.utility().OpenInBrowser(WebAddress(online.services, {"rcs002.php"},
                                          {{"t", "LH"},
                                           {"s", online.buyKey},
                                           {"i", std::to_string(song->idSong)},
                                           {"a", std::to_string(song->idArtist)},
                                           {"u", song->urlSong}}));
}

// Each tick flips the blink while the active deck plays and the previewed song is selected. From
// PreviewBlinkOn false, the first tick gives the normal look and the second gives white. Otherwise
// a white button is set back once, and later ticks do nothing.
void ctrCatalogue::TimerState_Tick() {
  const uint8_t deck = app_.audioState().ActiveDeck;
  const bool playing = app_.audioComponent().State(deck) == audio::AudioPlayerState::Playing;
  const CatalogueSong* song = SelectedSong();
  if (playing && song && song->idSong == PreviewSongId) {
    PreviewBlinkOn = !PreviewBlinkOn;
    SetBuyButtonWhite(!PreviewBlinkOn);
  } else if (buyButtonWhite_) {
    SetBuyButtonWhite(false);
  }
}

// The normal look is the panel's own; white is the blink's other half.
void ctrCatalogue::SetBuyButtonWhite(bool white) {
  // Remembered so that the tick can tell whether there is a white look to undo.
  buyButtonWhite_ = white;
  cmd_Download->setAutoFillBackground(white);
  cmd_Download->setStyleSheet(white ? QStringLiteral("color: black; background: white;") : QStringLiteral("color: white;"));
}
