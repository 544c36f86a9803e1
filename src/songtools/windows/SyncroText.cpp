// The lyric sync window: its controls, its handlers, the preview of the lines and what the
// sync engine asks of its text box. User-interface thread.
#include "songtools/windows/SyncroText.h"

#include <QAbstractTextDocumentLayout>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QToolButton>
#include <filesystem>

#include "app/App.h"
#include "app/Settings.h"
#include "app/Utility.h"
#include "audio/AudioEngine.h"
#include "karaoke/KarEngine.h"
#include "karaoke/LyricModel.h"
#include "karaoke/LyricTags.h"
#include "mainwindow/BrowseW.h"
#include "mainwindow/Mainw.h"
#include "platform/Clock.h"
#include "platform/Cp1252.h"
#include "platform/Dialogs.h"
#include "playlist/SongCell.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/SequencerState.h"
#include "sequencer/modMultimediaTimer.h"
#include "songtools/windows/RtfWriter.h"
#include "songtools/windows/SaveForm.h"

namespace {

constexpr int kTextMidiSequence = 111;
constexpr int kTextWarning = 115;
constexpr int kTextInfo = 117;
constexpr int kTextExisting = 217;
constexpr int kTextPressEnter = 224;
constexpr int kTextMethod = 227;
// The three ids must stay consecutive, since SetCaptions() adds the option's index: 228 + 2 = 230
// for the syllable option.
constexpr int kTextByLine = 228;  // then by word, by syllable
constexpr int kTextTooFewLines = 231;
constexpr int kTextChordsMode = 233;
constexpr int kTextKaraokeMode = 234;
constexpr int kTextChordsHint = 235;
constexpr int kTextKaraokeHint = 236;
constexpr int kTextAllCaps = 244;
constexpr int kTextAbort = 280;
constexpr int kTextStart = 281;
constexpr int kTextCc31 = 306;
constexpr int kTextImportCaption = 308;
constexpr int kTextImportTip = 309;
constexpr int kTextImportLyrics = 310;
constexpr int kTextImportChords = 311;
constexpr int kTextOpenEditor = 312;
constexpr int kTextAmpersandHint = 599;
// Line feeds are counted after PrepareText() has removed blank lines: a text with 4 is refused,
// one with 5 is accepted.
constexpr int kMinLineFeeds = 5;
constexpr uint8_t kChordWidth = 16;
constexpr int kBeforeStartMs = 500;
// Length of one jump in a MIDI song, in beats. At 500 ms per beat it is 2000 ms.
constexpr int kJumpQuarters = 4;
constexpr const char* kFinished = "******FINISHED!******";
constexpr const char* kNoLine = "************";
constexpr const char* kFontSizes[] = {"8", "10", "12", "16"};

// The lowest byte is red and the third is blue, so 0x0000FF gives pure red and 0xFF0000 pure blue.
QColor FromBgr(int32_t bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

// Makes one pass from left to right and goes on after the inserted text, so a replacement that
// contains the searched text is not matched again. A run of three line feeds therefore shrinks to
// two, not one. The searched text must not be empty, or the loop would not end.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// The last three characters of a file name, upper-cased.
std::string UpperTail(const std::string& path) {
  // No dot is looked for: "a.mp3" gives "MP3", and a name shorter than three characters is
  // returned whole.
  std::string tail = path.size() >= 3 ? path.substr(path.size() - 3) : path;
  // The cast matters for bytes above 127, because toupper() is undefined for negative values other
  // than EOF.
  for (char& c : tail) c = char(std::toupper(static_cast<unsigned char>(c)));
  return tail;
}

// The parent owns the button. A tool button takes focus by the Tab key alone by default; the
// strong policy lets a click focus it too.
QToolButton* Button(QWidget* parent, const char* name, const QString& caption, const QRect& r) {
  auto* b = new QToolButton(parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setText(caption);
  b->setGeometry(r);
  b->setFocusPolicy(Qt::StrongFocus);
  return b;
}

QLabel* Label(QWidget* parent, const char* name, const QString& caption, const QRect& r) {
  auto* l = new QLabel(caption, parent);
  l->setObjectName(QString::fromLatin1(name));
  l->setGeometry(r);
  return l;
}

}  // namespace

// Builds the window without any song text; Form_Load() must follow. The window registers with the
// sync engine last, when the controls the engine works on exist.
SyncroText::SyncroText(App& app, QWidget& owner) : QDialog(&owner), app_(app) {
  setObjectName(QStringLiteral("SyncroText"));
  setWindowTitle(QStringLiteral("Syncro Text"));
  // A fixed tool window without minimise, maximise or system menu, and no taskbar entry.
  setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  // Closing also deletes the window, so it must be created with new, and no pointer to it may be
  // kept past its closing.
  setAttribute(Qt::WA_DeleteOnClose);
  BuildControls();
  setFixedSize(640, 560);
  app_.syncro().SetWindow(this);
}

// Covers a window destroyed without a close event, for instance together with its owner. The flag
// keeps the unloading from running twice.
SyncroText::~SyncroText() {
  if (!unloaded_) Form_Unload();
}

// The text and its options are children of Frame1, while the recording buttons are children of the
// window itself. ShowButtons() relies on this: disabling the frame locks the whole editing part
// and leaves the recording buttons usable.
void SyncroText::BuildControls() {
  Frame1 = new QFrame(this);
  Frame1->setObjectName(QStringLiteral("Frame1"));
  Frame1->setFrameShape(QFrame::Box);
  Frame1->setGeometry(8, 8, 624, 440);
  Label(Frame1, "Frame1Caption", QStringLiteral("Syncro Window"), QRect(8, 2, 200, 16));
  RTB = new QTextEdit(Frame1);
  RTB->setObjectName(QStringLiteral("RTB"));
  RTB->setGeometry(8, 20, 400, 300);
  RTB->setAcceptRichText(false);
  CmdApriFile = Button(Frame1, "CmdApriFile", QStringLiteral("Open"), QRect(416, 20, 64, 26));
  CmdApriFile->setToolTip(QStringLiteral("Open txt"));
  CommandSAVEfile = Button(Frame1, "CommandSAVEfile", QStringLiteral("Save"), QRect(486, 20, 64, 26));
  CommandSAVEfile->setToolTip(QStringLiteral("Save txt"));
  CmdtoUpper = Button(Frame1, "CmdtoUpper", QStringLiteral("ABC"), QRect(556, 20, 60, 26));
  CmdImportFromMidi = Button(Frame1, "CmdImportFromMidi", QStringLiteral("Import"), QRect(416, 54, 64, 26));
  LabelKmid = Label(Frame1, "LabelKmid", QString(), QRect(486, 54, 130, 26));
  LabelKmid->setWordWrap(true);
  Label1 = Label(Frame1, "Label1", QStringLiteral("Font size"), QRect(416, 90, 80, 22));
  ComboFontsize = new QComboBox(Frame1);
  ComboFontsize->setObjectName(QStringLiteral("ComboFontsize"));
  ComboFontsize->setGeometry(500, 90, 60, 22);
  CheckAcc = new QCheckBox(Frame1);
  CheckAcc->setObjectName(QStringLiteral("CheckAcc"));
  CheckAcc->setGeometry(416, 122, 200, 22);
  LabelSMethod = Label(Frame1, "LabelSMethod", QString(), QRect(416, 152, 200, 20));
  for (int i = 0; i < 3; ++i) {
    OptionMode[size_t(i)] = new QRadioButton(Frame1);
    OptionMode[size_t(i)]->setObjectName(QStringLiteral("OptionMode(%1)").arg(i));
    OptionMode[size_t(i)]->setGeometry(416, 174 + 24 * i, 200, 22);
    // The clicked signal comes from the user and not from setChecked(), so Form_Activate() can
    // tick an option without running this handler. The index is captured by value because the loop
    // variable ends with its pass.
    connect(OptionMode[size_t(i)], &QRadioButton::clicked, this, [this, i] { OptionMode_Click(i); });
  }
  Label2 = Label(Frame1, "Label2", QStringLiteral("Preview"), QRect(8, 326, 100, 18));
  LabelTCurrent = Label(Frame1, "LabelTCurrent", QString(), QRect(8, 346, 608, 38));
  LabelTCurrent->setStyleSheet(QStringLiteral("background: black; color: white;"));
  // This label lies exactly over LabelTCurrent and is transparent, so the sung part appears in
  // dark red on top of the white line. It is created after that label to be stacked above it, and
  // both need the same font for the letters to coincide.
  LabelInline = Label(Frame1, "LabelInline", QString(), LabelTCurrent->geometry());
  LabelInline->setAttribute(Qt::WA_TranslucentBackground);
  LabelInline->setStyleSheet(QStringLiteral("background: transparent; color: rgb(139, 0, 0);"));
  LabelKNext = Label(Frame1, "LabelKNext", QString(), QRect(8, 390, 608, 38));
  LabelKNext->setStyleSheet(QStringLiteral("background: black; color: white;"));
  for (QLabel* l : {LabelTCurrent, LabelInline, LabelKNext}) {
    QFont f = l->font();
    f.setPointSize(16);
    f.setBold(true);
    l->setFont(f);
  }
  CmdClose = Button(this, "CmdClose", QStringLiteral("Close"), QRect(560, 456, 72, 28));

  Calculate = Button(this, "Calculate", QString(), QRect(8, 456, 120, 28));
  CmdRegistra = Button(this, "CmdRegistra", QStringLiteral("Rec"), QRect(136, 456, 80, 28));
  CmdRegistra->setToolTip(QStringLiteral("RECORD"));
  CmdAbort = Button(this, "CmdAbort", QString(), QRect(224, 456, 72, 28));
  CmdAbort->setToolTip(QStringLiteral("Abort"));
  syRew = Button(this, "syRew", QStringLiteral("<<"), QRect(304, 456, 40, 28));
  syRew->setToolTip(QStringLiteral("R - Rewind"));
  syFW = Button(this, "syFW", QStringLiteral(">>"), QRect(350, 456, 40, 28));
  syFW->setToolTip(QStringLiteral("F - FastForward"));
  CmdPause = Button(this, "CmdPause", QStringLiteral("Play - Pause"), QRect(398, 456, 100, 28));
  Label3 = Label(this, "Label3", QStringLiteral("INFO SYNCRO"), QRect(8, 492, 120, 18));
  LabelInfo = Label(this, "LabelInfo", QString(), QRect(8, 510, 624, 40));
  LabelInfo->setWordWrap(true);
  // The enabled state of this button is what Recording() reads, so the window starts out as not
  // recording.
  CmdRegistra->setEnabled(false);
  CmdAbort->setEnabled(false);

  connect(CmdApriFile, &QToolButton::clicked, this, [this] { CmdApriFile_Click(); });
  connect(CommandSAVEfile, &QToolButton::clicked, this, [this] { CommandSAVEfile_Click(); });
  connect(CmdtoUpper, &QToolButton::clicked, this, [this] { CmdtoUpper_Click(); });
  connect(CmdImportFromMidi, &QToolButton::clicked, this, [this] { CmdImportFromMidi_Click(); });
  // The activated signal is sent for a user's choice, not for setCurrentIndex(); Form_Load()
  // therefore calls the handler itself.
  connect(ComboFontsize, qOverload<int>(&QComboBox::activated), this, [this](int) { ComboFontsize_Click(); });
  connect(CheckAcc, &QCheckBox::clicked, this, [this] { CheckAcc_Click(); });
  connect(CmdClose, &QToolButton::clicked, this, [this] { CmdClose_Click(); });
  connect(Calculate, &QToolButton::clicked, this, [this] { Calculate_Click(); });
  connect(CmdRegistra, &QToolButton::clicked, this, [this] { CmdRegistra_Click(); });
  connect(CmdAbort, &QToolButton::clicked, this, [this] { CmdAbort_Click(); });
  connect(syRew, &QToolButton::clicked, this, [this] { syRew_Click(); });
  connect(syFW, &QToolButton::clicked, this, [this] { syFW_Click(); });
  connect(CmdPause, &QToolButton::clicked, this, [this] { CmdPause_Click(); });
  // The window sees every key before its controls.
  for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
}

std::string SyncroText::Text(int n) const { return app_.LangText(n); }

void SyncroText::SetCaptions() {
  LabelSMethod->setText(QString::fromStdString(Text(kTextMethod)));
  CheckAcc->setText(QString::fromStdString(Text(kTextChordsMode)));
  CmdAbort->setText(QString::fromStdString(Text(kTextAbort)));
  Calculate->setText(QString::fromStdString(Text(kTextStart)));
  for (int i = 0; i < 3; ++i) OptionMode[size_t(i)]->setText(QString::fromStdString(Text(kTextByLine + i)));
}

// ---- The menu window's seams ----

SyncroText* SyncroText::Loaded(App& app) {
  // The search must use the same owner that Load gave the window. A closed window stays a child
  // until its deferred deletion, so those already unloaded are passed over.
  QWidget& owner = app.MainwLoaded() ? static_cast<QWidget&>(app.mainw()) : static_cast<QWidget&>(app.browseW());
  for (SyncroText* w : owner.findChildren<SyncroText*>(QString(), Qt::FindDirectChildrenOnly))
    if (!w->unloaded_) return w;
  return nullptr;
}

// Gives the menus three calls that look the window up through Loaded() each time, so no pointer
// outlives it. The application is captured by reference and must outlive the menus. Load comes
// before ShowModal, which does nothing when no window is loaded.
void SyncroText::WireMenuSeams(App& app, BrowseW& menus) {
  BrowseW::LyricSyncWindowSeams& seams = menus.LyricSyncWindow;
  seams.Load = [&app] {
    // A second Load keeps the open window and the text in it.
    if (Loaded(app)) return;
    QWidget& owner = app.MainwLoaded() ? static_cast<QWidget&>(app.mainw()) : static_cast<QWidget&>(app.browseW());
    (new SyncroText(app, owner))->Form_Load();
  };
  seams.ShowModal = [&app] {
    SyncroText* w = Loaded(app);
    if (!w) return;
    // The window blocks the others through its modality while show() returns at once, so the
    // caller goes on before the user has finished.
    w->setWindowModality(Qt::ApplicationModal);
    w->show();
    w->activateWindow();
    w->Form_Activate();
  };
  seams.Shown = [&app] {
    const SyncroText* w = Loaded(app);
    return w && w->isVisible();
  };
}

// ---- Loading, showing, unloading ----

void SyncroText::Form_Load() {
  SyncroKaraoke& sync = app_.syncro();
  // Ticking the box runs its handler as a click would.
  if (CheckAcc->isChecked() != (sync.Table.ChordMode != 0)) {
    // setChecked() does not send the clicked signal, hence the direct call. The handler also shows
    // its hint and fills the text box.
    CheckAcc->setChecked(sync.Table.ChordMode != 0);
    CheckAcc_Click();
  }
  SetCaptions();
  sync.SyncActive = true;
  // Syllables are the starting method; Form_Activate() uses this number as the index of the option
  // to tick.
  method_ = 2;
  app_.midi().StopAll();
  for (const char* size : kFontSizes) ComboFontsize->addItem(QString::fromLatin1(size));
  // The stored choice is an index into the list, not a size: 2 selects "12". The entries must be
  // added before it can be selected.
  ComboFontsize->setCurrentIndex(app_.mainw().Panels.SyncWindow.fontSizeChoice);
  ComboFontsize_Click();
  const KindedSong& song = app_.playlist().CurrentSong;
  // The usual path: chords or lyrics of the current song go into the box, and loading is done.
  if (!(song.kind == 1 && app_.lyricModel().Cc31TimingMode)) {
    SetBoxText(sync.Table.ChordMode ? sync.CollectSongChords() : sync.CollectSongLyrics(false));
    return;
  }
  // Lyrics coloured by controller 31 have no events to time: the song must be saved as a
  // plain karaoke file first.
  if (app_.dialogs().Message("Lyravox", Text(kTextCc31), platform::MsgIcon::Question, platform::MsgButtons::YesNo) ==
      platform::MsgAnswer::Yes)
    SaveForm::OpenOverwriting(app_, app_.MainwLoaded() ? static_cast<QWidget&>(app_.mainw()) : *this);
  // Whatever the answer was, the marker text in the box tells Form_Activate() to close the window
  // as soon as it is shown.
  SetBoxText(std::string(SyncroKaraoke::kNotSyncable));
  app_.mainw().Panels.SyncWindow.declined = -1;
  sync.SyncActive = false;
}

// Runs after the window is shown and compares the box with the marker Form_Load() may have left.
// Otherwise it fills in what depends on the song and settings.
void SyncroText::Form_Activate() {
  if (BoxText() == SyncroKaraoke::kNotSyncable) {
    app_.syncro().SyncActive = false;
    close();
    return;
  }
  // Importing is for a song of kind 2, an audio song, which takes its lyrics or chords from
  // another file.
  CmdImportFromMidi->setEnabled(app_.playlist().CurrentSong.kind == 2);
  CmdImportFromMidi->setToolTip(QString::fromStdString(Text(kTextImportTip)));
  CmdtoUpper->setToolTip(QString::fromStdString(Text(kTextAllCaps)));
  LabelKmid->setText(QString::fromStdString(Text(kTextImportCaption)));
  LabelInfo->setText(QString::fromStdString(Text(kTextAmpersandHint)));
  for (QLabel* l : {LabelInline, LabelKNext, LabelTCurrent}) {
    QFont f = l->font();
    f.setFamily(QString::fromStdString(FontName()));
    l->setFont(f);
  }
  OptionMode[method_]->setChecked(true);
}

void SyncroText::Form_Unload() {
  unloaded_ = true;
  SyncroKaraoke& sync = app_.syncro();
  sync.SyncActive = false;
  // The engine's pointer is cleared only while it still names this window, so a window registered
  // later is not dropped.
  if (sync.Window() == this) sync.SetWindow(nullptr);
}

// Unloads at once, although the object is deleted later. The base handler is not called, as it
// would call reject(), which leads back to close().
void SyncroText::closeEvent(QCloseEvent* event) {
  event->accept();
  if (!unloaded_) Form_Unload();
}

// The default reject() hides a dialog without a close event; going through close() makes the
// unloading and the deletion happen.
void SyncroText::reject() { close(); }

void SyncroText::CmdClose_Click() { close(); }

// ---- Keys ----

bool SyncroText::Recording() const { return CmdRegistra->isEnabled(); }

// Returns true when the key is used up. Outside a recording only Escape is taken, so typing in the
// text box works normally; during one, the letters F and R are commands.
bool SyncroText::Form_KeyDown(int key) {
  if (!Recording()) {
    if (key != Qt::Key_Escape) return false;
    CmdClose_Click();
    return true;
  }
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      CmdRegistra_Click();
      return true;
    case Qt::Key_Escape:
      CmdAbort_Click();
      return true;
    case Qt::Key_PageUp:
      if (app_.MainwLoaded()) app_.mainw().TempoUp_Click();
      return true;
    case Qt::Key_PageDown:
      if (app_.MainwLoaded()) app_.mainw().TempoDown_Click();
      return true;
    // Swallowed, so that it has no effect during a recording.
    case Qt::Key_Backspace:
      return true;
    case Qt::Key_Pause:
      CmdPause_Click();
      return true;
    case Qt::Key_F:
      syFW_Click();
      return true;
    case Qt::Key_R:
      syRew_Click();
      return true;
    default:
      return false;
  }
}

// Filters the keys of the child controls, so during a recording Enter stamps a unit even when
// another button has the focus. Keys sent to the window itself arrive in keyPressEvent().
bool SyncroText::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && Form_KeyDown(static_cast<QKeyEvent*>(event)->key())) return true;
  return QDialog::eventFilter(watched, event);
}

