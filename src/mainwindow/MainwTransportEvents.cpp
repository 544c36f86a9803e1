// The audio component's events on the main window: loads finished, the level meter, detected
// tempo, waveform analysis, the end of an export (with its MP3 encoding) and the start
// position; beside them the online-songs button, the video area's menu and the web search.
// User-interface thread: the component's events arrive as queued signals.
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "editors/songeditor/Edit.h"
#include "audio/CrossfadeState.h"
#include "app/App.h"
#include "app/ParametriOpzioni.h"
#include "app/Settings.h"
#include "app/Utility.h"
#include "audio/AudioComponent.h"
#include "audio/AudioEngine.h"
#include "audio/AudioEvents.h"
#include "audio/AudioSongState.h"
#include "karaoke/LyricTags.h"
#include "mainwindow/BrowseW.h"
#include "mainwindow/Mainw.h"
#include "mainwindow/WaitingW.h"
#include "platform/Dialogs.h"
#include "playlist/SongCell.h"
#include "sequencer/SequencerState.h"
#include "sequencer/SongHooks.h"
#include "songdb/SongSettings.h"
#include "songtools/SongExportState.h"
#include "synth/SoundFontseVSTi.h"
#include "synth/SongRender.h"

namespace {

constexpr audio::AudioPlayerNumber kExportPlayer = 14;
constexpr int kTextError = 112;
constexpr int kTextSavedCorrectly = 219;
constexpr int kTextConverting = 462;
constexpr int kTextProgress = 463;
// The song editor's test play stops this long before the song's end.
constexpr int32_t kEditorStopBeforeEndMs = 500;

bool IsDeck(int16_t player) { return player == 0 || player == 1; }

// Whether a MIDI file holds lyric (FF 05) or text (FF 01) events: the export carries lyrics
// only from a song that has them, however few.
bool MidiFileHasLyrics(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return bytes.find("\xFF\x05", 0, 2) != std::string::npos || bytes.find("\xFF\x01", 0, 2) != std::string::npos;
}

void RemoveIfThere(const std::string& path) {
  std::error_code ec;
  std::filesystem::remove(path, ec);
}

}  // namespace

// The component's events reach their handlers; a failed open ends the loading notice as a
// finished one does.
void Mainw::ConnectAudioEvents() {
  audio::AudioEvents& events = app_.audioComponent().events();
  connect(&events, &audio::AudioEvents::PlaybackEnded, this, [this](int p) { Zaz3ov_PlaybackEnded(int16_t(p)); });
  connect(&events, &audio::AudioEvents::LoadFinished, this, [this](int p) { Zaz3ov_LoadFinished(int16_t(p)); });
  connect(&events, &audio::AudioEvents::LoadFailed, this,
          [this](int p, const QString&) { Zaz3ov_LoadFinished2(int16_t(p)); });
  connect(&events, &audio::AudioEvents::Levels, this,
          [this](int p, int l, int r) { Zaz3ov_LevelMeter(int16_t(p), int16_t(l), int16_t(r)); });
  connect(&events, &audio::AudioEvents::BpmDetected, this,
          [this](int p, float bpm) { Zaz3ov_BpmDetected(int16_t(p), bpm); });
  connect(&events, &audio::AudioEvents::WaveformStarted, this, [this](int p) { Zaz3ov_WaveformStarted(int16_t(p)); });
  connect(&events, &audio::AudioEvents::WaveformProgress, this,
          [this](int p, int percent) { Zaz3ov_WaveformProgress(int16_t(p), int16_t(percent)); });
  connect(&events, &audio::AudioEvents::ExportStarted, this, [this] { Zaz3ov_ExportStarted(); });
  connect(&events, &audio::AudioEvents::ExportProgress, this,
          [this](int percent) { Zaz3ov_ExportProgress(int16_t(percent)); });
  connect(&events, &audio::AudioEvents::ExportFinished, this, [this](int p) { Zaz3ov_ExportFinished(int16_t(p)); });
  connect(&events, &audio::AudioEvents::DjPanelAction, this, [this](int d) { Zaz3ov_DjPanelAction(int16_t(d)); });
  connect(&events, &audio::AudioEvents::StartPosition, this, [this](int ms) { Zaz3ov_StartPosition(ms); });
}

