// The bank-select window: per channel whether the songs' bank selects are replaced, and by
// which MSB and LSB. OK writes Bank.lbk; export and import of .pbk files act on the live table
// at once. While it is open the main window's drawing is held and its key poll pauses.
// User-interface thread.
#pragma once

#include <QWidget>
#include <array>
#include <string>

class App;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class BankW : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kChannels = 16;

  // A fixed tool window over `owner`, without a taskbar entry.
  BankW(App& app, QWidget& owner);
  ~BankW() override;

  // The one window over `owner`, made on first use, loaded and shown modal; an open one is
  // only brought forward.
  static BankW& Open(App& app, QWidget& owner);
  // Closes and removes the window over `owner`, if there is one.
  static void Unload(QWidget& owner);

  // Index 1..16 by channel; element 0 unused.
  std::array<QLabel*, kChannels + 1> LabelEtCh{};
  std::array<QCheckBox*, kChannels + 1> CheckMSB{};
  std::array<QLineEdit*, kChannels + 1> TEXTMSB{};
  std::array<QCheckBox*, kChannels + 1> CheckLSB{};
  std::array<QLineEdit*, kChannels + 1> TEXTLSB{};
  QLabel* LabelB1;  // "Use bank" over the MSB boxes
  QLabel* LabelB2;  // "Use bank" over the LSB boxes
  QLabel* LabelMSB;
  QLabel* LabelLSB;
  QPushButton* vbkimport;
  QPushButton* vbkExport;
  QPushButton* CmdOk;
  QPushButton* CmdAnnulla;

  // The fields from the live table, and the live table from the fields.
  void LoadBankFields();
  void StoreBankFields();
  // The number a field's text begins with, capped at 127; what the field then shows.
  static QString NormalisedField(const QString& text);

 public slots:
  void Form_Load();
  void Form_Unload();
  void FieldChanged(QLineEdit* field);
  void FieldGotFocus(QLineEdit* field);
  void CmdOk_Click();
  void CmdAnnulla_Click();
  void vbkExport_Click();
  void vbkimport_Click();

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QLineEdit* Field(int channel, const char* name);

  App& app_;
  bool loaded_ = false;  // between Form_Load and Form_Unload
};
