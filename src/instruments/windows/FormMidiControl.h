// The frame of the table of MIDI remote control: a header grid with its four column titles
// over an empty table of the same columns. Nothing fills or reads the table yet; its menu
// item is never shown. User-interface thread.
#pragma once

#include <QWidget>

class App;
class QTableWidget;

class FormMidiControl : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kColumns = 4;

  FormMidiControl(App& app, QWidget& owner);

  // The one window over `owner`, made on first use, loaded and shown modal.
  static FormMidiControl& Open(App& app, QWidget& owner);

  QTableWidget* MSflexCaption;
  QTableWidget* MSFlexMidiIn;

  void Form_Load();
};
