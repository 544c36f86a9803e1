// The song export window: the current song's 16 channels as they sound now, which of them
// are written and to which channel, lyrics and chords on or off, and the saves: the song
// written as a new MIDI file ("physically"), its tempo, key, volume and mutes stored in its
// database row ("virtually"); the play queue's and the audio exports' buttons stand beside
// them. Shown modal; closing it lets it go. User-interface thread.
#pragma once

#include <QDialog>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class App;
class MP3ExpControl;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QToolButton;
struct SongCell;

class SaveForm : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kChannels = 16;

  // What every export reads from the window at the moment it runs.
  struct ExportSettings {
    std::array<bool, kChannels + 1> channelSelected{};   // 1..16: the channel's box is ticked
    std::array<uint8_t, kChannels + 1> outputChannel{};  // 1..16: the channel map
    bool withLyrics = false;
    bool withChords = false;
    bool fromFirstNote = false;
    uint8_t secondsAtEnd = 0;
  };

  SaveForm(App& app, QWidget& owner);
  ~SaveForm() override;

  // A new window over `owner`, loaded and shown modal; an open one is only brought forward.
  static SaveForm& Open(App& app, QWidget& owner);
  // The same with the overwrite option forced on for this showing: the caller's choice is kept
  // in the saved overwrite flag and put back once the window has closed.
  static SaveForm& OpenOverwriting(App& app, QWidget& owner);
  // Run once the window has closed, whichever way.
  std::function<void()> AfterClose;

  QLabel* Label5;        // title line
  QLabel* LabelFile;     // the song's file
  QLabel* LabelSaveFis;  // the physical save's notice
  QCheckBox* CheckOverWrite;
  QGroupBox* MidiFrame;
  QComboBox* ComboSeconds;
  QLabel* LabelAddSeconds;
  QCheckBox* CheckSaveFirst;
  QLabel* LabelSaveFirst;
  QCheckBox* CheckKar;
  QLabel* Label2;
  QCheckBox* CheckChord;
  QLabel* Label3;
  QLabel* Label4;  // the channel table's header
  // The channel rows: LabelEtCh by 0-based row, the others by channel 1..16 (element 0 unused).
  std::array<QLabel*, kChannels> LabelEtCh{};
  std::array<QCheckBox*, kChannels + 1> CheckSave{};
  std::array<QLineEdit*, kChannels + 1> Track{};
  std::array<QLabel*, kChannels + 1> PCNG{};
  std::array<QLabel*, kChannels + 1> ChVol{};
  std::array<QLabel*, kChannels + 1> ChDyn{};
  QLabel* Label1;
  QLabel* labelTonalita;
  QLabel* Tempo;
  QLabel* LbLtempo2;
  QToolButton* CommandSaveFisic;
  QToolButton* CmdAllF10Midi;
  QToolButton* CmdAllF10Wav;
  QToolButton* CommandExport;
  QToolButton* CmdExportMidiMp3;
  QToolButton* CmdOptMidiMp3;
  MP3ExpControl* MP3ExpControl2;
  MP3ExpControl* MP3ExpControl1;
  QToolButton* CmdExportMP3;
  QToolButton* CmdOptMp3;
  QToolButton* CmdSaveVirtually;
  QToolButton* CmdClose;
  QToolButton* cmd_abort;
  QLabel* Image4;
  QLabel* Image5;

  // The window's state while it is loaded: the channel map (1..16, element 0 unused), the
  // play queue's exportable songs counted at opening, and the batch export's flags; while busy
  // the window does not close.
  std::array<uint8_t, kChannels + 1> ChannelMap{};
  int16_t F10MidiCount = 0;
  bool AbortFlag = false;
  bool Busy = false;

  void Form_Load();
  // The notice, the song's file, the lyric and chord boxes and the channel table from the
  // current song as it sounds now.
  void FillChannelTable();
  // The play queue's slots 0..2000 whose type, upper-cased and stored back, is MID, KAR or MGV
  // and whose file exists; the count is kept in F10MidiCount.
  int16_t CountF10MidiSongs();
  ExportSettings ReadExportSettings() const;
  // What the physical save's dialog proposes: the song's own file while overwriting is
  // allowed, else its title, made safe, in the program's EXPORTED SONGS folder.
  std::string ProposedFileName() const;
  // The output channel's box always holds 1..16, which the channel map takes.
  void Track_Change(int channel);
  void Track_GotFocus(int channel);
  void CheckOverWrite_Click();
  void CmdClose_Click();
  // Esc (key code 27) closes the window as Close does.
  void Form_KeyUp(int keyCode, int shift);
  void CmdSaveVirtually_Click();
  void CommandSaveFisic_Click();
  void SaveMidiPhysically();

  // Audio exports (SaveFormAudio.cpp)
  // Either ">" button unfolds the MP3 quality panel beside it.
  void CmdOptMp3_Click();
  void CmdOptMidiMp3_Click();
  // The current WAV song encoded into an MP3 file, the window open meanwhile.
  void CmdExportMP3_Click();
  // Ask, then render the current MIDI song to a WAV file, or on to an MP3 file.
  void CommandExport_Click();
  void CmdExportMidiMp3_Click();
  // The window closes and the song renders; the main window's export events finish it.
  void ExportMidiToAudio(bool mp3);
  // Refused without the synthesizer; otherwise asked, and on Yes exported.
  void AskMidiToAudio(bool mp3);

  // The play queue's batch export (SaveFormBatch.cpp)
  void CmdAllF10Midi_Click();
  void CmdAllF10Wav_Click();
  // Starts the run over the queue (mode 0 MIDI files, -1 WAV files). It goes on from the event
  // loop, a song at a time (the WAV run at each render's end), and ends with its summary and
  // the window's close; the window stays busy meanwhile.
  void ExportAllF10(int16_t mode);
  bool SaveF10SongMidi(const std::string& target);
  bool WriteF10RenderMidi(const std::string& path);
  // Stops the run after the song under way, whose render is stopped.
  void cmd_abort_Click();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void reject() override;

 private:
  // A batch run: what it was asked, where it stands and what it did so far.
  struct BatchRun {
    int16_t mode = 0;
    std::string folder;
    int32_t slot = -1;
    int16_t autostart = 0;
    // The boxes as the run began: a song without lyrics or chords clears its box, not the
    // run's choice.
    bool withLyrics = false;
    bool withChords = false;
    std::vector<std::string> songFiles;  // every queue song's own file, never written over
    std::vector<std::string> writtenFiles;
    int written = 0;
    int failed = 0;
    int skipped = 0;
    std::string rendering;  // the WAV target of the render under way
  };
  void BuildControls();
  QWidget* BuildChannelTable();
  void ShowFrameEnabled(bool enabled);
  // The batch's steps: the next exportable slot, a render's end, the run's end.
  void BatchNext();
  void BatchRendered();
  void BatchEnd();
  bool BatchExport(const SongCell& song);
  std::string BatchTarget(const SongCell& song) const;

  App& app_;
  bool closed_ = false;
  std::optional<BatchRun> run_;
};
