// The start-up window. Its load handler runs the whole start-up: the hand-off to a running
// instance, the language, the settings, the tables, the pictures, and the main window, whose
// own load handler runs nested inside. User-interface thread.
#pragma once

#include <QWidget>
#include <string>

class App;
class QLabel;
class QProgressBar;

class FormLoading : public QWidget {
  Q_OBJECT

 public:
  explicit FormLoading(App& app);
  ~FormLoading() override;

  void Form_Load();

  // True when the command line went to the running instance: this process then ends.
  bool HandedOff() const { return handedOff_; }

  // The start-up progress (0..100) and the caption of the current step, each shown at once.
  void SetProgress(int value);
  void SetStepCaption(const std::string& caption);

  // The played-songs list of this run: the date and time texts with "/" and ":" made "_".
  static std::string SiaeLogFileName(const std::string& siaeFolder, const std::string& dateText,
                                     const std::string& timeText);

  // Controls
  QLabel* ImageLogo;
  QLabel* LabelRelease;
  QLabel* Label1;
  QLabel* info;
  QProgressBar* Loading;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void ReadLanguage();
  void ColourProgressBar();
  void BuildSiaeLogName();
  void SizeMainWindow(int windowMode);
  void ShowMainWindow();

  App& app_;
  bool handedOff_ = false;
};
