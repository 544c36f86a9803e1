// The song export window's audio exports: the current WAV song encoded to MP3, the current
// MIDI song rendered to WAV or MP3, and the MP3 quality panels. User-interface thread.
#include <QLabel>

#include <string>

#include "app/App.h"
#include "app/ProgramFolder.h"
#include "app/Settings.h"
#include "app/Utility.h"
#include "audio/AudioComponent.h"
#include "mainwindow/Mainw.h"
#include "platform/Dialogs.h"
#include "playlist/SongCell.h"
#include "sequencer/MidiEngine.h"
#include "songdb/SongSettings.h"
#include "songtools/SongExportState.h"
#include "songtools/windows/MP3ExpControl.h"
#include "songtools/windows/SaveForm.h"
#include "synth/SoundFontseVSTi.h"
#include "synth/SongRender.h"

namespace {

constexpr int kTextError = 112;
constexpr int kTextWarning = 115;
constexpr int kTextInfo = 117;
constexpr int kTextOverwrite = 217;
constexpr int kTextSavedCorrectly = 219;
constexpr int kTextAskAudioExport = 461;
constexpr int kTextOnlyWithSynth = 464;
constexpr char kNotConverted[] = "File not converted.";
constexpr char kCannotLoadMidi[] = "Error while loading midi file!";
constexpr char kMp3Filter[] = "Mp3 file  (*.mp3)|*.mp3";
constexpr char kMidiMp3Filter[] = "File MP3  (*.mp3)|*.mp3";
constexpr char kWavFilter[] = "File Wave  (*.wav)|*.wav";
// The two player decks; both exports go through this list to close them before they write.
constexpr audio::AudioPlayerNumber kDecks[] = {0, 1};

}  // namespace

// ---- The quality panels ----

void SaveForm::CmdOptMp3_Click() { MP3ExpControl1->ShowPanel(); }

void SaveForm::CmdOptMidiMp3_Click() { MP3ExpControl2->ShowPanel(); }

// ---- A WAV song to MP3 ----

// The title is made safe: a "/" in it would name a folder. The old file stays until the new
// one is whole, and the encoder's answer, not a file being there, tells how it went.
void SaveForm::CmdExportMP3_Click() {
  platform::Dialogs& dialogs = app_.dialogs();
  // With the main window loaded its title label gives the name, otherwise the title stored with
  // the current song.
  std::string title = app_.MainwLoaded() ? app_.mainw().LabelTitle->text().toStdString()
                                         : app_.playlist().CurrentSong.cell.title;
  const std::string proposed = app_.folders().ExportedSongs() + "/" + Utility::SafeFileName(title) + ".mp3";
  const std::optional<std::string> chosen = dialogs.SaveFile(std::string(), proposed, platform::ToolkitFilter(kMp3Filter));
  // A cancelled dialog gives no value. An empty path is treated the same, and up to here nothing
  // has been changed.
  if (!chosen || chosen->empty()) return;
  if (app_.utility().FileExists(*chosen) &&
      dialogs.Message(app_.LangText(kTextWarning), app_.LangText(kTextOverwrite), platform::MsgIcon::Question,
                      platform::MsgButtons::YesNo) != platform::MsgAnswer::Yes)
    return;
  audio::AudioComponent& audio = app_.audioComponent();
  // The decks are stopped and closed once the target is settled, so answering No or cancelling
  // leaves playback alone.
  for (audio::AudioPlayerNumber deck : kDecks) {
    audio.Stop(deck);
    audio.Close(deck);
  }
  app_.settings().PreloadA = false;
  std::string why;
  // The result is needed at once for the message, so the window waits here until the encoder has
  // finished. The reason in why is shown just on failure.
  if (Utility::ConvertWavToMp3(app_.playlist().CurrentSong.cell.path, *chosen, app_.songExport().Mp3Quality, &why)) {
    const std::string saved = app_.LangText(kTextSavedCorrectly);
    dialogs.Message(saved, saved + "\n\n" + *chosen, platform::MsgIcon::Information, platform::MsgButtons::Ok);
  } else {
    dialogs.Message(app_.LangText(kTextError), std::string(kNotConverted) + "\n" + why, platform::MsgIcon::Information,
                    platform::MsgButtons::Ok);
  }
}

// ---- A MIDI song to WAV or MP3 ----

void SaveForm::CommandExport_Click() { AskMidiToAudio(false); }

void SaveForm::CmdExportMidiMp3_Click() { AskMidiToAudio(true); }

