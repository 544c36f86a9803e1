// The song export window's controls, their pictures and their places, its opening and its
// closing. User-interface thread.
#include "songtools/windows/SaveForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "app/App.h"
#include "platform/Dialogs.h"
#include "playlist/SongCell.h"
#include "songtools/SongExportState.h"
#include "songtools/windows/MP3ExpControl.h"

namespace {

// Builds the export window in code, opens it modal over its owner and controls how it goes away.
// Open constructs the window, loads it and shows it without waiting, so callers get a reference to
// a window that deletes itself when closed. The Close button, Esc and the dialog's own reject all
// end in close(), and closeEvent decides there: it refuses while Busy is set and runs the closing
// steps once. An event filter on the whole application brings in Esc releases and focus changes
// from the child controls.
constexpr int kTextClose = 103;
constexpr int kTextAbort = 280;
constexpr int kEscape = 27;
// The pictures below are drawn with coordinates laid out for a 32-pixel square; another size here
// would crop them or leave a margin, not scale them.
constexpr int kIconSize = 32;

// Gives object names in the form of an array element: "CheckSave" and 3 make "CheckSave(3)".
QString Indexed(const char* name, int index) { return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(index); }

// A picture button's picture: a sheet with a folded corner, the export's colour and its
// short name.
QIcon SheetIcon(const QString& mark, const QColor& colour) {
  QPixmap picture(kIconSize, kIconSize);
  // A new pixmap's contents are undefined until filled; the transparent fill also lets the button
  // show around the sheet.
  picture.fill(Qt::transparent);
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath sheet;
  sheet.moveTo(5, 2);
  sheet.lineTo(21, 2);
  sheet.lineTo(28, 9);
  sheet.lineTo(28, 30);
  sheet.lineTo(5, 30);
  sheet.closeSubpath();
  p.setPen(QPen(QColor(60, 60, 60), 1.2));
  p.setBrush(QColor(245, 245, 240));
  p.drawPath(sheet);
  // These two lines close the triangle that the sheet's cut corner, from (21, 2) to (28, 9),
  // leaves open, which makes it look folded.
  p.drawLine(QPointF(21, 2), QPointF(21, 9));
  p.drawLine(QPointF(21, 9), QPointF(28, 9));
  p.setPen(Qt::NoPen);
  p.setBrush(colour);
  p.drawRect(QRectF(5, 17, 23, 11));
  QFont font = QApplication::font();
  // A size in pixels keeps the mark inside the 11-pixel band whatever the screen's resolution; a
  // point size would grow with it.
  font.setPixelSize(8);
  font.setBold(true);
  p.setFont(font);
  p.setPen(Qt::white);
  p.drawText(QRectF(5, 17, 23, 11), Qt::AlignCenter, mark);
  return QIcon(picture);
}

// The picture of the virtual save: a database drum.
QIcon DatabaseIcon() {
  QPixmap picture(kIconSize, kIconSize);
  picture.fill(Qt::transparent);
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(40, 60, 90), 1.2));
  p.setBrush(QColor(120, 160, 210));
  p.drawRect(QRectF(6, 8, 20, 17));
  p.drawEllipse(QRectF(6, 20, 20, 8));
  p.setPen(Qt::NoPen);
  // Painted without a pen, this covers the upper half of the bottom ellipse's outline, y 20 to 24,
  // so that the curve's front edge remains. The sides are inset by 0.6, half the 1.2 pen, to spare
  // the body's side lines at x 6 and 26.
  p.drawRect(QRectF(6.6, 8, 18.8, 16));
  p.setPen(QPen(QColor(40, 60, 90), 1.2));
  p.setBrush(QColor(170, 200, 235));
  // The lid comes last, so that it covers the body's straight top edge at y 8.
  p.drawEllipse(QRectF(6, 4, 20, 8));
  return QIcon(picture);
}

// The two decorations: a note over a wave.
QPixmap Decoration(const QColor& colour) {
  QPixmap picture(kIconSize, kIconSize);
  picture.fill(Qt::transparent);
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(colour, 2));
  p.setBrush(colour);
  p.drawEllipse(QRectF(7, 19, 8, 6));
  p.drawLine(QPointF(14.5, 22), QPointF(14.5, 5));
  p.drawLine(QPointF(14.5, 5), QPointF(24, 9));
  // A painter fills open paths too, as if their ends were joined; with the note's brush still set
  // the wave would become a solid shape.
  p.setBrush(Qt::NoBrush);
  QPainterPath wave;
  wave.moveTo(2, 29);
  wave.cubicTo(9, 25, 16, 33, 30, 28);
  p.drawPath(wave);
  return picture;
}

