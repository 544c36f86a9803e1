// The debug console's controls, its load, its 10 ms refresh and its buttons.
// User-interface thread.
#include "mainwindow/FormDebug.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "app/App.h"
#include "app/LastError.h"
#include "app/Settings.h"
#include "audio/AudioComponent.h"
#include "platform/Dialogs.h"
#include "sequencer/EventList.h"
#include "sequencer/MidiEngine.h"
#include "sequencer/SequencerState.h"
#include "sequencer/newMIDI.h"
#include "synth/SoundFontseVSTi.h"
#include "synth/SynthOut.h"

namespace {

// Shows live values of the sequencer, the synthesizer and the audio component, and keeps a log of
// caught errors. The constructor builds and connects the controls but starts nothing; Form_Load
// fills in the video switches and starts the timer, whose handler refreshes the labels and the
// log. The debug switch is written back at its click, the other video values only when
// Command1_Click closes the window. That handler also sets closing_, without which closeEvent
// refuses to close.
constexpr int kRefreshMs = 10;

// Designed in twips; placed at the screen's own scale.
int Px(int twips, int dpi) { return (twips * dpi + 720) / 1440; }

// At 96 dpi 15 twips make a pixel, so 240, 360, 1695, 255 become 16, 24, 113, 17. Each value is
// rounded to the nearest pixel on its own.
QRect Place(int left, int top, int width, int height, int dpi) {
  return QRect(Px(left, dpi), Px(top, dpi), Px(width, dpi), Px(height, dpi));
}

// The parent owns the new control, so the window's pointers are never deleted by hand.
template <typename Control>
Control* Make(QWidget* parent, const char* name, const char* text, QRect place) {
  auto* control = new Control(parent);
  control->setObjectName(QString::fromLatin1(name));
  // QPlainTextEdit has no setText, so for it this line compiles to nothing and the text argument
  // is ignored.
  if constexpr (requires { control->setText(QString()); }) control->setText(QString::fromLatin1(text));
  control->setGeometry(place);
  return control;
}

QString Address(const volatile void* p) { return QStringLiteral("0x%1").arg(quintptr(p), 0, 16); }

// For an address kept as an integer, so that both kinds print alike.
QString Address(uintptr_t p) { return Address(reinterpret_cast<const volatile void*>(p)); }

// Status, data 1 and data 2 in decimal, as the synthesizer was handed them.
QString MessageBytes(uint32_t packed) {
  // Shifts bind tighter than &, so each byte is moved down first and masked after. 0x00643C90
  // gives "144 60 100"; the top byte is not shown.
  return QStringLiteral("%1 %2 %3").arg(packed & 0xFF).arg(packed >> 8 & 0xFF).arg(packed >> 16 & 0xFF);
}

}  // namespace