// Both MIDI export buttons come here and differ in the flag alone. The song is rendered by the
// synthesizer, so without the SoundFonts setting the export ends with a notice before the question
// is asked.
void SaveForm::AskMidiToAudio(bool mp3) {
  platform::Dialogs& dialogs = app_.dialogs();
  if (!app_.settings().SoundFonts) {
    dialogs.Info(app_.LangText(kTextInfo), app_.LangText(kTextOnlyWithSynth));
    return;
  }
  if (dialogs.Message(app_.LangText(kTextWarning), app_.LangText(kTextAskAudioExport), platform::MsgIcon::Question,
                      platform::MsgButtons::YesNo) == platform::MsgAnswer::Yes)
    ExportMidiToAudio(mp3);
}

// The target is never deleted here: the render (and the encoding) replace it only with a
// whole new file, so a failure leaves it as it was.
void SaveForm::ExportMidiToAudio(bool mp3) {
  SongExportState& state = app_.songExport();
  Utility& utility = app_.utility();
  platform::Dialogs& dialogs = app_.dialogs();
  // Zero marks a single export. A batch run keeps -1 here while one of its songs renders.
  state.Batch = 0;
  const std::string renderMidi = app_.InProgramFolder("temp_exp.mid");
  const std::string renderWav = app_.InProgramFolder("temp_exp.wav");
  // The temporary names are fixed, so what an earlier export left under them is removed before
  // they are used again.
  for (const std::string& work : {renderMidi, renderWav})
    if (utility.FileExists(work)) std::remove(work.c_str());
  std::string title = app_.MainwLoaded() ? app_.mainw().LabelTitle->text().toStdString()
                                         : app_.playlist().CurrentSong.cell.title;
  // The extension follows the flag: a title Blue that needs no change is proposed as Blue.mp3 or
  // Blue.wav in the folder for exported songs.
  const std::string proposed =
      app_.folders().ExportedSongs() + "/" + Utility::SafeFileName(title) + (mp3 ? ".mp3" : ".wav");
  const std::optional<std::string> chosen =
      dialogs.SaveFile(std::string(), proposed, platform::ToolkitFilter(mp3 ? kMidiMp3Filter : kWavFilter));
  if (!chosen || chosen->empty()) return;
  if (utility.FileExists(*chosen) &&
      dialogs.Message(app_.LangText(kTextWarning), app_.LangText(kTextOverwrite), platform::MsgIcon::Question,
                      platform::MsgButtons::YesNo) != platform::MsgAnswer::Yes)
    return;
  MidiEngine& midi = app_.midi();
  // The sequencer is stopped before WriteMidiFile() runs, the same order the other saves of this
  // window keep.
  midi.StopSequencer();
  audio::AudioComponent& audio = app_.audioComponent();
  for (audio::AudioPlayerNumber deck : kDecks) audio.Close(deck);
  // These values come from the window's check boxes and channel map, so they are read before
  // close(). The rest of the method works from this copy and from the application's state.
  const ExportSettings settings = ReadExportSettings();
  const std::string target = *chosen;
  close();
  const SongSettings& song = app_.songSettings();
  // This intermediate file is meant for the synthesizer: it is written with fixedTempo and the
  // drum effects setting, where a plain MIDI save passes false and 0. If the writer returns false
  // the export ends here, before a render is opened.
  if (!midi.WriteMidiFile(renderMidi, settings.outputChannel, settings.channelSelected, settings.withChords,
                          settings.withLyrics, song.TempoFactor, song.MidiTransposition, settings.fromFirstNote,
                          settings.secondsAtEnd, /*asRecorded=*/false, /*silent=*/true, /*fixedTempo=*/true,
                          app_.settings().Drmeffmode))
    return;
  state.Batch = 0;
  SongRender& render = app_.synthEngine().songRender();
  // Zero means the file was loaded. On another result the render is closed again and the target
  // has not been touched.
  if (render.Open(renderMidi) != 0) {
    render.Close();
    dialogs.Message(app_.LangText(kTextError), kCannotLoadMidi, platform::MsgIcon::Critical, platform::MsgButtons::Ok);
    return;
  }
  // The state is filled before Render(), because a successful call returns while the song is still
  // rendering and the later steps need these values after this method has ended.
  state.TargetPath = target;
  state.TempMidiPath = renderMidi;
  state.ConvertToMp3 = mp3 ? -1 : 0;
  // An MP3 export renders to temp_exp.wav, and TargetPath holds the final name for the encoding
  // that follows. A WAV export renders straight to the chosen target.
  if (!render.Render(mp3 ? renderWav : target)) {
    // No encoding may follow a render that did not start, so the flag is reset. The error text is
    // copied before the render is closed.
    state.ConvertToMp3 = 0;
    const std::string why = render.LastError();
    render.Close();
    dialogs.Message(app_.LangText(kTextError), "The song was not exported: " + why + "\n" + target + " is as it was.",
                    platform::MsgIcon::Critical, platform::MsgButtons::Ok);
  }
}