void SyncroText::keyPressEvent(QKeyEvent* event) {
  if (!Form_KeyDown(event->key())) QDialog::keyPressEvent(event);
}

// ---- The recording ----

void SyncroText::ShowButtons(bool recording) {
  Calculate->setEnabled(!recording);
  Frame1->setEnabled(!recording);
  CmdRegistra->setEnabled(recording);
  CmdAbort->setEnabled(recording);
  CmdPause->setEnabled(recording);
  syRew->setEnabled(recording);
  syFW->setEnabled(recording);
}

void SyncroText::ShowIdleButtons() { ShowButtons(false); }

// Starts a recording: the text is tidied and checked, the engine lays out its units, the preview
// is filled, then the song starts. Both refusals, too few lines and a failed layout, put the
// buttons back before the song is played.
void SyncroText::Calculate_Click() {
  SyncroKaraoke& sync = app_.syncro();
  PrepareText();
  if (KarEngine::CountChar("\n", BoxText()) < kMinLineFeeds) {
    app_.dialogs().Info(Text(kTextWarning), Text(kTextTooFewLines));
    sync.ResetSyncButtons();
    app_.midi().StopAll();
    return;
  }
  app_.dialogs().Info(Text(kTextInfo), Text(kTextPressEnter));
  if (app_.MainwLoaded()) app_.mainw().ShowNothingBooked();
  lines_.clear();
  inline_.clear();
  lastSelection_ = selection_ = 0;
  sync.SyncActive = true;
  sync.ResetSyncState();
  ShowButtons(true);
  method_ = OptionMode[0]->isChecked() ? 0 : OptionMode[1]->isChecked() ? 1 : 2;
  // Chords are always timed by line, whatever option was ticked before chord mode disabled them.
  if (sync.Table.ChordMode) method_ = 0;
  const std::string text = BoxText();
  if (!sync.ShowSyllables(text, method_)) {
    sync.ResetSyncButtons();
    return;
  }
  QTextCursor all(RTB->document());
  all.select(QTextCursor::Document);
  QTextCharFormat font;
  font.setFontFamilies({QString::fromStdString(FontName())});
  // Merging changes the font family alone; colours and weights already in the text stay.
  all.mergeCharFormat(font);
  // The lines are read back from the box after the engine has laid out its units, because the
  // stamped positions refer to that text. "a\nb\n" splits into "a", "b" and an empty string.
  for (const QString& line : RTB->toPlainText().split(QLatin1Char('\n'))) lines_.push_back(line.toStdString());
  // What follows the last line feed is no line.
  if (!lines_.empty() && lines_.back().empty()) lines_.pop_back();
  LabelKNext->setText(lines_.empty() ? QString::fromLatin1(kNoLine) : QString::fromStdString(lines_.front()));
  LabelTCurrent->setText(QStringLiteral("*****") + QString::fromStdString(Text(kTextPressEnter)));
  LabelInline->clear();
  app_.clock().SleepMs(kBeforeStartMs);
  if (app_.playlist().CurrentSong.kind == 1) app_.midi().PlaySong();
  else app_.audioEngine().PlayAudioSong();
  // The first call is made here, right after the song starts, so the user's first press of Enter
  // is already the second.
  sync.TapSyllable();
  CmdRegistra->setFocus();
}