FormDebug::FormDebug(App& app)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint),
      app_(app) {
  setObjectName(QStringLiteral("FormDebug"));
  setWindowTitle(QStringLiteral("Debug Console"));
  // The vertical resolution serves both directions, which keeps the design's proportions.
  const int dpi = logicalDpiY();
  setFixedSize(Px(6435, dpi), Px(4995, dpi));
  // The design's controls are sized for a small 8-point face.
  QFont face = font();
  face.setPointSize(8);
  setFont(face);
  const auto at = [dpi](int l, int t, int w, int h) { return Place(l, t, w, h, dpi); };
  // Each caption as wide as its text needs at this face, its value beside it rather than over it.
  Label1[0] = Make<QLabel>(this, "Label1(0)", "aByteAddress VAL =", at(240, 360, 1695, 255));
  LabelAddress = Make<QLabel>(this, "LabelAddress", "LabelAddress", at(1965, 360, 1575, 255));
  Label1[1] = Make<QLabel>(this, "Label1(1)", "MIDI DATA =", at(240, 720, 1095, 255));
  LabelMidiData = Make<QLabel>(this, "LabelMidiData", "LabelMidiData", at(1440, 720, 2295, 255));
  Label1[5] = Make<QLabel>(this, "Label1(5)", "SyProcAddr=", at(240, 1080, 1095, 255));
  labelSYProcAddress = Make<QLabel>(this, "labelSYProcAddress", "-", at(1440, 1080, 2295, 375));
  Label1[2] = Make<QLabel>(this, "Label1(2)", "Audio Engine LE=", at(240, 1680, 1665, 255));
  // Down to the log: the audio component's messages run to several lines.
  LabelLE = Make<QLabel>(this, "LabelLE", "0", at(1920, 1680, 1815, 1590));
  LabelLE->setWordWrap(true);
  LabelLE->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // The right-hand pairs start further left, so that a whole 64-bit address fits the window.
  Label1[4] = Make<QLabel>(this, "Label1(4)", "m Address =", at(3600, 360, 1095, 255));
  LabelMadd = Make<QLabel>(this, "LabelMadd", "-", at(4755, 360, 1620, 255));
  Label1[3] = Make<QLabel>(this, "Label1(3)", "Tot MSG =", at(3600, 720, 1095, 255));
  LabelTotalMsg = Make<QLabel>(this, "LabelTotalMsg", "-", at(4755, 720, 1620, 255));
  TextMidiExcept = Make<QPlainTextEdit>(this, "TextMidiExcept", "", at(30, 3300, 3765, 1455));
  TextMidiExcept->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Command3 = Make<QPushButton>(this, "Command3", "Clear", at(3840, 1560, 855, 495));
  Command4 = Make<QPushButton>(this, "Command4", "GS Reset", at(3840, 2055, 855, 495));
  Command2 = Make<QPushButton>(this, "Command2", "E_ver", at(3840, 2550, 855, 450));
  CheckDX = Make<QCheckBox>(this, "CheckDX", "VideoONDX", at(4830, 1620, 1530, 255));
  CheckDXDebug = Make<QCheckBox>(this, "CheckDXDebug", "DXDebug", at(4830, 1890, 1530, 255));
  TextDX1 = Make<QLineEdit>(this, "TextDX1", "Text1", at(4800, 2160, 1455, 285));
  TextDX2 = Make<QLineEdit>(this, "TextDX2", "Text1", at(4800, 2445, 1455, 285));
  Command1 = Make<QPushButton>(this, "Command1", "Close", at(5190, 4140, 1230, 495));
  // Only prepared here: no tick can come before Form_Load has filled the controls.
  RSTimer1 = new QTimer(this);
  RSTimer1->setObjectName(QStringLiteral("RSTimer1"));
  RSTimer1->setInterval(kRefreshMs);
  connect(RSTimer1, &QTimer::timeout, this, &FormDebug::RSTimer1_Timer);
  connect(Command3, &QPushButton::clicked, this, &FormDebug::Command3_Click);
  connect(Command4, &QPushButton::clicked, this, &FormDebug::Command4_Click);
  connect(Command2, &QPushButton::clicked, this, &FormDebug::Command2_Click);
  // clicked, unlike toggled, is not emitted by setChecked, so filling the box in Form_Load does
  // not run the handler.
  connect(CheckDXDebug, &QCheckBox::clicked, this, &FormDebug::CheckDXDebug_Click);
  connect(Command1, &QPushButton::clicked, this, &FormDebug::Command1_Click);
}

FormDebug::~FormDebug() = default;

// Topmost comes with the window's kind; its place is the system's.
void FormDebug::Form_Load() {
  const VideoDebugSwitches& dx = app_.videoDebug();
  // This switch lives in the settings, while the other three values come from the video debug
  // switches.
  CheckDX->setChecked(app_.settings().VideoOnDx);
  CheckDXDebug->setChecked(dx.debug);
  TextDX1->setText(QString::number(dx.mainStyle));
  TextDX2->setText(QString::number(dx.monitorStyle));
  RSTimer1->start();
}

void FormDebug::RSTimer1_Timer() {
  const SynthEngineState& synth = app_.synthEngine().state();
  // One atomic load takes the whole packed message, so the three bytes shown belong together.
  // Relaxed order promises nothing about other fields of the state.
  const QString bytes = MessageBytes(synth.shortMessage.load(std::memory_order_relaxed));
  const QString address = Address(synth.shortMessageAddress);
  LabelMidiData->setText(bytes);
  LabelAddress->setText(address);
  const audio::AudioComponent& audio = app_.audioComponent();
  // A code of zero leaves the label alone, so the last error stays readable after the component
  // reports none.
  if (audio.LastErrorCode() != 0) {
    // The three texts go in through one arg call, which fills its places in a single pass: a "%3"
    // inside the error text is not taken for a placeholder.
    LabelLE->setText(QStringLiteral("%1 %2\nMidi %3\nAddress %4")
                         .arg(audio.LastErrorCode())
                         .arg(QString::fromStdString(audio.LastErrorText()), bytes, address));
  }
  LabelMadd->setText(Address(&app_.songClock().EventIndex));
  LabelTotalMsg->setText(QString::number(app_.midi().eventList().Count));
  // The object every short message for the synthesizer is handed to.
  labelSYProcAddress->setText(Address(static_cast<const volatile void*>(&app_.synth())));
  // At most one error is logged per tick, as a line such as "| e:5 s:Mixer d:2".
  if (const auto error = LastError::Take()) {
    log_ += QStringLiteral("| e:%1 s:%2 d:%3\n")
                .arg(error->number)
                .arg(QString::fromStdString(error->source))
                .arg(error->systemCode);
  }
  // Set only when it changed, so that the reader's scrolling and selection stay.
  if (TextMidiExcept->toPlainText() != log_) {
    TextMidiExcept->setPlainText(log_);
    // setPlainText puts the view back at the top; this brings the newest line into sight.
    TextMidiExcept->verticalScrollBar()->setValue(TextMidiExcept->verticalScrollBar()->maximum());
  }
}

