// The song export window's batch export of the play queue: every MIDI song of it written as a
// MIDI file, or rendered to a WAV file, into one folder. The run goes on from the event loop,
// a song at a time; the WAV run takes its next song when a render has ended. User-interface
// thread.
#include <QCheckBox>
#include <QGroupBox>
#include <QTimer>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <system_error>

#include "app/App.h"
#include "app/Settings.h"
#include "app/Utility.h"
#include "audio/AudioComponent.h"
#include "audio/AudioEvents.h"
#include "platform/Dialogs.h"
#include "playlist/SongCell.h"
#include "sequencer/MidiEngine.h"
#include "songdb/SongSettings.h"
#include "songtools/SongExportState.h"
#include "songtools/windows/SaveForm.h"
#include "synth/SoundFontseVSTi.h"
#include "synth/SongRender.h"

namespace {

constexpr int kTextError = 112;
constexpr int kTextWarning = 115;
constexpr int kTextInfo = 117;
constexpr int kTextSavedCorrectly = 219;
constexpr int kTextSaveError = 247;
constexpr int kTextOnlyWithSynth = 464;
constexpr int kTextNoQueueMidi = 501;
constexpr int kTextSaveAllQueue = 502;
constexpr int32_t kLastQueueSlot = 2000;
constexpr uint8_t kMidiSong = 1;
constexpr int16_t kWavRun = -1;
constexpr char kCannotLoadMidi[] = "Error while loading midi file!";

std::string Upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::toupper(c)); });
  return text;
}

bool ExportableType(const std::string& type) { return type == "MID" || type == "KAR" || type == "MGV"; }

// One spelling per file, so that two names of one file compare equal.
std::string SameFile(const std::string& path) {
  std::error_code ec;
  const std::filesystem::path p = std::filesystem::weakly_canonical(path, ec);
  return ec ? path : p.string();
}

QString Caption(int percent) { return QStringLiteral("Save song - WAV( %1% )").arg(percent); }

}  // namespace

// ---- Asking ----

void SaveForm::CmdAllF10Midi_Click() {
  platform::Dialogs& dialogs = app_.dialogs();
  if (F10MidiCount <= 0) {
    dialogs.Info(app_.LangText(kTextInfo), app_.LangText(kTextNoQueueMidi));
    return;
  }
  const std::string question = app_.LangText(kTextSaveAllQueue) + "(" + std::to_string(F10MidiCount) + " files)";
  if (dialogs.Message(app_.LangText(kTextWarning), question, platform::MsgIcon::Question, platform::MsgButtons::YesNo) !=
      platform::MsgAnswer::Yes) {
    close();
    return;
  }
  ExportAllF10(0);
}

// Rendering needs the synthesizer, as the single export does.
void SaveForm::CmdAllF10Wav_Click() {
  platform::Dialogs& dialogs = app_.dialogs();
  if (F10MidiCount <= 0) {
    dialogs.Info(app_.LangText(kTextInfo), app_.LangText(kTextNoQueueMidi));
    return;
  }
  if (!app_.settings().SoundFonts) {
    dialogs.Info(app_.LangText(kTextInfo), app_.LangText(kTextOnlyWithSynth));
    return;
  }
  const std::string question =
      app_.LangText(kTextSaveAllQueue) + "(WAVE FORMAT - " + std::to_string(F10MidiCount) + " files)";
  if (dialogs.Message(app_.LangText(kTextWarning), question, platform::MsgIcon::Question, platform::MsgButtons::YesNo) !=
      platform::MsgAnswer::Yes) {
    close();
    return;
  }
  ExportAllF10(kWavRun);
}

// ---- The run ----