QToolButton* PictureButton(QWidget* parent, const char* name, const QString& tip, const QIcon& picture) {
  auto* b = new QToolButton(parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setAutoRaise(true);
  b->setToolTip(tip);
  b->setIcon(picture);
  b->setIconSize(QSize(kIconSize, kIconSize));
  return b;
}

QToolButton* CaptionButton(QWidget* parent, const char* name, const QString& caption, const QString& tip = {}) {
  auto* b = new QToolButton(parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setAutoRaise(true);
  b->setText(caption);
  b->setToolTip(tip);
  b->setToolButtonStyle(Qt::ToolButtonTextOnly);
  return b;
}

// A box beside its caption, as the design has them: the caption is a label of its own.
QHBoxLayout* BoxWithCaption(QCheckBox* box, QLabel* caption) {
  auto* row = new QHBoxLayout;
  row->setSpacing(4);
  row->addWidget(box);
  row->addWidget(caption);
  row->addStretch();
  return row;
}

}  // namespace

// Closing deletes the window, so nobody may keep a pointer or reference to it past that point. The
// controls must exist before the event filter goes in, because the filter compares event receivers
// with the Track boxes.
SaveForm::SaveForm(App& app, QWidget& owner)
    : QDialog(&owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      app_(app) {
  setObjectName(QStringLiteral("SaveForm"));
  setWindowTitle(QStringLiteral("Save song"));
  setAttribute(Qt::WA_DeleteOnClose);
  BuildControls();
  // The window sees Esc before the control that has the focus does.
  qApp->installEventFilter(this);
}

// Its owner may be going: nothing of the program is touched here.
SaveForm::~SaveForm() { qApp->removeEventFilter(this); }

// Lays out three bands from top to bottom: the title and file lines, the MIDI frame with the
// channel table on its left and the song's values and buttons on its right, and the bottom row.
// Many captions set here are placeholders. The buttons are connected at the end, when all of them
// exist.
void SaveForm::BuildControls() {
  const auto label = [this](const char* name, const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
  };
  const auto check = [](const char* name, QWidget* parent) {
    auto* c = new QCheckBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    return c;
  };
  auto* all = new QVBoxLayout(this);

  auto* head = new QHBoxLayout;
  Image4 = label("Image4", QString(), this);
  Image4->setPixmap(Decoration(QColor(40, 90, 160)));
  Label5 = label("Label5", QStringLiteral("Save Midi song"), this);
  QFont titleFont = Label5->font();
  titleFont.setBold(true);
  titleFont.setPointSizeF(titleFont.pointSizeF() * 1.3);
  Label5->setFont(titleFont);
  Image5 = label("Image5", QString(), this);
  Image5->setPixmap(Decoration(QColor(160, 60, 40)));
  head->addWidget(Image4);
  head->addWidget(Label5, 1);
  head->addWidget(Image5);
  all->addLayout(head);

  LabelFile = label("LabelFile", QStringLiteral("LabelFile"), this);
  LabelFile->setTextInteractionFlags(Qt::TextSelectableByMouse);
  LabelFile->setWordWrap(true);
  all->addWidget(LabelFile);
  LabelSaveFis = label("LabelSaveFis", QStringLiteral("Info"), this);
  LabelSaveFis->setWordWrap(true);
  LabelSaveFis->setFrameShape(QFrame::StyledPanel);
  LabelSaveFis->setMargin(4);
  all->addWidget(LabelSaveFis);
  CheckOverWrite = new QCheckBox(QStringLiteral("CheckOverWrite"), this);
  CheckOverWrite->setObjectName(QStringLiteral("CheckOverWrite"));
  all->addWidget(CheckOverWrite);

  MidiFrame = new QGroupBox(QStringLiteral("Midi settings"), this);
  MidiFrame->setObjectName(QStringLiteral("MidiFrame"));
  auto* frame = new QHBoxLayout(MidiFrame);
  auto* left = new QVBoxLayout;
  auto* choices = new QGridLayout;
  LabelAddSeconds = label("LabelAddSeconds", QStringLiteral("Aggiungi secondi alla fine"), MidiFrame);
  ComboSeconds = new QComboBox(MidiFrame);
  ComboSeconds->setObjectName(QStringLiteral("ComboSeconds"));
  auto* seconds = new QHBoxLayout;
  seconds->addWidget(LabelAddSeconds);
  seconds->addWidget(ComboSeconds);
  seconds->addStretch();
  choices->addLayout(seconds, 0, 0);
  CheckSaveFirst = check("CheckSaveFirst", MidiFrame);
  LabelSaveFirst = label("LabelSaveFirst", QStringLiteral("Salva da prima nota"), MidiFrame);
  choices->addLayout(BoxWithCaption(CheckSaveFirst, LabelSaveFirst), 0, 1);
  CheckKar = check("CheckKar", MidiFrame);
  CheckKar->setChecked(true);
  Label2 = label("Label2", QStringLiteral("Karaoke"), MidiFrame);
  choices->addLayout(BoxWithCaption(CheckKar, Label2), 1, 0);
  CheckChord = check("CheckChord", MidiFrame);
  CheckChord->setChecked(true);
  Label3 = label("Label3", QStringLiteral("Chord"), MidiFrame);
  choices->addLayout(BoxWithCaption(CheckChord, Label3), 1, 1);
  left->addLayout(choices);
  left->addWidget(BuildChannelTable());
  frame->addLayout(left, 1);

  auto* side = new QVBoxLayout;
  auto* song = new QGridLayout;
  Label1 = label("Label1", QStringLiteral("Tone"), MidiFrame);
  labelTonalita = label("labelTonalita", QStringLiteral("0"), MidiFrame);
  Tempo = label("Tempo", QStringLiteral("Tempo"), MidiFrame);
  LbLtempo2 = label("LbLtempo2", QStringLiteral("-"), MidiFrame);
  for (QLabel* value : {labelTonalita, LbLtempo2}) {
    QFont bold = value->font();
    bold.setBold(true);
    value->setFont(bold);
  }
  song->addWidget(Label1, 0, 0);
  song->addWidget(labelTonalita, 0, 1);
  song->addWidget(Tempo, 1, 0);
  song->addWidget(LbLtempo2, 1, 1);
  side->addLayout(song);
  // The colour of the band tells the kind of output, so the queue's WAV button shares its colour
  // with the single WAV export and not with the queue's MIDI button.
  const QColor midi(30, 110, 60), wave(40, 80, 170), mp3(170, 70, 30), queue(110, 50, 140);
  CommandSaveFisic = PictureButton(MidiFrame, "CommandSaveFisic", QStringLiteral("Save single midifile fisically"),
                                   SheetIcon(QStringLiteral("MID"), midi));
  CmdAllF10Midi = PictureButton(MidiFrame, "CmdAllF10Midi", QStringLiteral("Save ALL F10 songs in midifile format"),
                                SheetIcon(QStringLiteral("F10"), queue));
  CmdAllF10Wav = PictureButton(MidiFrame, "CmdAllF10Wav", QStringLiteral("Convert ALL F10 songs, from Midi to Wave"),
                               SheetIcon(QStringLiteral("F10W"), wave));
  CommandExport = PictureButton(MidiFrame, "CommandExport", QStringLiteral("Convert to from Midi to Wave"),
                                SheetIcon(QStringLiteral("WAV"), wave));
  CmdExportMidiMp3 =
      PictureButton(MidiFrame, "CmdExportMidiMp3", QStringLiteral("Mp3 Export"), SheetIcon(QStringLiteral("MP3"), mp3));
  CmdOptMidiMp3 = CaptionButton(MidiFrame, "CmdOptMidiMp3", QStringLiteral(">"), QStringLiteral("Mp3 converter settings"));
  // This panel and MP3ExpControl1 edit the same stored quality. Each refills its list when it is
  // shown, so a choice made in one appears in the other at its next opening.
  MP3ExpControl2 = new MP3ExpControl(app_, MidiFrame);
  MP3ExpControl2->setObjectName(QStringLiteral("MP3ExpControl2"));
  auto* buttons = new QGridLayout;
  buttons->addWidget(CommandSaveFisic, 0, 0);
  buttons->addWidget(CmdAllF10Midi, 0, 1);
  buttons->addWidget(CmdAllF10Wav, 1, 1);
  buttons->addWidget(CommandExport, 1, 0);
  auto* mp3Row = new QHBoxLayout;
  mp3Row->setSpacing(0);
  mp3Row->addWidget(CmdExportMidiMp3);
  mp3Row->addWidget(CmdOptMidiMp3);
  buttons->addLayout(mp3Row, 2, 0, 1, 2, Qt::AlignLeft);
  // The panel spans into a stretching column, so the buttons keep their places when it unfolds.
  buttons->addWidget(MP3ExpControl2, 3, 0, 1, 3, Qt::AlignLeft);
  // Column 2 holds no button. It takes up the spare width, so columns 0 and 1 stay as wide as
  // their buttons.
  buttons->setColumnStretch(2, 1);
  side->addLayout(buttons);
  side->addStretch();
  frame->addLayout(side);
  all->addWidget(MidiFrame, 1);

  auto* bottom = new QHBoxLayout;
  // The parent is the window and not MidiFrame, so disabling the frame does not disable this
  // button or its settings button.
  CmdExportMP3 =
      PictureButton(this, "CmdExportMP3", QStringLiteral("Mp3 Export"), SheetIcon(QStringLiteral("MP3"), mp3));
  CmdOptMp3 = CaptionButton(this, "CmdOptMp3", QStringLiteral(">"), QStringLiteral("Mp3 converter settings"));
  MP3ExpControl1 = new MP3ExpControl(app_, this);
  MP3ExpControl1->setObjectName(QStringLiteral("MP3ExpControl1"));
  // A child hidden explicitly stays hidden when its window is shown; both buttons need a show() of
  // their own to appear.
  CmdExportMP3->hide();
  CmdOptMp3->hide();
  CmdSaveVirtually = PictureButton(this, "CmdSaveVirtually", QStringLiteral("Save Virtually"), DatabaseIcon());
  // Starts disabled, so no click reaches CmdSaveVirtually_Click until the button is enabled.
  CmdSaveVirtually->setEnabled(false);
  cmd_abort = CaptionButton(this, "cmd_abort", QString::fromStdString(app_.LangText(kTextAbort)), QStringLiteral("ABORT"));
  CmdClose = CaptionButton(this, "CmdClose", QString::fromStdString(app_.LangText(kTextClose)));
  bottom->addWidget(CmdExportMP3);
  bottom->addWidget(CmdOptMp3);
  bottom->addWidget(MP3ExpControl1);
  bottom->addWidget(CmdSaveVirtually);
  bottom->addStretch();
  bottom->addWidget(cmd_abort);
  bottom->addWidget(CmdClose);
  all->addLayout(bottom);

  // The clicked signal comes from the user's action and not from setChecked, so code can set this
  // box without running its handler.
  connect(CheckOverWrite, &QCheckBox::clicked, this, &SaveForm::CheckOverWrite_Click);
  connect(CmdClose, &QToolButton::clicked, this, &SaveForm::CmdClose_Click);
  connect(CmdSaveVirtually, &QToolButton::clicked, this, &SaveForm::CmdSaveVirtually_Click);
  connect(CommandSaveFisic, &QToolButton::clicked, this, &SaveForm::CommandSaveFisic_Click);
  connect(CmdAllF10Midi, &QToolButton::clicked, this, &SaveForm::CmdAllF10Midi_Click);
  connect(CmdAllF10Wav, &QToolButton::clicked, this, &SaveForm::CmdAllF10Wav_Click);
  connect(CommandExport, &QToolButton::clicked, this, &SaveForm::CommandExport_Click);
  connect(CmdExportMidiMp3, &QToolButton::clicked, this, &SaveForm::CmdExportMidiMp3_Click);
  connect(CmdOptMidiMp3, &QToolButton::clicked, this, &SaveForm::CmdOptMidiMp3_Click);
  connect(CmdExportMP3, &QToolButton::clicked, this, &SaveForm::CmdExportMP3_Click);
  connect(CmdOptMp3, &QToolButton::clicked, this, &SaveForm::CmdOptMp3_Click);
  connect(cmd_abort, &QToolButton::clicked, this, &SaveForm::cmd_abort_Click);
}

// The header is one label, as the design's: its words are spaced out to stand over the
// columns, whose widths are fixed for it.
QWidget* SaveForm::BuildChannelTable() {
  auto* table = new QWidget(MidiFrame);
  table->setObjectName(QStringLiteral("ChannelTable"));
  auto* grid = new QGridLayout(table);
  constexpr int kGap = 6;
  grid->setContentsMargins(0, 4, 0, 0);
  grid->setHorizontalSpacing(kGap);
  grid->setVerticalSpacing(1);
  // The header and the column widths must be measured with the same font. If the table ever gets a
  // font of its own, these metrics have to come from that one.
  const QFontMetrics fm = fontMetrics();
  const QString heads[] = {QStringLiteral("OutPut"), QStringLiteral("Instrument"), QStringLiteral("Vol (%)"),
                           QStringLiteral("Dyn")};
  // Output box, instrument (room for a 24-character name), volume and dynamics.
  const int widths[] = {std::max(fm.horizontalAdvance(QStringLiteral("0000")), fm.horizontalAdvance(heads[0]) + kGap),
                        fm.horizontalAdvance(QStringLiteral("Electric Grand Piano 12")),
                        fm.horizontalAdvance(heads[2]) + kGap, fm.horizontalAdvance(QStringLiteral("-128"))};
  QString header = heads[0];
  int column = 0;
  // Each turn moves column to the next head's left edge and pads the header with spaces up to it.
  // With widths of 40, 150 and 50 and the gap of 6, the heads start at 46, 202 and 258, give or
  // take one space's width. The fourth width places no head and serves as a column minimum below.
  for (int k = 1; k < 4; ++k) {
    column += widths[k - 1] + kGap;
    while (fm.horizontalAdvance(header) < column) header += QLatin1Char(' ');
    header += heads[k];
  }
  Label4 = new QLabel(header, table);
  Label4->setObjectName(QStringLiteral("Label4"));
  // The header spans grid columns 2 to 5; the channel number and the tick box in columns 0 and 1
  // have no head.
  grid->addWidget(Label4, 0, 2, 1, 4);
  // The channel number doubles as the grid row, since row 0 holds the header. LabelEtCh alone
  // counts from 0: channel 10 has LabelEtCh(9) beside CheckSave(10).
  for (int ch = 1; ch <= kChannels; ++ch) {
    const size_t i = size_t(ch);
    auto* number = new QLabel(QString::number(ch), table);
    number->setObjectName(Indexed("LabelEtCh", ch - 1));
    number->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    LabelEtCh[i - 1] = number;
    CheckSave[i] = new QCheckBox(table);
    CheckSave[i]->setObjectName(Indexed("CheckSave", ch));
    Track[i] = new QLineEdit(QStringLiteral("Text1"), table);
    Track[i]->setObjectName(Indexed("Track", ch));
    Track[i]->setFixedWidth(fm.horizontalAdvance(QStringLiteral("0000")));
    PCNG[i] = new QLabel(table);
    PCNG[i]->setObjectName(Indexed("PCNG", ch));
    ChVol[i] = new QLabel(table);
    ChVol[i]->setObjectName(Indexed("ChVol", ch));
    ChDyn[i] = new QLabel(table);
    ChDyn[i]->setObjectName(Indexed("ChDyn", ch));
    grid->addWidget(number, ch, 0);
    grid->addWidget(CheckSave[i], ch, 1);
    grid->addWidget(Track[i], ch, 2, Qt::AlignLeft);
    grid->addWidget(PCNG[i], ch, 3);
    grid->addWidget(ChVol[i], ch, 4);
    grid->addWidget(ChDyn[i], ch, 5);
    // Unlike a user-only signal, textChanged also fires when code sets the text, so filling the
    // box runs Track_Change. Connecting after the placeholder "Text1" is in place keeps that text
    // from reaching it. The channel is captured by value, as the loop variable is gone when the
    // signal comes.
    connect(Track[i], &QLineEdit::textChanged, this, [this, ch] { Track_Change(ch); });
  }
  // The same widths that spaced the header apply to its four grid columns, which is what keeps
  // heads and values aligned.
  for (int k = 0; k < 4; ++k) grid->setColumnMinimumWidth(2 + k, widths[k]);
  // The empty column 6 swallows extra width; otherwise the columns would spread and drift away
  // from the header's words.
  grid->setColumnStretch(6, 1);
  return table;
}

// A closed window can remain a child of the owner until its deferred deletion, hence the
// visibility test: such a window must not be handed out again. The search covers direct children,
// so a window opened over another owner is not found.
SaveForm& SaveForm::Open(App& app, QWidget& owner) {
  if (auto* open = owner.findChild<SaveForm*>(QString(), Qt::FindDirectChildrenOnly); open && open->isVisible()) {
    open->raise();
    open->activateWindow();
    return *open;
  }
  auto* window = new SaveForm(app, owner);
  // Modality takes effect when a window is shown, so it has to be set before show(). That call
  // returns at once and runs no event loop of its own.
  window->setWindowModality(Qt::ApplicationModal);
  window->Form_Load();
  window->show();
  return *window;
}

// The flag is forced before Open, so the window already loads with overwriting on. With Overwrite
// false at the call, false goes into SavedOverwrite, the window works with true, and closing
// brings false back.
SaveForm& SaveForm::OpenOverwriting(App& app, QWidget& owner) {
  SongExportState& state = app.songExport();
  state.SavedOverwrite = state.Overwrite;
  state.Overwrite = true;
  SaveForm& window = Open(app, owner);
  // Setting this after Open is in time, because Open does not wait for the window to close. The
  // state is captured by reference and must outlive the window.
  window.AfterClose = [&state] { state.Overwrite = state.SavedOverwrite; };
  return window;
}

// ---- Closing and keys ----

void SaveForm::CmdClose_Click() { close(); }

// The shift argument is unnamed and unused, so Esc closes with or without modifier keys.
void SaveForm::Form_KeyUp(int keyCode, int) {
  if (keyCode == kEscape) CmdClose_Click();
}

// A batch export under way keeps the window, whichever way its closing is asked for.
void SaveForm::closeEvent(QCloseEvent* event) {
  // An ignored close event leaves the window open and also holds off the deletion that closing
  // would bring.
  if (Busy) {
    event->ignore();
    return;
  }
  event->accept();
  // A second close event may arrive before the object is deleted. The flag is set ahead of the
  // steps below, so even an AfterClose that calls close() again cannot repeat them.
  if (closed_) return;
  closed_ = true;
  app_.playlist().OptionsDialogOpen = 0;
  if (AfterClose) AfterClose();
}

// Sends the dialog's cancel path through close() too; otherwise it could get past the Busy test
// and the one-time steps in closeEvent.
void SaveForm::reject() { close(); }

// Esc acts when it is let go, as the design's key handler does; its press closes nothing.
void SaveForm::keyPressEvent(QKeyEvent* event) {
  // QDialog's own handler would reject the dialog on this press. Other keys go on to it, so Enter
  // keeps its usual dialog behaviour.
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

void SaveForm::keyReleaseEvent(QKeyEvent* event) {
  // Some systems send a stream of releases while a key is held down; those carry the auto-repeat
  // mark, and the real release alone closes the window.
  if (event->key() == Qt::Key_Escape && !event->isAutoRepeat()) {
    // Qt keeps Shift, Ctrl and Alt in bits 25 to 27, so the shift and mask give Shift 1, Ctrl 2
    // and Alt 4: Ctrl with Shift gives 3.
    Form_KeyUp(kEscape, int(event->modifiers().toInt() >> 25) & 7);
    return;
  }
  QDialog::keyReleaseEvent(event);
}

bool SaveForm::eventFilter(QObject* watched, QEvent* event) {
  // Events sent to the window itself are left to keyReleaseEvent. The type test must come before
  // the cast, since an application filter also sees objects that are not widgets. A drop-down list
  // is a window of its own, so keys released in it are not taken here.
  if (event->type() == QEvent::KeyRelease && watched != this && watched->isWidgetType() &&
      static_cast<QWidget*>(watched)->window() == this) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Escape) {
      // Returning true after this ends the event's journey; passed on, it could climb through the
      // parents and reach keyReleaseEvent a second time.
      keyReleaseEvent(key);
      return true;
    }
  }
  // The box still receives its focus event, because this branch does not return true. The deferred
  // call has the window as its context and is dropped if the window is destroyed first.
  if (event->type() == QEvent::FocusIn) {
    for (int ch = 1; ch <= kChannels; ++ch) {
      if (watched != Track[size_t(ch)]) continue;
      // A click places the cursor after the focus arrives: the selection follows it.
      if (static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason)
        QTimer::singleShot(0, this, [this, ch] { Track_GotFocus(ch); });
      else
        Track_GotFocus(ch);
    }
  }
  return QDialog::eventFilter(watched, event);
}