void FormDebug::Command3_Click() {
  LabelLE->clear();
  // The log goes together with the box: were it kept, the next tick would find the two different
  // and put the old text back.
  log_.clear();
  TextMidiExcept->clear();
}

void FormDebug::Command4_Click() {
  // With SoundFonts on, the reset goes to the synthesizer engine; otherwise it is sent to the MIDI
  // ports.
  if (app_.settings().SoundFonts)
    app_.synthEngine().ResetSynthGS();
  else
    app_.newMidi().SendResetAllPorts();
}

void FormDebug::Command2_Click() {
  app_.dialogs().Message("About", audio::AudioComponent::AboutText(), platform::MsgIcon::Information,
                         platform::MsgButtons::Ok);
}

void FormDebug::CheckDXDebug_Click() { app_.videoDebug().debug = CheckDXDebug->isChecked(); }

void FormDebug::Command1_Click() {
  app_.settings().VideoOnDx = CheckDX->isChecked();
  VideoDebugSwitches& dx = app_.videoDebug();
  dx.mainStyle = LeadingNumber(TextDX1->text());
  dx.monitorStyle = LeadingNumber(TextDX2->text());
  RSTimer1->stop();
  // Has to be set before close(), which calls closeEvent at once and would otherwise be refused.
  // The release comes last, and no member is touched after it.
  closing_ = true;
  close();
  app_.ReleaseFormDebug();
}

// The window has no close box: only "Close" ends it.
void FormDebug::closeEvent(QCloseEvent* event) {
  // An ignored close event leaves the window open, also when the system asks for the close.
  if (closing_) event->accept();
  else event->ignore();
}

// Finds the end of the number by hand, then converts just that piece. "  -12.5e1px" skips the
// blanks, cuts out "-12.5e1" and gives -125.
int32_t FormDebug::LeadingNumber(const QString& text) {
  const std::string s = text.toStdString();
  size_t i = s.find_first_not_of(" \t");
  if (i == std::string::npos) return 0;
  const size_t start = i;
  if (s[i] == '+' || s[i] == '-') ++i;
  // Moves i past a run of digits and returns how many there were; a count of zero leaves i in
  // place.
  const auto digits = [&] {
    const size_t from = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    return i - from;
  };
  size_t count = digits();
  if (i < s.size() && s[i] == '.') {
    ++i;
    // Digits on both sides of the point count together, so ".5" and "5." are numbers and a lone
    // "." is none.
    count += digits();
  }
  if (count == 0) return 0;
  // An exponent counts only when digits follow it.
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    // Looks ahead with j and leaves i alone until a digit is found: "3e+" is read as 3, "3e+2" as
    // 300.
    size_t j = i + 1;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
    if (j < s.size() && s[j] >= '0' && s[j] <= '9') {
      i = j;
      digits();
    }
  }
  std::string number = s.substr(start, i - start);
  // from_chars takes a leading minus but no plus. It also ignores the locale, so the decimal
  // separator is a point everywhere.
  if (number[0] == '+') number.erase(0, 1);
  double value = 0;
  std::from_chars(number.data(), number.data() + number.size(), value);
  // In the default rounding mode 2.5 becomes 2 and 3.5 becomes 4.
  value = std::nearbyint(value);
  // The range is checked before the cast, since converting a double outside int32_t is undefined.
  // 3000000000 gives 2147483647.
  if (!(value >= std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  return int32_t(value);
}
