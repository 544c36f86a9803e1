// An installed program with its main window loaded, its audio players set up on the given
// outputs and the factory settings stored, whose options window is opened as Tools > Options
// opens it.
#pragma once

#include <QComboBox>
#include <QStringList>
#include <string>
#include <vector>

#include "support/AppFixture.h"

class Mainw;
class OpzioniW;
class QWidget;

class OptionsWindow : public AppFixture {
 protected:
  explicit OptionsWindow(std::vector<std::string> audioOutputs = {"Speakers", "Headphones"});
  // Null audio outputs replaced by what `change` gives.
  explicit OptionsWindow(LayerChange change);

  // The program started again with the texts of `code`, prepared as before.
  void StartInLanguage(const std::string& code);
  // Tools > Options.
  OpzioniW& Open();
  OpzioniW& O();
  Mainw& W();
  // A control of the options window by its name, "Frame(4)" for an element of an array.
  template <typename T>
  T* Find(const char* name) {
    return FindIn<T>(name);
  }
  static QStringList Entries(const QComboBox& list);

  // What a user's hand does to a control.
  static void DoubleClick(QWidget* control);
  // The focus moves from the control to another one of the window.
  static void Leave(QWidget* control);
  static void PressKey(QWidget* control, int key);

 private:
  void Prepare();
  QObject* FindObject(const char* name);
  template <typename T>
  T* FindIn(const char* name) {
    return qobject_cast<T*>(FindObject(name));
  }
};
