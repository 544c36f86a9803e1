// Sequencer members that the main window's start-up calls, in the least form it needs until
// their own topic files arrive. User-interface thread.
#include <QComboBox>

#include "app/App.h"
#include "app/Utility.h"
#include "mainwindow/Mainw.h"
#include "sequencer/MidiEngine.h"

namespace {
// The language texts of cover presets 0 to 10.
constexpr int kCoverTexts[] = {182, 183, 184, 185, 186, 187, 188, 348, 349, 400, 401};
}  // namespace

void MidiEngine::FillCoverCombo() {
  QComboBox& covers = *app_.mainw().ComboCover;
  Utility::ComboClear(covers);
  for (int text : kCoverTexts) Utility::ComboAddItemWithData(covers, app_.LangText(text), 0);
}
