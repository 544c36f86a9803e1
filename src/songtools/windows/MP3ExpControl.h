// The MP3 quality panel of the song export window: the nine qualities in a list and an OK
// button that takes the chosen one and folds the panel away. User-interface thread.
#pragma once

#include <QFrame>

class App;
class QComboBox;
class QGroupBox;
class QToolButton;

class MP3ExpControl : public QFrame {
  Q_OBJECT

 public:
  // Width of the shown panel: 4215 twips.
  static constexpr int kShownWidth = 281;

  MP3ExpControl(App& app, QWidget* parent);

  QGroupBox* FrameConverter;
  QComboBox* ComboQuality;
  QToolButton* CmdClose;

  // The list filled anew, the current quality chosen in it.
  void UserControl_Initialize();
  // The chosen entry becomes the MP3 quality; the panel folds to width 0.
  void CmdClose_Click();
  // Unfolded by either ">" button of the window.
  void ShowPanel();

 private:
  App& app_;
};
