// The menu window's mixing editor item. User-interface thread.
#include "app/App.h"
#include "audio/FormMixing.h"
#include "mainwindow/BrowseW.h"
#include "mainwindow/Mainw.h"

// One editor for the run, kept by the main window it stands over; closing it only hides it.
void BrowseW::WireMixingEditorCommand() {
  commands_[QStringLiteral("MixingEditor")] = [this](int) {
    if (!app_.MainwLoaded()) return;
    Mainw& owner = app_.mainw();
    auto* editor = owner.findChild<FormMixing*>(QString(), Qt::FindDirectChildrenOnly);
    if (!editor) editor = new FormMixing(app_, &owner);
    editor->Open();
  };
}
