// The instrument picker: 28 family buttons (the 16 General MIDI families and 12 banks of user
// sounds, or on the drum channel the kits and 12 banks of user kits); a click pops the main
// window's sound menu with the family's eight sounds and its extra voices. It lies hidden on
// the main window until a program label shows it. User-interface thread.
#pragma once

#include <QWidget>
#include <array>
#include <cstdint>

class App;
class QFrame;
class QLabel;
class QPushButton;
class vbkFlat;

class EasyInstrument : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kButtons = 28;

  EasyInstrument(App& app, QWidget* mainWindow);

  // Mode 1 for channel 10, else 0: the captions of that mode and the selected channel's number.
  void INIT(uint8_t mode);
  // The 28 captions of mode 0 or 1; any other mode changes nothing.
  void FillFamilyCaptions(uint8_t mode);
  // The family's sounds and extra voices in the sound menu, popped beside the button; the
  // channel's program then counts as chosen, whatever the menu chose, and the picker hides.
  void Family_Click(int index);
  // Hides the picker.
  void Exit_OnClick();
  // Shared with the channel strip's family buttons: the caption of button `index` in mode 0
  // or 1, and the sound menu filled with family `index`'s sounds and extra voices for the
  // selected channel (SoundMenuBase set).
  static QString FamilyCaption(uint8_t mode, int index);
  static void FillSoundMenu(App& app, int index);

  std::array<QPushButton*, kButtons> Family{};
  vbkFlat* Exit;
  QLabel* Label1;  // "CH."
  QLabel* LabelCH;  // the selected channel
  QLabel* Label2;  // "USER", over the user banks
  QFrame* Line1;
  QFrame* Line2;
  QFrame* Shape1;

 private:
  void HideAndGiveFocusBack();

  App& app_;
};