// ---- Loads ----

// Every load of a deck ends here, the ordinary ones too: the loading notice goes, but a notice
// the load itself left (no output device, say) keeps its time. The deck's song is new, so its
// tempo is not known until the detection tells it.
void Mainw::Zaz3ov_LoadFinished(int16_t player) {
  app_.audioState().PreloadInProgress = false;
  if (LabelSave->text() == QLatin1String(AudioEngine::kLoadingNotice)) LabelSave->hide();
  unsetCursor();
  if (IsDeck(player)) DjDecks.Bpm[size_t(player)] = 0;
  const bool djShown = !DJControl1->isHidden();
  if (djShown && IsDeck(player)) {
    CallHook(TransportHooks.DiscardWaveform, int{player});
    CallHook(TransportHooks.ResetWaveform, 0);
    CallHook(TransportHooks.ResetWaveform, 1);
    DjDecks.NewWaveform[size_t(player)] = -1;
  }
  if (!Picture1->isHidden() && !djShown && isVisible()) GiveFocusBack();
}

void Mainw::Zaz3ov_LoadFinished2(int16_t player) {
  unsetCursor();
  LabelSave->hide();
  if (!DJControl1->isHidden() && IsDeck(player)) {
    CallHook(TransportHooks.ResetWaveform, int{player});
    DjDecks.NewWaveform[size_t(player)] = -1;
    CallHook(TransportHooks.DiscardWaveform, int{player});
  }
  app_.audioState().PreloadInProgress = false;
}

// ---- Level, tempo and waveform of the decks ----

void Mainw::Zaz3ov_LevelMeter(int16_t player, int16_t left, int16_t right) {
  AudioSongState& song = app_.audioState();
  // Only the active deck drives the meter; the display tick lowers it between events.
  if (player != song.ActiveDeck) return;
  song.AudioMeter = AudioMeterValue(left, right);
  const PlayState& play = app_.playState();
  if (app_.crossfade().MixingActive) return;
  if (play.EditorPlay && song.AudioPosition > song.PlayLengthMs - kEditorStopBeforeEndMs) pause_resume();
}

// Each deck keeps its song's own tempo: the DJ panel multiplies it by the factor the song
// plays at (the booked factor on the idle deck, the song's on the active one), once.
void Mainw::Zaz3ov_BpmDetected(int16_t player, float bpm) {
  if (IsDeck(player)) DjDecks.Bpm[size_t(player)] = bpm;
}

void Mainw::Zaz3ov_WaveformStarted(int16_t player) {
  if (IsDeck(player)) DjDecks.WaveformPercent[size_t(player)] = 0;
}

void Mainw::Zaz3ov_WaveformProgress(int16_t player, int16_t percent) {
  if (IsDeck(player)) DjDecks.WaveformPercent[size_t(player)] = percent;
  // The song editor's ruler waits for the current song's deck.
  if (percent == 100 && SongEditor && player == app_.audioState().ActiveDeck) SongEditor->WaveAnalysisDone();
}

void Mainw::Zaz3ov_DjPanelAction(int16_t deck) { CallHook(TransportHooks.DjAction, deck + 1); }

void Mainw::Zaz3ov_StartPosition(int32_t positionMs) { app_.audioState().StartOverrideMs = positionMs; }

// ---- Export ----

void Mainw::Zaz3ov_ExportStarted() {
  if (app_.songExport().Batch) return;
  app_.utility().ShowWaitingWindow(app_.LangText(kTextConverting), "..initialize Export..", 0);
}