void SyncroText::CmdRegistra_Click() {
  app_.syncro().TapSyllable();
  // The recording may have ended with this tap, and the window with it.
  if (!Recording()) return;
  const QString all = RTB->toPlainText();
  // MarkSung() has set selection_ to the end of the unit just stamped, so this adds the text
  // between the previous end and the new one. In "La la", going from 0 to 3 adds "La ".
  inline_ += all.mid(lastSelection_, selection_ - lastSelection_);
  // The result can be -1 or lie past the stored lines, so it is tested before each use. When no
  // line follows, the finished text is shown.
  const int line = VisualLineAt(selection_);
  if (line >= 0 && size_t(line) < lines_.size()) LabelTCurrent->setText(QString::fromStdString(lines_[size_t(line)]));
  LabelKNext->setText(line >= 0 && size_t(line + 1) < lines_.size() ? QString::fromStdString(lines_[size_t(line + 1)])
                                                                     : QString::fromLatin1(kFinished));
  // A line feed in the collected text means the line is over, and the overlay starts empty for the
  // next one.
  if (inline_.contains(QLatin1Char('\n'))) inline_.clear();
  // The same holds once the collected text is as long as the line shown, even without a line feed.
  if (LabelTCurrent->text().size() == inline_.size()) inline_.clear();
  LabelInline->setText(inline_);
  lastSelection_ = selection_;
}

