// The voice list editor: the extra voices of one family at a time in a grid, edited in place,
// erased, inserted, copied and pasted, the whole table emptied, the current voice heard on
// channel 1, a voice list imported or exported. It works on the live table; OK writes
// ExtraSND.lexv and Cancel reads it back. User-interface thread.
#pragma once

#include <QWidget>
#include <array>
#include <cstdint>

#include "synth/SoundNameTables.h"

class App;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

class ExtraSoundW : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kFamilies = SoundNameTables::kFamilies;
  static constexpr int kRows = 127;  // voice slots 1..127; slot 128 is kept but not shown

  // A fixed tool window over `owner`, without a taskbar entry.
  ExtraSoundW(App& app, QWidget& owner);
  ~ExtraSoundW() override;

  // The one window over `owner`, made on first use, loaded and shown modal.
  static ExtraSoundW& Open(App& app, QWidget& owner);

  std::array<QPushButton*, kFamilies> Family{};
  QLabel* LabelSelect;  // "Sound family select"
  QLabel* LabelFamily;
  QTableWidget* MSFlexGridSounds;
  QLineEdit* TextFlex;
  QPushButton* CmdErase;
  QPushButton* CmdInsert;
  QPushButton* CommandSvuota;
  QPushButton* CmdCopy;
  QPushButton* CmdPaste;
  QPushButton* CmdSelMode;
  QLabel* PictureTest;
  QLabel* LabelTest;
  QLabel* LabelCtrl;
  QPushButton* vbkimport;
  QPushButton* vbkExport;
  QPushButton* CmdOk;
  QPushButton* CmdAnnulla;

  int ShownFamily = 1;
  ExtraVoiceRecord CopyBuffer{};
  uint8_t PreviewNote = 0;
  bool CtrlHeld = false;

  void ShowFamily(int family);
  void OpenCellEditor();
  void SendPreviewSound(int channel);
  // True while a click selects whole rows and edits nothing.
  bool RowSelection() const { return rowSelection_; }

 public slots:
  void Form_Load();
  void Form_Unload();
  void MSFlexGridSounds_Click();
  void TextFlex_Validate();
  void CmdErase_Click();
  void CmdInsert_Click();
  void CmdCopy_Click();
  void CmdPaste_Click();
  void CommandSvuota_Click();
  void CmdSelMode_Click();
  void Form_KeyDown(int key, bool autoRepeat);
  void Form_KeyUp();
  void PictureTest_MouseDown(int x, int y);
  void PictureTest_MouseUp();
  void vbkimport_Click();
  void vbkExport_Click();
  void CmdOk_Click();
  void CmdAnnulla_Click();

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildButtons();
  ExtraVoiceRecord& Slot(int slot);
  int CurrentSlot() const;
  void CloseCellEditor();
  void MoveCellEditor(int step);
  bool TextFlexKey(int key);
  void Send(uint8_t status, uint8_t data1, uint8_t data2);

  App& app_;
  bool loaded_ = false;
  bool rowSelection_ = false;
  bool closingEditor_ = false;
  int editRow_ = -1;
  int editColumn_ = -1;
};