void Mainw::Zaz3ov_ExportProgress(int16_t percent) {
  SongExportState& Export = app_.songExport();
  if (!Export.Batch && percent <= 100 && app_.WaitingWLoaded()) {
    WaitingW& wait = app_.waitingW();
    wait.SUBTITLE->setText(QString::fromStdString(app_.LangText(kTextProgress) + " " + std::to_string(percent) + " %"));
    wait.repaint();
  }
  Export.Percent = percent;
}

// A render or an encoding that failed leaves the target as it was and says why; only a
// whole file is loaded, takes the lyrics and is confirmed.
void Mainw::Zaz3ov_ExportFinished(int16_t player) {
  SongExportState& Export = app_.songExport();
  Export.Finishing = -1;
  SongRender& render = app_.synthEngine().songRender();
  std::string failure = player == kExportPlayer ? render.LastError() : std::string();
  if (Export.ConvertToMp3) {
    render.Close();
    const std::string wav = app_.InProgramFolder("temp_exp.wav");
    Export.ConvertToMp3 = 0;
    if (failure.empty()) {
      if (Utility::ConvertWavToMp3(wav, Export.TargetPath, Export.Mp3Quality, &failure)) RemoveIfThere(wav);
      else failure = "the MP3 file could not be made: " + failure + "\nThe rendered sound is kept in " + wav;
    }
  }
  if (failure.empty() && !Export.Batch && MidiFileHasLyrics(Export.TempMidiPath)) {
    app_.playlist().CurrentSong.cell.id = 0;
    app_.songSettings().TakeOver = 0;
    app_.audioState().NextAudioPreloaded = 0;
    ShowNothingBooked();
    // Loaded to receive the lyrics, not started.
    int16_t& autostart = app_.settings().Autostart;
    const int16_t kept = autostart;
    autostart = 0;
    app_.audioEngine().LoadAudioSong(Export.TargetPath);
    autostart = kept;
    // The carry takes the song's lyrics, whatever mode a chord recording left, and holds the
    // song as a recording does.
    SyncroKaraoke& sync = app_.syncro();
    sync.SyncActive = true;
    sync.Table.ChordMode = 0;
    CallHook(TransportHooks.CarryLyricsToAudio, Export.TempMidiPath);
    sync.SyncActive = false;
    RemoveIfThere(Export.TempMidiPath);
    app_.utility().ColourTitlesByType(Export.TargetPath);
  }
  if (player == kExportPlayer && !Export.Batch) {
    app_.utility().ShowWaitingWindow("", "", -1);
    render.Close();
    RemoveIfThere(Export.TempMidiPath);
    platform::Dialogs& dialogs = app_.dialogs();
    if (failure.empty())
      dialogs.Message("OK", app_.LangText(kTextSavedCorrectly), platform::MsgIcon::Information,
                      platform::MsgButtons::Ok);
    else
      dialogs.Message(app_.LangText(kTextError),
                      "The song was not exported: " + failure + "\n" + Export.TargetPath + " is as it was.",
                      platform::MsgIcon::Critical, platform::MsgButtons::Ok);
  }
  Export.Finishing = 0;
  Export.Batch = 0;
}

// ---- Small handlers ----

void Mainw::ButtonSongOnline_Click() {
  BrowseW& browse = app_.browseW();
  browse.RunCommand(ButtonValue(*ButtonSongOnline) == 1 ? QStringLiteral("popCatalogue")
                                                        : QStringLiteral("PopPerformanceView"),
                    -1);
}

void Mainw::antvideo_MouseDown(Qt::MouseButton button) {
  if (button != Qt::RightButton) return;
  BrowseW& browse = app_.browseW();
  if (QMenu* menu = browse.Menu(QStringLiteral("popMen"))) browse.PopupMenu(menu, this);
  app_.options().SaveOptions();
}

void Mainw::CmdWebSearch_Click() { CallHook(TransportHooks.WebSearchSong); }