// Counts lines as the box lays them out, from 0. If the first paragraph wraps into two lines, a
// position on the first line of the second paragraph gives 2. A position outside the text gives
// -1.
int SyncroText::VisualLineAt(int position) const {
  const QTextDocument* doc = RTB->document();
  const QTextBlock block = doc->findBlock(position);
  if (!block.isValid()) return -1;
  int line = 0;
  for (QTextBlock b = doc->begin(); b.isValid() && b != block; b = b.next())
    line += b.layout() ? std::max(b.layout()->lineCount(), 1) : 1;
  const QTextLayout* layout = block.layout();
  if (layout && layout->lineCount() > 0) {
    const QTextLine l = layout->lineForTextPosition(position - block.position());
    // If the layout finds no line for the position, the last line of the paragraph is taken.
    line += l.isValid() ? l.lineNumber() : layout->lineCount() - 1;
  }
  return line;
}

void SyncroText::CmdAbort_Click() {
  app_.syncro().ResetSyncButtons();
  app_.midi().StopAll();
}

void SyncroText::CmdPause_Click() {
  if (app_.MainwLoaded()) app_.mainw().pause_resume();
  // The focus returns to the record button, so the space bar presses that and not the pause button
  // just clicked.
  CmdRegistra->setFocus();
}

void SyncroText::syFW_Click() { Jump(true); }
void SyncroText::syRew_Click() { Jump(false); }

