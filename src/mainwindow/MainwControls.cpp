// The main window's controls that its layout places: title-bar elements, quick buttons,
// separator lines, the chord grid, the panes other parts of the program fill and the holders
// that are never on screen. User-interface thread.
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QTableWidget>
#include <algorithm>
#include <cmath>

#include "app/App.h"
#include "app/Utility.h"
#include "karaoke/LyricTags.h"
#include "mainwindow/ClickLabel.h"
#include "mainwindow/DJControl.h"
#include "mainwindow/Mainw.h"
#include "online/windows/ctrCatalogue.h"
#include "mainwindow/SearchCtl.h"
#include "mainwindow/SkinSlider.h"
#include "mainwindow/StatusLabel.h"
#include "mainwindow/MainwLine.h"
#include "mainwindow/ProgressControl.h"
#include "mainwindow/Twips.h"
#include "monitor/MelodyBar.h"
#include "synth/windows/EasyInstrument.h"
#include "instruments/windows/ChannelDetailInterface.h"
#include "instruments/windows/ctrZodadEdudido.h"

namespace {

template <typename Widget>
Widget* Named(QWidget* parent, const char* name, QRect geometry, bool shown) {
  auto* widget = new Widget(parent);
  widget->setObjectName(QString::fromLatin1(name));
  widget->setGeometry(geometry);
  widget->setVisible(shown);
  return widget;
}

// The quick buttons' design places in the bottom bar, twips.
constexpr int kQuickLeftTwips[6] = {15480, 16050, 16635, 17220, 17805, 18390};
constexpr int kQuickWidthTwips = 570;
constexpr int kQuickTopTwips = 90;
constexpr int kQuickHeightTwips = 645;

const QColor kEdgeColour(96, 112, 128);

// Relative luminance of a screen colour, 0 (black) to 1 (white).
double Luminance(const QColor& colour) {
  const auto linear = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
  return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
}

double Contrast(const QColor& a, const QColor& b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

const QColor kDarkField(12, 14, 18);
const QColor kLightField(246, 242, 232);

// A rounded field painted behind a label's text, just before the label paints it. The text
// keeps whatever colour its callers give it (palette or style sheet, flashing or the user's
// karaoke colour), and the field is the dark or the light one, whichever it stands out on
// more, so it reads on the light status bar and on the black window alike.
class ReadableField : public QObject {
 public:
  explicit ReadableField(QLabel* label) : QObject(label), label_(*label) { label->installEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &label_ && event->type() == QEvent::Paint && !label_.text().isEmpty()) Paint();
    return false;
  }

 private:
  void Paint() {
    const QColor text = label_.palette().color(label_.foregroundRole());
    const QColor field = Contrast(text, kDarkField) >= Contrast(text, kLightField) ? kDarkField : kLightField;
    constexpr int kPad = 6;
    // A status label draws its text shortened to fit: the field fits what is drawn.
    const auto* status = dynamic_cast<const StatusLabel*>(&label_);
    const QString shown = status ? status->ShownText() : label_.text();
    const int width = std::min(label_.width(), label_.fontMetrics().horizontalAdvance(shown) + 2 * kPad);
    const QRect place = QStyle::alignedRect(label_.layoutDirection(), label_.alignment(),
                                            QSize(width, label_.height()), label_.rect());
    QPainter painter(&label_);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(field);
    painter.drawRoundedRect(QRectF(place).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
  }

  QLabel& label_;
};

// The quick buttons' pictures, light strokes on a dark tile, 32 x 32.
const QColor kTile(16, 26, 42);
const QColor kInk(220, 220, 220);
const QColor kAccent(85, 160, 183);

// A drum with two crossed sticks: the drummer.
void DrawDrum(QPainter& p) {
  p.drawEllipse(QRectF(7, 13, 18, 6));
  p.drawLine(QPointF(7, 16), QPointF(7, 24));
  p.drawLine(QPointF(25, 16), QPointF(25, 24));
  p.drawArc(QRectF(7, 21, 18, 6), 180 * 16, 180 * 16);
  p.setPen(QPen(kAccent, 2, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(8, 5), QPointF(18, 14));
  p.drawLine(QPointF(24, 5), QPointF(14, 14));
}

// A deck with its record and tone arm: the DJ panel.
void DrawDeck(QPainter& p) {
  p.drawRoundedRect(QRectF(4, 6, 24, 20), 2, 2);
  p.drawEllipse(QRectF(6, 8, 16, 16));
  p.setBrush(kAccent);
  p.drawEllipse(QRectF(12, 14, 4, 4));
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(kAccent, 1.8, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(25, 9), QPointF(24, 20));
  p.drawLine(QPointF(24, 20), QPointF(20, 22));
}

// Two beamed notes on a staff: the melody bar.
void DrawMelody(QPainter& p) {
  for (int y : {9, 14, 19, 24}) p.drawLine(QPointF(4, y), QPointF(28, y));
  p.setPen(QPen(kAccent, 1.8));
  p.setBrush(kAccent);
  p.drawEllipse(QRectF(8, 19, 6, 4.5));
  p.drawEllipse(QRectF(18, 15, 6, 4.5));
  p.drawLine(QPointF(13.5, 21), QPointF(13.5, 7));
  p.drawLine(QPointF(23.5, 17), QPointF(23.5, 5));
  p.setPen(QPen(kAccent, 3));
  p.drawLine(QPointF(13.5, 7), QPointF(23.5, 5));
}

// Four white keys and three black ones: the keyboard window.
void DrawKeys(QPainter& p) {
  p.setBrush(kInk);
  p.setPen(QPen(kTile, 1));
  for (int k = 0; k < 4; ++k) p.drawRect(QRectF(4 + k * 6, 7, 6, 18));
  p.setBrush(kTile);
  for (int k = 1; k < 4; ++k) p.drawRect(QRectF(2 + k * 6, 7, 4, 10));
}

// A compact disc: the CD player.
void DrawDisc(QPainter& p) {
  p.drawEllipse(QRectF(5, 5, 22, 22));
  p.setPen(QPen(kAccent, 1.4));
  p.drawArc(QRectF(9, 9, 14, 14), 30 * 16, 80 * 16);
  p.setPen(QPen(kInk, 1.6));
  p.drawEllipse(QRectF(13.5, 13.5, 5, 5));
}

// An empty slot: the button without a tool.
void DrawSlot(QPainter& p) {
  p.setPen(QPen(kInk, 1.4, Qt::DashLine));
  p.drawRoundedRect(QRectF(8, 8, 16, 16), 3, 3);
}

QIcon QuickPicture(size_t index) {
  constexpr int kSide = 32;
  QPixmap picture(kSide, kSide);
  picture.fill(Qt::transparent);
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(kTile);
  p.drawRoundedRect(QRectF(0.5, 0.5, kSide - 1, kSide - 1), 6, 6);
  p.setPen(QPen(kInk, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  constexpr void (*kDrawings[6])(QPainter&) = {DrawDrum, DrawDeck, DrawMelody, DrawKeys, DrawDisc, DrawSlot};
  kDrawings[index](p);
  p.end();
  return QIcon(picture);
}

// What each quick button opens; the last one has no tool.
constexpr const char* kQuickTips[6] = {"Drummer", "DJ deck", "Melody bar", "Piano keyboard", "CD player",
                                       "No tool on this button"};

// A place given in twips inside a frame, in that frame's pixels.
QRect Twips(const QWidget& frame, int left, int top, int width, int height) {
  return {PixelsX(frame, left), PixelsY(frame, top), PixelsX(frame, width), PixelsY(frame, height)};
}

QLabel* Caption(QWidget* parent, const char* name, QRect geometry, const char* text, const char* style,
                bool shown = true) {
  auto* label = Named<QLabel>(parent, name, geometry, shown);
  label->setText(QString::fromUtf8(text));
  label->setStyleSheet(QString::fromLatin1(style));
  return label;
}

QSlider* Fader(QWidget* parent, const char* name, QRect geometry, int minimum, int maximum, int value,
               bool shown = true) {
  auto* slider = Named<SkinSlider>(parent, name, geometry, shown);
  slider->setOrientation(Qt::Vertical);
  slider->setRange(minimum, maximum);
  slider->setValue(value);
  slider->setFocusPolicy(Qt::NoFocus);
  return slider;
}

QPushButton* ToggleButton(QWidget* parent, const char* name, QRect geometry, const QString& text, bool shown = true) {
  auto* button = Named<QPushButton>(parent, name, geometry, shown);
  button->setText(text);
  button->setCheckable(true);
  button->setFocusPolicy(Qt::NoFocus);
  return button;
}

// Windows colours of the status bar's menu labels (0x00BBGGRR): &H281700, &H800000, &H000080.
constexpr char kMenuText[] = "color: rgb(0, 23, 40);";
constexpr char kSongsText[] = "color: rgb(0, 0, 128);";
constexpr char kHelpText[] = "color: rgb(128, 0, 0);";
constexpr char kPanelText[] = "color: rgb(224, 224, 224); font-size: 10px;";
constexpr char kPanelHead[] = "color: rgb(160, 170, 180); font-size: 8px;";

// The 16-channel panel's rows, twips inside the mixer panel.
constexpr int kRowTopTwips = 1275;
constexpr int kRowStepTwips = 210;
constexpr int kRowHeightTwips = 195;
// The device labels of the holder panel: 825 x 195, one under the other from 2025.
constexpr int kDevOutLeftTwips = 7455;
constexpr int kDevOutTopTwips = 2025;

}  // namespace

void Mainw::BuildLayoutControls() {
  // Status bar: the background picture lies under everything else of the bar.
  BarPic = Named<QLabel>(FrameStatus, "BarPic", QRect(0, 0, FrameStatus->width(), FrameStatus->height()), true);
  BarPic->lower();
  // While the song grid has the focus, the selected song stands in place of the playing one:
  // the black field covers the playing title, so that the two are never drawn over each other.
  LbList = Named<QLabel>(FrameStatus, "LbList", LabelCurrent->geometry(), false);
  LbList->setStyleSheet(QStringLiteral("background: black; color: white;"));
  LabelCurrent->stackUnder(LbList);
  // 18 pixels wide: the window-size picture begins 280 twips to its right.
  Labelminimize = Named<QLabel>(FrameStatus, "Labelminimize", QRect(0, 0, 18, 24), true);
  Labelminimize->setText(QStringLiteral("-"));
  Labelminimize->setAlignment(Qt::AlignCenter);
  Labelminimize->setStyleSheet(LabelClose->styleSheet());
  ImageStdNotify = Named<QLabel>(FrameStatus, "ImageStdNotify", QRect(0, 3, 24, 20), true);
  // The time controls' lefts and the slider's width come from the title-bar layout, which
  // keeps them clear of the watch at every window width.
  LabelTimeLine = Named<QLabel>(FrameStatus, "LabelTimeLine", QRect(0, 3, 60, 20), false);
  labelTime = Named<QLabel>(FrameStatus, "labelTime", QRect(0, 3, 60, 20), true);
  LabelCountDown = Named<QLabel>(FrameStatus, "LabelCountDown", QRect(0, 3, 60, 20), true);
  SliderTime = Named<QSlider>(FrameStatus, "SliderTime", QRect(0, 3, 160, 20), false);
  SliderTime->setOrientation(Qt::Horizontal);
  SliderTime->setRange(0, 100);
  // Centred, so that the text stands in the middle of its field.
  LabelCountDown->setAlignment(Qt::AlignCenter);
  new ReadableField(LabelCountDown);
  new ReadableField(LabelSave);
  Line8 = new LineControl(FrameStatus, "Line8", kEdgeColour, 0, (FrameStatus->height() - 1) * kTwipsPerPixel,
                          FrameStatus->width() * kTwipsPerPixel, (FrameStatus->height() - 1) * kTwipsPerPixel);

  // Bottom bar.
  for (size_t i = 0; i < quickIco.size(); ++i) {
    const QRect place(PixelsX(*FrameBottom, kQuickLeftTwips[i]), PixelsY(*FrameBottom, kQuickTopTwips),
                      PixelsX(*FrameBottom, kQuickWidthTwips), PixelsY(*FrameBottom, kQuickHeightTwips));
    quickIco[i] = Named<QPushButton>(FrameBottom, "quickIco", place, false);
    quickIco[i]->setProperty("index", int(i));
    quickIco[i]->setIcon(QuickPicture(i));
    quickIco[i]->setIconSize(QSize(28, 28));
    quickIco[i]->setToolTip(QString::fromLatin1(kQuickTips[i]));
    quickIco[i]->setFocusPolicy(Qt::NoFocus);
    // Their commands come with the tools they start.
    quickIco[i]->setEnabled(false);
  }
  Line1 = new LineControl(FrameBottom, "Line1", kEdgeColour, 0, 0, FrameBottom->width() * kTwipsPerPixel, 0);
  Line2 = new LineControl(FrameMixer, "Line2", kEdgeColour, (FrameMixer->width() - 1) * kTwipsPerPixel, 0,
                          (FrameMixer->width() - 1) * kTwipsPerPixel, FrameMixer->height() * kTwipsPerPixel);

  // Panes at their design sizes, hidden until their owners show them.
  SearchCtl = new ::SearchCtl(app_, this);
  SearchCtl->hide();
  RunTitleSearch = [this] { SearchCtl->SetSearch(1); };
  // The lyric sync saves at the end of a song it is timing, and carries an exported song's
  // lyrics into the audio file made of it.
  FinishSync = [this] { app_.syncro().FinishSync(); };
  TransportHooks.CarryLyricsToAudio = [this](const std::string& path) { app_.syncro().CarryLyricsToAudio(path); };
  TransportHooks.WebSearchSong = [this] { app_.utility().WebSearchSong(); };
  ImageNotify = Named<QLabel>(this, "ImageNotify", QRect(0, 53, 50, 40), false);
  FrameNotifications = Named<QFrame>(this, "FrameNotifications", QRect(0, 53, 232, 164), false);
  FrameNotifications->setFrameShape(QFrame::Box);
  ImageIndicator = Named<QLabel>(this, "ImageIndicator", QRect(1, 0, 19, 12), false);
  MelodyBarPICALL = Named<MelodyBarPicture>(this, "MelodyBarPICALL", QRect(0, 0, MelodyBarE_accordi::kBarWidth, 29), false);
  // The bar paints its own position line, which moves with the song.
  LineMelody = new LineControl(MelodyBarPICALL, "LineMelody", Qt::red, 0, 0, 0, 29 * kTwipsPerPixel);
  LineMelody->hide();
  MelodyBarPICALL->installEventFilter(this);
  ctrCatalogue = new ::ctrCatalogue(app_, *this, this);
  ctrCatalogue->hide();
  ctrZodadEdudido1 = new ::ctrZodadEdudido(app_, *this, this);
  ctrZodadEdudido1->hide();
  DJControl1 = new DJControl(app_, *this, this);
  DJControl1->hide();
  ChannelDetailInterface = new ::ChannelDetailInterface(app_, *this);
  EasyInstrument = new ::EasyInstrument(app_, this);
  EasyInstrument->hide();
  antvideo = Named<QWidget>(this, "antvideo", QRect(0, 0, 180, 270), false);
  picCDG = Named<QWidget>(this, "picCDG", QRect(0, 0, 300, 248), false);
  // Their showing and hiding keep the view flags; the mixer panel's moves the song list.
  for (QWidget* pane : {static_cast<QWidget*>(ctrCatalogue), static_cast<QWidget*>(ctrZodadEdudido1), DJControl1, static_cast<QWidget*>(FrameMixer)})
    pane->installEventFilter(this);

  // Never on screen: their frame stays hidden.
  ChordFlex = Named<QTableWidget>(FrameUnused, "ChordFlex", QRect(0, 0, 573, 24), true);
  ChordFlex->setRowCount(1);
  ChordFlex->horizontalHeader()->hide();
  ChordFlex->verticalHeader()->hide();
  ChordFlex->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  ChordFlex->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  ChordFlex->setEditTriggers(QAbstractItemView::NoEditTriggers);
  LabelKey1 = Named<QLabel>(FrameUnused, "LabelKey1", QRect(320, 0, 60, 20), true);
  LabelKey2 = Named<QLabel>(FrameUnused, "LabelKey2", QRect(320, 20, 60, 20), true);
}

// Controls of the status bar, the notification banner, the bottom bar's mixer and folder
// buttons, the mixer panel and the holder panel that is never shown.
void Mainw::BuildPanelControls() {
  LabelDatabase = Caption(FrameStatus, "LabelDatabase", Twips(*FrameStatus, 4095, 45, 1275, 300), "Database", kMenuText);
  LabelExtra = Caption(FrameStatus, "LabelExtra", Twips(*FrameStatus, 5490, 45, 975, 300), "Extra", kMenuText);
  LabelSongs = Caption(FrameStatus, "LabelSongs", Twips(*FrameStatus, 6525, 45, 1500, 300), "Demo Songs", kSongsText);
  LabelHelp = Caption(FrameStatus, "LabelHelp", Twips(*FrameStatus, 8085, 45, 750, 300), "Help", kHelpText);
  for (QLabel* label : {LabelDatabase, LabelExtra, LabelSongs, LabelHelp}) label->setCursor(Qt::PointingHandCursor);

  const QFrame& banner = *FrameNotifications;
  // The banner's texts are dark: it gets a light field of its own over the panes.
  FrameNotifications->setAutoFillBackground(true);
  QPalette bannerPalette = FrameNotifications->palette();
  bannerPalette.setColor(QPalette::Window, QColor(240, 242, 245));
  FrameNotifications->setPalette(bannerPalette);
  LabeNotifyclose = Caption(FrameNotifications, "LabeNotifyclose", Twips(banner, 3195, -45, 255, 390), "x", kMenuText);
  LabeNotifyclose->setAlignment(Qt::AlignCenter);
  LabelMessage = Caption(FrameNotifications, "LabelMessage", Twips(banner, 90, 375, 2880, 1590),
                         "Service temporarely not available.", kMenuText);
  LabelMessage->setWordWrap(true);
  LabelMessage->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  LabelDetails = Caption(FrameNotifications, "LabelDetails", Twips(banner, 75, 2055, 2835, 225), "Details",
                         "color: rgb(0, 0, 255); text-decoration: underline;");
  // The texts come from a server: markup in them is shown, not drawn.
  LabelMessage->setTextFormat(Qt::PlainText);
  LabelDetails->setTextFormat(Qt::PlainText);

  CheckMixer = ToggleButton(FrameBottom, "CheckMixer", QRect(602, 6, 60, 22), QStringLiteral("Mixer"));
  connect(CheckMixer, &QPushButton::clicked, this, &Mainw::CheckMixer_Click);
  Command8 = Named<QPushButton>(FrameBottom, "Command8", QRect(602, 29, 60, 22), true);
  Command8->setText(QStringLiteral("Folder"));
  Command8->setFocusPolicy(Qt::NoFocus);

  // The song-list and search buttons beside the folder button.
  openList = Named<QPushButton>(FrameBottom, "openList", QRect(666, 6, 60, 22), true);
  openList->setText(QStringLiteral("Lists"));
  openList->setFocusPolicy(Qt::NoFocus);
  connect(openList, &QPushButton::clicked, this, &Mainw::openList_Click);
  cmdRicerca = Named<QPushButton>(FrameBottom, "cmdRicerca", QRect(666, 29, 60, 22), true);
  cmdRicerca->setText(QStringLiteral("Search"));
  cmdRicerca->setFocusPolicy(Qt::NoFocus);
  connect(cmdRicerca, &QPushButton::clicked, this, &Mainw::cmdRicerca_Click);

  TextRS = Named<QLineEdit>(FrameList, "TextRS", QRect(4, 4, 200, 22), false);
  TextRS->setFocusPolicy(Qt::NoFocus);

  // The 16-channel panel, at the top of the mixer panel.
  const QFrame& mixer = *FrameMixer;
  LabelUseKey = Caption(FrameMixer, "LabelUseKey", Twips(mixer, 60, 780, 3600, 225),
                        "KEYS 1..0,Q..Y for On/Off Channels", "color: rgb(255, 200, 64); font-size: 10px;", false);
  Label3 = Caption(FrameMixer, "Label3", Twips(mixer, 60, 1050, 3600, 210),
                   "CH                    Voice Name                              Volume   ", kPanelHead);
  for (int ch = 1; ch <= 16; ++ch) {
    const auto i = static_cast<size_t>(ch - 1);
    const int top = kRowTopTwips + kRowStepTwips * (ch - 1);
    LabelEtCh[i] = Caption(FrameMixer, "LabelEtCh", Twips(mixer, ch >= 10 ? 60 : 105, top, 225, kRowHeightTwips),
                           QString::number(ch).toLatin1().constData(), kPanelText);
    LabelEtCh[i]->setProperty("index", ch - 1);
    LabelEtCh[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ShActiv[i] = Named<QFrame>(FrameMixer, "ShActiv", Twips(mixer, 360, top + 45, 105, 105), true);
    ShActiv[i]->setProperty("index", ch);
    ShActiv[i]->setStyleSheet(QStringLiteral("background: rgb(40, 53, 53); border: 1px solid rgb(90, 100, 110);"));
  }

  // Time signature, bar and compressor, below the channel rows.
  Label2 = Caption(FrameMixer, "Label2", Twips(mixer, 60, 4710, 1050, 210), "Signature", kPanelHead);
  LabelTsig = Caption(FrameMixer, "LabelTsig", Twips(mixer, 60, 4935, 1050, 225), "4 / 4", kPanelText);
  Label4 = Caption(FrameMixer, "Label4", Twips(mixer, 1200, 4710, 1050, 210), "Current", kPanelHead);
  LabelBars = Caption(FrameMixer, "LabelBars", Twips(mixer, 1200, 4935, 1050, 225), "0 : 0", kPanelText);
  // The MIDI-input lamp, dark red until input arrives.
  ShapeIN = Named<QFrame>(FrameMixer, "ShapeIN", Twips(mixer, 2400, 4740, 120, 120), true);
  ShapeIN->setToolTip(QStringLiteral("MIDI In"));
  ShapeIN->setStyleSheet(QStringLiteral("background: rgb(64, 0, 0); border: 1px solid rgb(90, 100, 110);"));
  Label10[1] = Caption(FrameMixer, "Label10", Twips(mixer, 2340, 4950, 540, 225), "Comp", kPanelHead);
  Label10[1]->setProperty("index", 1);
  Label10[1]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  CheckComp = ToggleButton(FrameMixer, "CheckComp", Twips(mixer, 2910, 4875, 420, 390), QStringLiteral("C"));
  CmdFrameMixerMove = Named<QPushButton>(FrameMixer, "CmdFrameMixerMove", Twips(mixer, 0, 5445, 360, 210), true);
  CmdFrameMixerMove->setFocusPolicy(Qt::NoFocus);
  CmdFrameMixerMove->setStyleSheet(QStringLiteral("background: rgb(60, 66, 74); border: none;"));
  connect(CmdFrameMixerMove, &QPushButton::clicked, this, &Mainw::CmdFrameMixerMove_Click);

  // Meters, volumes, equaliser, gain and vocal remover.
  ProgressControl1 = new ProgressControl(FrameMixer, "ProgressControl1");
  ProgressControl2 = new ProgressControl(FrameMixer, "ProgressControl2");
  ProgressControl1->setGeometry(Twips(mixer, 60, 5760, 225, 1185));
  ProgressControl2->setGeometry(Twips(mixer, 315, 5760, 225, 1185));
  Label8[0] = Caption(FrameMixer, "Label8", Twips(mixer, 0, 6990, 570, 210), "Peaks", kPanelHead);
  SliderAudioVol = Fader(FrameMixer, "SliderAudioVol", Twips(mixer, 570, 5700, 540, 1695), 0, 100, 100);
  SliderMidiVol = Fader(FrameMixer, "SliderMidiVol", Twips(mixer, 615, 7665, 540, 1695), 1, 100, 100);
  Image6 = Caption(FrameMixer, "Image6", Twips(mixer, 1155, 5775, 1260, 270), "200  1.5k  10k", kPanelHead);
  Image6->setAlignment(Qt::AlignCenter);
  SliderCHGain = Fader(FrameMixer, "SliderCHGain", Twips(mixer, 2595, 5670, 540, 1695), 1, 199, 100);
  SliderVocalRemover = Fader(FrameMixer, "SliderVocalRemover", Twips(mixer, 3135, 5655, 540, 1695), 0, 100, 0);
  Label8[2] = Caption(FrameMixer, "Label8", Twips(mixer, 2535, 7395, 600, 210), "Gain", kPanelHead);
  Label8[3] = Caption(FrameMixer, "Label8", Twips(mixer, 3105, 7395, 660, 210), "V.Att.", kPanelHead);
  for (int i : {0, 2, 3}) {
    Label8[size_t(i)]->setProperty("index", i);
    Label8[size_t(i)]->setAlignment(Qt::AlignCenter);
  }

  // Reverb and chorus of the MIDI sound, and the cover presets.
  Label12 = Caption(FrameMixer, "Label12", Twips(mixer, 1110, 7755, 975, 255), "Rev      Cho", kPanelHead);
  SoundFrev = Fader(FrameMixer, "SoundFrev", Twips(mixer, 1110, 8040, 510, 1200), 0, 200, 100);
  SoundFCho = Fader(FrameMixer, "SoundFCho", Twips(mixer, 1575, 8040, 510, 1200), 0, 200, 100);
  Label9 = Caption(FrameMixer, "Label9", Twips(mixer, 2190, 7755, 1515, 210), "Midi cover", kPanelHead);
  ComboCover = Named<QComboBox>(FrameMixer, "ComboCover", Twips(mixer, 2190, 8040, 1515, 330), true);
  ComboCover->setFocusPolicy(Qt::NoFocus);
  ComboCover->setStyleSheet(QStringLiteral("font-size: 10px;"));
  connect(ComboCover, &QComboBox::activated, this, &Mainw::ComboCover_Click);
  Audiometer = Named<QLabel>(FrameMixer, "Audiometer", Twips(mixer, 60, 9900, 3540, 600), false);

  // Holders: their frame is never shown.
  const QFrame& holder = *FrameUnused;
  for (size_t k = 0; k < 2; ++k) {
    const int left = 4800 + int(k) * 600;
    SliderEFXMaster[k] = Fader(FrameUnused, "SliderEFXMaster", Twips(holder, left, 600, 540, 900), 0, 100, 0);
    SliderEFXSecond[k] = Fader(FrameUnused, "SliderEFXSecond", Twips(holder, left + 1200, 600, 540, 900), 0, 100, 0);
    SliderEFXMaster[k]->setProperty("index", int(k));
    SliderEFXSecond[k]->setProperty("index", int(k));
  }
  for (size_t k = 0; k < CheckDrum.size(); ++k) {
    CheckDrum[k] = ToggleButton(FrameUnused, "CheckDrum", Twips(holder, int(k) * 450, 900, 420, 390),
                                QString::number(k + 1));
    CheckDrum[k]->setProperty("index", int(k));
  }
  CheckLock = ToggleButton(FrameUnused, "CheckLock", Twips(holder, 0, 1350, 420, 390), QStringLiteral("Dev"));
  CheckLockVol = ToggleButton(FrameUnused, "CheckLockVol", Twips(holder, 450, 1350, 420, 390), QStringLiteral("Vol"));
  CheckLockEq = ToggleButton(FrameUnused, "CheckLockEq", Twips(holder, 900, 1350, 420, 390), QStringLiteral("Eq"));
  CheckLockCover =
      ToggleButton(FrameUnused, "CheckLockCover", Twips(holder, 1350, 1350, 420, 390), QStringLiteral("Cov"));
  // A button set in code keeps its file as it is: only a click writes.
  connect(CheckLock, &QPushButton::clicked, this, &Mainw::CheckLock_Click);
  connect(CheckLockVol, &QPushButton::clicked, this, &Mainw::CheckLockVol_Click);
  connect(CheckLockEq, &QPushButton::clicked, this, &Mainw::CheckLockEq_Click);
  connect(CheckLockCover, &QPushButton::clicked, this, &Mainw::CheckLockCover_Click);
  for (int ch = 1; ch <= 16; ++ch) {
    const auto i = static_cast<size_t>(ch - 1);
    DevOut[i] = Caption(FrameUnused, "DevOut",
                        Twips(holder, kDevOutLeftTwips, kDevOutTopTwips + kRowStepTwips * (ch - 1), 825, 195), "-",
                        kPanelText);
    DevOut[i]->setProperty("index", ch);
  }
}