void SaveForm::ExportAllF10(int16_t mode) {
  Settings& settings = app_.settings();
  run_.emplace();
  BatchRun& run = *run_;
  run.mode = mode;
  run.autostart = settings.Autostart;
  settings.Autostart = 0;
  AbortFlag = false;
  Busy = true;
  MidiFrame->setEnabled(false);
  run.withLyrics = CheckKar->isChecked();
  run.withChords = CheckChord->isChecked();
  const std::string folder = app_.utility().BrowseForFolder();
  if (folder.size() <= 1) {
    BatchEnd();
    return;
  }
  run.folder = folder;
  for (const SongCell& song : app_.playlist().F10List.Entries)
    if (!song.path.empty()) run.songFiles.push_back(SameFile(song.path));
  audio::AudioEvents& events = app_.audioComponent().events();
  // After the main window's own handler, which leaves a batch's render alone.
  connect(&events, &audio::AudioEvents::ExportFinished, this, [this](int) { BatchRendered(); }, Qt::QueuedConnection);
  connect(&events, &audio::AudioEvents::ExportProgress, this, [this](int percent) {
    if (run_ && !run_->rendering.empty()) setWindowTitle(Caption(percent));
  });
  BatchNext();
}

void SaveForm::BatchNext() {
  if (!run_) return;
  BatchRun& run = *run_;
  F10ListArray& queue = app_.playlist().F10List;
  const int32_t last = std::min<int32_t>(kLastQueueSlot, int32_t(queue.Entries.size()) - 1);
  while (++run.slot <= last) {
    SongCell& song = queue.Entries[size_t(run.slot)];
    song.type = Upper(song.type);
    if (!ExportableType(song.type) || !app_.utility().FileExists(song.path)) continue;
    if (AbortFlag) {
      ++run.skipped;
      continue;
    }
    const SongCell copy = song;
    bool waiting = false;
    try {
      waiting = BatchExport(copy);
    } catch (...) {
      app_.dialogs().Message(app_.LangText(kTextError), app_.LangText(kTextSaveError), platform::MsgIcon::Critical,
                             platform::MsgButtons::Ok);
      run.folder.clear();  // no closing confirmation
      BatchEnd();
      return;
    }
    // The next song after the events waiting now (Abort among them), or at the render's end.
    if (!waiting) QTimer::singleShot(0, this, [this] { BatchNext(); });
    return;
  }
  BatchEnd();
}

// True while the song renders: the run goes on at the render's end.
bool SaveForm::BatchExport(const SongCell& song) {
  BatchRun& run = *run_;
  const std::string target = BatchTarget(song);
  const std::string same = SameFile(target);
  // Neither a queue song's own file nor one this run wrote is replaced: that song is skipped.
  const auto taken = [&same](const std::vector<std::string>& files) {
    return std::find(files.begin(), files.end(), same) != files.end();
  };
  if (taken(run.songFiles) || taken(run.writtenFiles)) {
    ++run.skipped;
    return false;
  }
  MidiEngine& midi = app_.midi();
  app_.playlist().CurrentSong = {song, kMidiSong};
  midi.StopSequencer();
  midi.OpenSong(song.path, song.id < 1, false);
  CheckKar->setChecked(run.withLyrics);
  CheckChord->setChecked(run.withChords);
  FillChannelTable();
  if (run.mode != kWavRun) {
    if (SaveF10SongMidi(target)) {
      ++run.written;
      run.writtenFiles.push_back(same);
    } else {
      ++run.failed;
    }
    return false;
  }
  const std::string renderMidi = app_.InProgramFolder("temp_exp.mid");
  std::error_code ec;
  std::filesystem::remove(renderMidi, ec);
  if (!WriteF10RenderMidi(renderMidi)) {
    ++run.failed;
    return false;
  }
  SongRender& render = app_.synthEngine().songRender();
  if (render.Open(renderMidi) != 0) {
    render.Close();
    app_.dialogs().Message(app_.LangText(kTextError), kCannotLoadMidi, platform::MsgIcon::Critical,
                           platform::MsgButtons::Ok);
    ++run.failed;
    return false;
  }
  SongExportState& state = app_.songExport();
  state.Batch = -1;
  state.Percent = 0;
  state.ConvertToMp3 = 0;
  state.TargetPath = target;
  state.TempMidiPath = renderMidi;
  if (!render.Render(target)) {
    render.Close();
    state.Batch = 0;
    ++run.failed;
    return false;
  }
  run.rendering = target;
  setWindowTitle(Caption(0));
  return true;
}