// The jump moves the song only: the next tap stamps the next unit at the new time.
void SyncroText::Jump(bool forward) {
  if (app_.playlist().CurrentSong.kind == 1) {
    modMultimediaTimer& timer = app_.timer();
    const bool running = static_cast<bool>(timer.state().Running);
    // The timer stands still while the position changes and is restarted only if it was running,
    // so a paused song stays paused.
    if (running) timer.StopSequencerTimer();
    const SongClock& clock = app_.songClock();
    const double step = kJumpQuarters * clock.MsPerBeat.load();
    // At 500 ms per beat the step is 2000: from 1200 a forward jump goes to 3200, and a rewind
    // gives -800, which is raised to 0 below.
    int32_t position = int32_t(std::lround(clock.Clock.load() + (forward ? step : -step)));
    if (forward) {
      app_.midi().FastForwardTo(position);
    } else {
      position = std::max(position, 0);
      app_.midi().RewindTo(position);
    }
    if (running) timer.StartSequencerTimer();
  } else if (forward) {
    // For an audio song the engine decides the length of the step itself.
    app_.audioEngine().FastForwardAudio();
  } else {
    app_.audioEngine().RewindAudio();
  }
  CmdRegistra->setFocus();
}

// ---- Options and text ----

void SyncroText::CheckAcc_Click() {
  SyncroKaraoke& sync = app_.syncro();
  const bool chords = CheckAcc->isChecked();
  // The flag is kept as -1 or 0 and tested for non-zero elsewhere. It must be set before the text
  // is collected and before the next PrepareText().
  sync.Table.ChordMode = chords ? -1 : 0;
  for (QRadioButton* option : OptionMode) option->setEnabled(!chords);
  if (chords) app_.dialogs().Info(Text(kTextChordsMode), Text(kTextChordsHint));
  else app_.dialogs().Info(Text(kTextKaraokeMode), Text(kTextKaraokeHint));
  // This replaces the whole box, including anything the user typed.
  SetBoxText(chords ? sync.CollectSongChords() : sync.CollectSongLyrics(false));
}

