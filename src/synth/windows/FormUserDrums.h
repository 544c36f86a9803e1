// The user drum-kit editor: the 96 user kits, each a name, a base kit with its bank and, for
// each of the 128 drum notes, the sound that plays it and its volume, tune, sends and filter.
// Edits live in the user sound bank in memory; Apply saves all kits, Discard reloads them.
// The Ctrl key and the test pad play the selected note with the kit as edited.
// User-interface thread.
#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>

class App;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

class FormUserDrums : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kRows = 128;
  static constexpr int kColumns = 8;

  // A fixed tool window over `owner`, without a taskbar entry.
  FormUserDrums(App& app, QWidget& owner);
  ~FormUserDrums() override;

  // The one window over `owner`, made on first use, loaded and shown modal.
  static FormUserDrums& Open(App& app, QWidget& owner);

  // Run once the window has closed, whichever way.
  std::function<void()> AfterClose;

  QComboBox* ComboUdrum;
  QLineEdit* TextName;
  QComboBox* ComboPatch;
  QLineEdit* E_MSB;
  QLineEdit* E_LSB;
  QTableWidget* MSflexCaption;
  QTableWidget* MSFlexGridSounds;
  QComboBox* KeyCombo;
  QLineEdit* TextFlex;
  QFrame* PictureTest;
  QPushButton* CommandApply;
  QPushButton* CommandResetKit;
  QPushButton* CommandResetNote;
  QPushButton* Discard;
  QPushButton* ButtonExport;
  QPushButton* ButtonImport;

  int CurrentKit() const;  // 1..96

  void ShowKitFields();
  void StoreKitFields();
  void SetupGrid();
  void FillNoteColumn();
  void FillKitGrid();
  void EditCell();
  void AuditionPatch();
  void ResetNote(uint8_t note);
  void ResetKit(uint8_t kit);
  void TestNoteOn();
  void TestNoteOff();
  void saveCustumKit();
  void ImportCustomKIT();
  // The in-cell editors' validation, then hidden; nothing when hidden already.
  void KeyCombo_Validate();
  void TextFlex_Validate();
  // The value a text gives in a column: a whole number within the column's range; an empty
  // text gives `cell`.
  static int CellValue(const QString& text, int column, int cell);
  // What a bank field shows for its text: the number it begins with, within 0..127.
  static QString NormalisedBank(const QString& text);

 public slots:
  void Form_Load();
  void Form_Unload();
  void ComboUdrum_Click();
  void ComboPatch_Click();
  void CommandApply_Click();
  void CommandResetKit_Click();
  void CommandResetNote_Click();
  void Discard_Click();
  void PictureTest_MouseDown(int y);
  void PictureTest_MouseUp();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool Form_KeyDown(int key, bool repeat);
  bool Form_KeyUp(int key, bool repeat);
  bool TextFlex_Key(int key);
  void HideEditors();
  void LeaveEditor(QWidget* editor);
  void FillKitList();
  void SendTestNote(uint8_t velocity);
  uint8_t& Field(int row, int column);

  App& app_;
  bool loaded_ = false;
  bool loading = false;
  uint8_t TestNote = 0;
  uint8_t testSound_ = 0;  // the note the last test note-on sounded, released as such
  bool CtrlHeld = false;
  bool scrollPending_ = false;  // row 35 goes to the top once the window shows
  int editRow_ = -1;  // the cell an in-cell editor was opened on
  int editColumn_ = -1;
};