void SaveForm::BatchRendered() {
  if (!run_ || run_->rendering.empty()) return;
  BatchRun& run = *run_;
  SongRender& render = app_.synthEngine().songRender();
  const bool written = render.LastError().empty();
  render.Close();
  if (written) {
    ++run.written;
    run.writtenFiles.push_back(SameFile(run.rendering));
  } else if (AbortFlag) {
    ++run.skipped;
  } else {
    ++run.failed;
  }
  run.rendering.clear();
  app_.songExport().Batch = 0;
  setWindowTitle(Caption(100));
  QTimer::singleShot(0, this, [this] { BatchNext(); });
}

// The confirmation only when every song was written; otherwise what was written, what failed
// and what was skipped.
void SaveForm::BatchEnd() {
  const BatchRun run = *run_;
  run_.reset();
  Busy = false;
  app_.settings().Autostart = run.autostart;
  disconnect(&app_.audioComponent().events(), nullptr, this, nullptr);
  if (run.mode == kWavRun) {
    std::error_code ec;
    std::filesystem::remove(app_.InProgramFolder("temp_exp.mid"), ec);
  }
  if (!run.folder.empty()) {
    platform::Dialogs& dialogs = app_.dialogs();
    if (run.failed == 0 && run.skipped == 0) {
      dialogs.Message("OK", app_.LangText(kTextSavedCorrectly), platform::MsgIcon::Information, platform::MsgButtons::Ok);
    } else {
      dialogs.Message(app_.LangText(kTextWarning),
                      "Songs written: " + std::to_string(run.written) + "\nNot written (failed): " +
                          std::to_string(run.failed) + "\nSkipped: " + std::to_string(run.skipped),
                      platform::MsgIcon::Warning, platform::MsgButtons::Ok);
    }
  }
  close();
}

std::string SaveForm::BatchTarget(const SongCell& song) const {
  const std::string& folder = run_->folder;
  if (run_->mode == kWavRun) return folder + "/" + Utility::FileNameFromPath(song.path, false) + ".wav";
  return folder + "/" + Utility::FileNameFromPath(song.path, true);
}

// ---- Writing one song ----

bool SaveForm::SaveF10SongMidi(const std::string& target) {
  const ExportSettings s = ReadExportSettings();
  const SongSettings& song = app_.songSettings();
  return app_.midi().WriteMidiFile(target, s.outputChannel, s.channelSelected, s.withChords, s.withLyrics,
                                   song.TempoFactor, song.MidiTransposition, s.fromFirstNote, s.secondsAtEnd,
                                   /*asRecorded=*/false, /*silent=*/true, /*fixedTempo=*/false, /*drumEffectsMode=*/0);
}

bool SaveForm::WriteF10RenderMidi(const std::string& path) {
  MidiEngine& midi = app_.midi();
  midi.StopSequencer();
  const ExportSettings s = ReadExportSettings();
  const SongSettings& song = app_.songSettings();
  return midi.WriteMidiFile(path, s.outputChannel, s.channelSelected, s.withChords, s.withLyrics, song.TempoFactor,
                            song.MidiTransposition, s.fromFirstNote, s.secondsAtEnd, /*asRecorded=*/false,
                            /*silent=*/true, /*fixedTempo=*/true, app_.settings().Drmeffmode);
}

// ---- Abort ----

// The song under way is not finished: its render stops and leaves no file.
void SaveForm::cmd_abort_Click() {
  AbortFlag = true;
  if (run_ && !run_->rendering.empty()) app_.synthEngine().songRender().Stop();
}