void SyncroText::OptionMode_Click(int index) { method_ = uint8_t(index); }

void SyncroText::ComboFontsize_Click() {
  PrepareText();
  // An empty list has index -1, which is raised to 0 so that the unsigned value does not wrap to
  // 255.
  app_.mainw().Panels.SyncWindow.fontSizeChoice = uint8_t(std::max(ComboFontsize->currentIndex(), 0));
}

// Works on Unicode characters, so accented letters are raised too, unlike the bytewise
// UpperTail().
void SyncroText::CmdtoUpper_Click() { RTB->setPlainText(RTB->toPlainText().toUpper()); }

int SyncroText::ListedFontSize() const {
  bool ok = false;
  const int size = ComboFontsize->currentText().toInt(&ok);
  // Without a readable positive number the size is 8, so a font is never given zero.
  return ok && size > 0 ? size : 8;
}

// The karaoke font from the settings comes first, then the font of the main window, or of this
// window when that is not loaded.
std::string SyncroText::FontName() const {
  const std::string& karaoke = app_.settings().KaraokeFont;
  if (!karaoke.empty()) return karaoke;
  return (app_.MainwLoaded() ? app_.mainw().font() : font()).family().toStdString();
}

// Rewrites the box into the form the recording expects and resets its formatting. It runs before
// each recording and on each font size change, so user edits are normalised in both cases.
void SyncroText::PrepareText() {
  SyncroKaraoke& sync = app_.syncro();
  // CR LF is replaced before a single CR; the other way round each CR LF would become two line
  // feeds.
  std::string text = Replaced(Replaced(BoxText(), "\r\n", "\n"), "\r", "\n");
  text.erase(std::remove(text.begin(), text.end(), '%'), text.end());
  // One pass roughly halves a run of line feeds: 5 become 3, then 2, then 1. Four passes bring a
  // run of up to 16 down to one.
  for (int i = 0; i < 4; ++i) text = Replaced(text, "\n\n", "\n");
  // An empty first line would be a line of no words.
  if (!text.empty() && text.front() == '\n') text.erase(0, 1);
  if (sync.Table.ChordMode) text = SyncroKaraoke::CutLines(text, kChordWidth);
  // The result "6" is taken as a signal and not as text: the wrapping is then done again with
  // false as its second argument.
  if (sync.WrapLongLines(text, true) == "6") text = sync.WrapLongLines(text, false);
  SetBoxText(text);
  QFont plain(QString::fromStdString(FontName()), ListedFontSize());
  RTB->setFont(plain);
  QTextCursor all(RTB->document());
  all.select(QTextCursor::Document);
  QTextCharFormat format;
  format.setFont(plain);
  format.setFontWeight(QFont::Normal);
  format.setFontItalic(false);
  format.setFontUnderline(false);
  // Setting the format, instead of merging it, also removes the blue colour and underline
  // MarkSung() left.
  all.setCharFormat(format);
}

