// The quick edit window: one song of the database corrected (title, interpreter, author, song
// list, karaoke flag, key) or deleted without the database window. A small tool window over
// the main window beside its song list, opened on the playing, the booked or the grid's song;
// it works on the working database through the main window's view. User-interface thread.
#pragma once

#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <string>

class App;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QWindow;

class QEdit : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kWidth = 546;
  static constexpr int kHeight = 120;
  static constexpr int kLists = 40;
  // List 10 is the temporary play queue: no song is moved into it.
  static constexpr int kReservedItem = 9;

  explicit QEdit(App& app);
  ~QEdit() override;

  // Opens the window on a song of the database: loads the window when it is not loaded, shows
  // it without blocking the main window and activates it with that song. An ID of 0 or less (a
  // song opened from a file) opens nothing.
  static void Open(App& app, int32_t songId);

  // Load, activation, close
  // Once per load, while hidden: the two lists, the delete frame's texts, the place beside the
  // song list.
  void Form_Load();
  // Each activation: the key poll leaves the keyboard alone, and the song of QuickEditSongID
  // is read again (what was typed and not stored is replaced).
  void Form_Activate();
  // Every box, list, label and the picture emptied, then the song's row read into them: a song
  // without a row, or a field without a value, leaves them empty.
  void LoadSong(int32_t songId);
  void Form_Unload();
  // Closes without storing; the window goes once the event loop runs.
  void CloseWindow();

  // Handlers
  // Stores the six fields in one transaction, reads the shown list again and closes; list 10
  // or a failed write keeps the window open, with a message.
  void CmdOk_Click();
  void CMDspostaEsc_Click();
  void Command2_Click();  // asks in the delete frame
  // Deletes the song's row and its locators in one transaction, reads the shown list again and
  // closes; a failure deletes nothing and keeps the window open, with a message.
  void BtYes_Click();
  void BtNo_Click();
  // The file in the desktop's file manager, then the main window minimised.
  void CmdShell_Click();
  void Imagekar_DblClick();  // karaoke yes becomes no, and no yes
  void KeyCombo_Change();    // the key keeps its first four characters
  // Window-level keys (Windows key codes), seen before the focused control: Esc closes without
  // storing, Enter stores.
  void Form_KeyDown(int16_t keyCode, int16_t shift);

  // Controls
  QLineEdit* TextTitle;
  QLineEdit* TextInterpreter;
  QLineEdit* TextAuthor;
  QComboBox* KeyCombo;       // typed or chosen; item i is the key list's entry i
  QComboBox* ComboSongList;  // item i is song list i + 1
  QLabel* Imagekar;          // the karaoke or the no-karaoke picture
  QLabel* LabelID;
  QLabel* LabelFile;
  QPushButton* CmdOk;
  QPushButton* CMDspostaEsc;
  QPushButton* Command2;
  QPushButton* CmdShell;
  // Delete confirmation over the lower part of the window, hidden at first.
  QFrame* FrameDel;
  QLabel* LabelMsg;
  QPushButton* BtYes;
  QPushButton* BtNo;

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  enum class KarPicture { None, Karaoke, NoKaraoke };

  void BuildControls();
  void BuildDeleteFrame();
  void FillLists();
  void PlaceBesideSongList();
  void ClearSong();
  void ShowKaraoke(KarPicture picture);
  // The karaoke flag is which of the two pictures Imagekar shows.
  bool KaraokeShown() const { return picture_ == KarPicture::Karaoke; }
  bool StoreSong();
  bool DeleteSong();
  // The shown song list read again, so the grid shows what changed; with `keepCell` the
  // grid's current cell is put back.
  void ReopenMainList(bool keepCell);
  void FocusWindowChanged(QWindow* now);

  App& app_;
  int32_t shownId_ = 0;
  KarPicture picture_ = KarPicture::None;
  bool unloaded_ = false;
  QPointer<QWindow> lastFocus_;
};
