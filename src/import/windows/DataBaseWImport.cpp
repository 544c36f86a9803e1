// The database window's way into the import window for chosen files. User-interface thread.
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>

#include "app/App.h"
#include "dbwindow/DataBaseW.h"
#include "import/windows/DataBaseF.h"

void DataBaseW::BuildImportButton() {
  ADD = new QPushButton(QStringLiteral("Import"), FrameStatusDB);
  ADD->setObjectName(QStringLiteral("ADD"));
  // FrameStatusDB must already exist. If its layout is not a grid, the button is still made and
  // connected but gets no place in it.
  if (auto* grid = qobject_cast<QGridLayout*>(FrameStatusDB->layout())) grid->addWidget(ADD, 6, 0, Qt::AlignLeft | Qt::AlignTop);
  connect(ADD, &QPushButton::clicked, this, &DataBaseW::ADD_Click);
  CmdImportFrom47 = new QPushButton(QStringLiteral("Import old database"), FrameStatusDB);
  CmdImportFrom47->setObjectName(QStringLiteral("CmdImportFrom47"));
  CmdImportFrom47->setToolTip(QStringLiteral("Import database from previous version"));
  if (auto* grid = qobject_cast<QGridLayout*>(FrameStatusDB->layout()))
    grid->addWidget(CmdImportFrom47, 7, 0, Qt::AlignLeft | Qt::AlignTop);
  connect(CmdImportFrom47, &QPushButton::clicked, this, &DataBaseW::CmdImportFrom47_Click);
}

void DataBaseW::NormalImport() { ADD_Click(); }

void DataBaseW::ADD_Click() {
  // Checked first, so that a run going on keeps its mode.
  if (!OpenImportWindow()) return;
  app_.import().ImportRunMode = 0;
  // Shown again here because CmdImport_Click hides it when the selection comes from the explorer.
  app_.dataBaseF().ADD->show();
}

// Returns true once the import frame is shown. On false the callers go no further, which leaves
// the labels and the button of the running import untouched.
bool DataBaseW::OpenImportWindow() {
  DataBaseF& window = app_.dataBaseF();
  // A run going on keeps its window as it is.
  if (window.Running()) {
    window.raise();
    return false;
  }
  window.ShowImportFrame();
  return true;
}
