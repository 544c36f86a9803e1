// The master transpose strip: a key offset of -6 to +5 semitones that every song's settings
// take at their next load (the settings loaders add it, the save takes it out again). The
// strip only edits the offset, which lives for the run. User-interface thread.
#pragma once

#include <QGroupBox>

class App;
class QLabel;
class QPushButton;
class QToolButton;

class ExtendedIntf : public QGroupBox {
  Q_OBJECT

 public:
  ExtendedIntf(App& app, QWidget* parent);

  void ButtonToneM_Click();
  void ButtonToneP_Click();
  void CmdClose_Click();
  void UserControl_Show();

  QLabel* LabelKey1;
  QToolButton* ButtonToneM;
  QLabel* labelTonalita;
  QToolButton* ButtonToneP;
  QPushButton* CmdClose;

 protected:
  bool event(QEvent* event) override;

 private:
  void Step(int semitones);
  void FocusBack();

  App& app_;
};