std::string SyncroText::BoxText() const { return RTB->toPlainText().toStdString(); }

// A carriage return breaks the box's line as a line feed does; the box keeps line feeds only.
void SyncroText::SetBoxText(const std::string& utf8) {
  RTB->setPlainText(QString::fromStdString(Replaced(Replaced(utf8, "\r\n", "\n"), "\r", "\n")));
}

void SyncroText::CmdApriFile_Click() {
  const std::optional<std::string> path =
      app_.dialogs().OpenFile("", "", platform::ToolkitFilter("Text File  (*.txt)|*.txt|", true));
  std::string bytes;
  // Cancelling or a failed read leaves the box unchanged.
  if (!path || !Utility::ReadWholeFileQuiet(*path, bytes)) return;
  SetBoxText(cp1252::DecodeFileText(bytes));
}

// Normalises first, so that existing CR LF pairs do not gain a second CR. One final line feed is
// dropped: "a\nb\n" becomes "a\r\nb".
std::string SyncroText::TxtFileText(const std::string& text) {
  std::string lf = Replaced(Replaced(text, "\r\n", "\n"), "\r", "\n");
  // The file's writer ends the text with its own CR LF.
  if (!lf.empty() && lf.back() == '\n') lf.pop_back();
  return Replaced(lf, "\n", "\r\n");
}

void SyncroText::CommandSAVEfile_Click() {
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  std::string title = app_.MainwLoaded() ? app_.mainw().LabelTitle->text().toStdString() : std::string();
  const std::string proposed = documents.toStdString() + "/" + Utility::SafeFileName(title);
  const std::optional<std::string> path = app_.dialogs().SaveFile(
      "", proposed, platform::ToolkitFilter("File TXT(*.txt)|*.txt|File RTF (*.rtf)|*.rtf|", true));
  if (!path || path->empty()) return;
  std::error_code error;
  // With the error argument exists() does not throw; if the check fails it returns false and no
  // question is asked.
  if (std::filesystem::exists(*path, error) &&
      app_.dialogs().Message(Text(kTextWarning), Text(kTextExisting), platform::MsgIcon::Question,
                             platform::MsgButtons::YesNo) != platform::MsgAnswer::Yes)
    return;
  // The typed extension decides the format, and a name that does not end in rtf is saved as plain
  // text.
  if (UpperTail(*path) != "RTF") {
    app_.utility().SaveTextFile(*path, TxtFileText(BoxText()));
    return;
  }
  std::vector<rtf::Span> spans;
  // A fragment is a stretch of text with one format, so each becomes one span. Its colour is
  // packed with red in the highest of three bytes, the reverse of what FromBgr() reads.
  for (QTextBlock b = RTB->document()->begin(); b.isValid(); b = b.next()) {
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextFragment f = it.fragment();
      const QTextCharFormat cf = f.charFormat();
      const QColor c = cf.foreground().color();
      spans.push_back({f.text().toStdString(), (uint32_t(c.red()) << 16) | (uint32_t(c.green()) << 8) | uint32_t(c.blue()),
                       cf.fontWeight() >= QFont::Bold, cf.fontUnderline()});
    }
    // Paragraph ends are not part of the fragments, so a line feed is added between paragraphs but
    // not after the last.
    if (b.next().isValid()) spans.push_back({"\n", 0, false, false});
  }
  // RTF counts font sizes in half points, so 12 is passed as 24.
  app_.utility().SaveTextFile(*path, rtf::Write(spans, FontName(), ListedFontSize() * 2));
}

