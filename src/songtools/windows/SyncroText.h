// The lyric sync window: the text of a recording prepared and split, the recording started,
// tapped, paused, moved and aborted, the preview of the current and the next line, the text
// opened and saved, and the timing imported from another song file. The recording and its
// saving are the sync engine's; this window is its text box and buttons. Shown modal; a saved
// recording hides it, closing unloads it. User-interface thread.
#pragma once

#include <QDialog>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "songtools/SyncWindowView.h"

class App;
class BrowseW;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QRadioButton;
class QTextEdit;
class QToolButton;

class SyncroText : public QDialog, public SyncWindowView {
  Q_OBJECT

 public:
  SyncroText(App& app, QWidget& owner);
  ~SyncroText() override;

  // Fills the menu window's seams: the load (a window when none is loaded), its modal show,
  // whether it is shown.
  static void WireMenuSeams(App& app, BrowseW& menus);
  // The loaded window, or null.
  static SyncroText* Loaded(App& app);

  QFrame* Frame1;
  QTextEdit* RTB;
  QToolButton* CmdApriFile;
  QToolButton* CommandSAVEfile;
  QToolButton* CmdtoUpper;
  QToolButton* CmdImportFromMidi;
  QLabel* LabelKmid;
  QLabel* Label1;
  QComboBox* ComboFontsize;
  QToolButton* CmdClose;
  QLabel* Label2;
  QLabel* LabelTCurrent;
  QLabel* LabelInline;  // over LabelTCurrent, transparent: what of the line is tapped
  QLabel* LabelKNext;
  QCheckBox* CheckAcc;
  QLabel* LabelSMethod;
  std::array<QRadioButton*, 3> OptionMode{};
  QToolButton* Calculate;
  QToolButton* CmdRegistra;
  QToolButton* CmdAbort;
  QToolButton* syRew;
  QToolButton* syFW;
  QToolButton* CmdPause;
  QLabel* Label3;
  QLabel* LabelInfo;

  // Handlers
  void Form_Load();
  void Form_Activate();
  void Form_Unload();
  // True when the window took the key (Qt key code).
  bool Form_KeyDown(int key);
  void Calculate_Click();
  void CmdRegistra_Click();
  void CmdAbort_Click();
  void CmdPause_Click();
  void syFW_Click();
  void syRew_Click();
  void CmdClose_Click();
  void CheckAcc_Click();
  void OptionMode_Click(int index);
  void ComboFontsize_Click();
  void CmdtoUpper_Click();
  void CmdApriFile_Click();
  void CommandSAVEfile_Click();
  void CmdImportFromMidi_Click();
  // The box's text normalised for a recording: single line feeds, no "%", chord lines cut to
  // 16 characters, long lines broken when the user wants, one plain font.
  void PrepareText();

  // The box's text, UTF-8, line feeds between its lines.
  std::string BoxText() const;
  void SetBoxText(const std::string& utf8);
  // The text the TXT save writes: each line ended by CR LF once.
  static std::string TxtFileText(const std::string& text);

  // What the sync engine asks of the window.
  void ClearText() override;
  void ApplyListedFontSize() override;
  void AppendText(const std::string& utf8, int32_t colour, bool bold) override;
  void PutCaret(int32_t position) override;
  void MarkSung(int32_t from, int32_t to) override;
  void HoldRedraw(bool hold) override;
  void ShowIdleButtons() override;
  void HideWindow() override;
  std::optional<std::string> AskSavePath(const std::string& filter, const std::string& proposed) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  void BuildControls();
  void SetCaptions();
  void ShowButtons(bool recording);
  void Jump(bool forward);
  // The box's line (wrapped lines counted) that holds the character at `position`.
  int VisualLineAt(int position) const;
  int ListedFontSize() const;
  std::string FontName() const;
  bool Recording() const;
  std::string Text(int n) const;

  App& app_;
  std::vector<std::string> lines_;
  QString inline_;
  int lastSelection_ = 0;
  int selection_ = 0;  // the sung part: characters 0 to it
  uint8_t method_ = 2;
  bool unloaded_ = false;
};
