// The main window's activation and the end of a run: the orderly exit, whose steps also end a
// run closed by the window manager or from outside, and the unload.
// User-interface thread.
#include <QCoreApplication>
#include <QWidget>

#include "app/App.h"
#include "karaoke/KarEngine.h"
#include "app/ParametriOpzioni.h"
#include "app/ReceiveMessage.h"
#include "app/SongLoaders.h"
#include "playlist/SongCell.h"
#include "app/StartupFlags.h"
#include "app/Utility.h"
#include "app/LastError.h"
#include "mainwindow/BrowseW.h"
#include "mainwindow/Mainw.h"
#include "mainwindow/MouseAdvanced.h"
#include "audio/AudioEngine.h"
#include "platform/Dialogs.h"
#include "platform/MenuStyle.h"
#include "platform/MidiFile.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/modMultimediaTimer.h"

namespace {
constexpr int kTextInfo = 117;
constexpr int kTextConfirmQuit = 292;
}  // namespace

void Mainw::Form_Activate() {
  // The catalogue's view comes back with the window; a failure there leaves the rest to run.
  bool catalogue = false;
  try {
    catalogue = ShowCatalogueAgain();
  } catch (...) {
    LastError::RecordCaught("Mainw.Form_Activate");
  }
  if (!catalogue && Picture1->isVisible()) Picture1->setFocus();
  app_.utility().ShowBackgroundPicture();
  app_.karEngine().RelayoutLyricArea();
  if (!activatedOnce_) OpenSongList(1);
  if (!activatedOnce_) LoadCommandLineSong();
  // Assigning the caption again redraws the frame.
  setWindowTitle(windowTitle());
  activatedOnce_ = -1;
}

// Unlike a hand-off, the command-line song leaves the booking as it is.
void Mainw::LoadCommandLineSong() {
  const std::string& line = app_.CommandText();
  if (line.empty() || line == "p") return;
  const std::string path = SongLoaders::WithoutQuotes(line);
  app_.songLoaders().LoadFile(SongLoaders::Way::HandOff, path);
  app_.utility().ColourTitlesByType(path);
}

void Mainw::ExitPrg_Click() {
  if (!app_.startupFlags().SkipExitConfirmation &&
      app_.dialogs().Message(app_.LangText(kTextInfo), app_.LangText(kTextConfirmQuit), platform::MsgIcon::None,
                             platform::MsgButtons::YesNo) != platform::MsgAnswer::Yes)
    return;
  CloseDown(false);
}

void Mainw::CloseDown(bool silenceNotes) {
  // Whatever follows may wait on a device that never answers; the run still ends.
  app_.BoundTheExit();
  if (app_.startupFlags().StyledMenusActive) {
    platform::Free_vcl_sty(app_.browseW());
    app_.startupFlags().StyledMenusActive = 0;
  }
  MouseAdvanced::UnhookWheel();
  // The settings are written before any engine closes: what the user set up survives even
  // when closing a device goes wrong.
  app_.options().SaveOptions();
  // The played-songs log's save point; the log itself ends with the run.
  app_.utility().SaveSiaeLogFile();
  if (app_.timer().state().Running) app_.timer().StopSequencerTimer();
  if (silenceNotes) app_.midi().AllNotesOff();
  app_.midi().CloseMidiOutputs();
  app_.audioEngine().CloseAudioDecks();
  app_.midi().midiFile().Clear();
  app_.UnloadWindowsExceptMain();
  unloaded_ = true;
  hide();
  Form_Unload();
}

void Mainw::Form_Unload() {
  unloaded_ = true;
  app_.receiveMessage().UnhookMainWindow();
  QCoreApplication::quit();
}