void SyncroText::CmdImportFromMidi_Click() {
  SyncroKaraoke& sync = app_.syncro();
  platform::Dialogs& dialogs = app_.dialogs();
  if (dialogs.Message(Text(kTextInfo), Text(sync.Table.ChordMode ? kTextImportChords : kTextImportLyrics),
                      platform::MsgIcon::Question, platform::MsgButtons::YesNo) != platform::MsgAnswer::Yes)
    return;
  const std::string filter =
      Text(kTextMidiSequence) + " (*.mid;*.kar)|*.mid;*.kar|File Audio MP3 e WAVE (*.mp3;*.wav)|*.mp3;*.wav|";
  const std::optional<std::string> path = dialogs.OpenFile("", "", platform::ToolkitFilter(filter, true));
  // Cancelling here skips the import alone; the question about the editor is still asked.
  if (path && !path->empty()) {
    const std::string extension = UpperTail(*path);
    if (extension == "MP3" || extension == "WAV") sync.ImportFromAudioFile(*path);
    else sync.CarryLyricsToAudio(*path);
  }
  if (dialogs.Message(Text(kTextInfo), Text(kTextOpenEditor), platform::MsgIcon::Question,
                      platform::MsgButtons::YesNo) == platform::MsgAnswer::Yes)
    app_.browseW().RunCommand(QStringLiteral("PopEditView"), -1);
}

// ---- What the sync engine asks ----

void SyncroText::ClearText() { RTB->clear(); }

void SyncroText::ApplyListedFontSize() {
  // The first size is the box's default, the second applies to the selection or to what is typed
  // next at the caret.
  QFont f = RTB->font();
  f.setPointSize(ListedFontSize());
  RTB->setFont(f);
  RTB->setFontPointSize(ListedFontSize());
}

// Writes through a cursor of its own, so it does not depend on the box's selection. The colour is
// in the byte order of FromBgr().
void SyncroText::AppendText(const std::string& utf8, int32_t colour, bool bold) {
  QTextCursor end(RTB->document());
  end.movePosition(QTextCursor::End);
  QTextCharFormat format;
  format.setForeground(FromBgr(colour));
  format.setFontWeight(bold ? QFont::Bold : QFont::Normal);
  format.setFontPointSize(ListedFontSize());
  end.insertText(QString::fromStdString(utf8), format);
}

void SyncroText::PutCaret(int32_t position) {
  QTextCursor c = RTB->textCursor();
  // The character count includes the final paragraph mark, so "abc" counts 4 and the last valid
  // position is 3. An empty text allows 0 alone.
  c.setPosition(std::clamp(position, 0, int32_t(RTB->document()->characterCount() - 1)));
  RTB->setTextCursor(c);
}

// Only the unit just stamped is formatted, so a tap costs the same at the text's end as at
// its start.
void SyncroText::MarkSung(int32_t from, int32_t to) {
  QTextCursor c(RTB->document());
  const int last = RTB->document()->characterCount() - 1;
  c.setPosition(std::clamp(from, 0, last));
  c.setPosition(std::clamp(to, 0, last), QTextCursor::KeepAnchor);
  QTextCharFormat sung;
  sung.setFontUnderline(true);
  sung.setForeground(QColor(0, 0, 255));
  // Merging keeps the unit's weight and size and changes just underline and colour.
  c.mergeCharFormat(sung);
  // CmdRegistra_Click() reads this after the tap to find the text to add to the preview.
  selection_ = to;
}

// Calls come in pairs: while held the box does not paint, and the release asks for one repaint of
// everything changed meanwhile.
void SyncroText::HoldRedraw(bool hold) {
  RTB->viewport()->setUpdatesEnabled(!hold);
  if (!hold) RTB->viewport()->update();
}

void SyncroText::HideWindow() { hide(); }

std::optional<std::string> SyncroText::AskSavePath(const std::string& filter, const std::string& proposed) {
  const std::optional<std::string> path = app_.dialogs().SaveFile("", proposed, platform::ToolkitFilter(filter, true));
  // Cancelling and an empty name give the engine the same answer, so it has one case to test.
  if (!path || path->empty()) return std::nullopt;
  return path;
}
