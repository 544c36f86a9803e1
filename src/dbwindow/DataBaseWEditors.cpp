// The database window's cell value editors. User-interface thread.
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include "dbwindow/DataBaseW.h"

void DataBaseW::BuildEditorFrames() {
  FrameEdit = new QFrame(this);
  FrameEdit->setObjectName(QStringLiteral("FrameEdit"));
  GeneralDesk = new QLabel(FrameEdit);
  GeneralSlider = new QSlider(Qt::Horizontal, FrameEdit);
  EditNumeric = new QLabel(FrameEdit);
  CmdOKEdit = new QPushButton(QStringLiteral("OK"), FrameEdit);
  FrameEdit->hide();
  FrameMute = new QFrame(this);
  FrameMute->setObjectName(QStringLiteral("FrameMute"));
  for (size_t i = 0; i < muteCh.size(); ++i) muteCh[i] = new QCheckBox(QString::number(i + 1), FrameMute);
  CmdOKMute = new QPushButton(QStringLiteral("OK"), FrameMute);
  FrameMute->hide();
}

namespace {
QString NotYet(const char* what) { return QString::fromLatin1(what) + QStringLiteral(" \u2013 not available yet"); }
}  // namespace

void DataBaseW::ShowListEditor() { ShowStatus(NotYet("Song list editor")); }
void DataBaseW::ShowYesNoEditor() { ShowStatus(NotYet("Karaoke editor")); }
void DataBaseW::ShowKeyEditor() { ShowStatus(NotYet("Key editor")); }
void DataBaseW::ShowSliderEditor(int32_t, int32_t, const QString&) { ShowStatus(NotYet("Slider editor")); }
void DataBaseW::CanaliMuti(bool) { ShowStatus(NotYet("Mute channels")); }
void DataBaseW::ChooseMediaFile() { ShowStatus(NotYet("Media file")); }
void DataBaseW::ChooseTextFile() { ShowStatus(NotYet("Text file")); }
void DataBaseW::ClearCell() { ShowStatus(NotYet("Clear cell")); }
void DataBaseW::SetMutedChannelsForSelection() { ShowStatus(NotYet("Mute channels of the selection")); }
