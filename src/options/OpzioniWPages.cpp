// The options window's controls, page by page, and the page buttons' grid. The controls of
// pages 3 and 7 and of the holder are built like the others although nothing shows them: they
// carry their settings through each opening. User-interface thread.
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "mainwindow/Twips.h"
#include "options/OptionControls.h"
#include "options/OpzioniW.h"

namespace {

// The page buttons' grid: two rows of four, 480 twips high.
struct GridCell {
  // The page number. It also indexes Option1, Frame and both caption tables, so it has to stay
  // within 0 to 7.
  int button;
  // Positions and sizes are kept in twips and turned into pixels only in BuildPageButtons.
  int leftTwips;
  int widthTwips;
  int topTwips;
};
// The place on screen does not follow the page number: the first row shows 0, 1, 4 and 2. Each
// left edge is the sum of the widths before it, as in 2130 + 2130 + 2190 = 6450, so a changed
// width moves every cell to its right.
constexpr GridCell kPageGrid[] = {
    {0, 0, 2130, 0},   {1, 2130, 2130, 0},   {4, 4260, 2190, 0},   {2, 6450, 2160, 0},
    {7, 0, 2130, 480}, {6, 2130, 2130, 480}, {3, 4260, 2190, 480}, {5, 6450, 2160, 480},
};
// Equal to the top of the second row, so the two rows touch without a gap or an overlap.
constexpr int kPageButtonHeightTwips = 480;

// Fixed captions of the page buttons and frames; LocalizeOptionsDialog sets the others.
constexpr const char* kFixedButtonCaptions[8] = {"", "", "Audio / Video", "", "", "CDG / Video", "SongList", ""};
// Indexed by page like the button captions, but not filled alike: page 2 has a fixed caption on
// its button and none on its frame, page 3 the other way round.
constexpr const char* kFixedFrameCaptions[8] = {"", "", "", "Chord TxT", "", "CDG / Video", "Song List", ""};

// Being a template, it hands back the widget's own type, so a control can be created, named and
// assigned to its typed member in one expression.
template <typename W>
W* Named(W* widget, const QString& name) {
  widget->setObjectName(name);
  return widget;
}

// Builds the name of an array element: Indexed("Frame", 3) gives "Frame(3)". The number goes in by
// a second arg() call on the result of the first, so a name must not contain a percent sign with a
// digit.
QString Indexed(const char* name, int index) { return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(index); }

// The lists are still empty when they are built. AdjustToContents lets their width follow the
// entries that FillChoiceLists puts in later.
QComboBox* List(QWidget* parent, const QString& name) {
  auto* list = Named(new QComboBox(parent), name);
  list->setEditable(false);
  list->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  return list;
}

// Without a text the box is created blank; a text is given here only where the caption is fixed.
QCheckBox* Check(QWidget* parent, const QString& name, const char* text = "") {
  return Named(new QCheckBox(QString::fromUtf8(text), parent), name);
}

QLabel* Caption(QWidget* parent, const QString& name, const char* text = "") {
  auto* label = Named(new QLabel(QString::fromUtf8(text), parent), name);
  // Off by default, so a caption keeps to one line and asks for its full width. BuildCommands
  // turns it on again for Label4.
  label->setWordWrap(false);
  return label;
}

QPushButton* Button(QWidget* parent, const QString& name, const char* text = "...") {
  auto* button = Named(new QPushButton(QString::fromUtf8(text), parent), name);
  // The three-dot buttons stand beside a swatch or a label and get one narrow width. The
  // comparison goes through string_view because == on two char pointers would compare addresses,
  // not characters.
  if (std::string_view(text) == "...") button->setFixedWidth(28);
  return button;
}

ColorSwatch* Swatch(QWidget* parent, const QString& name) {
  auto* swatch = Named(new ColorSwatch(parent), name);
  // The common swatch size. BuildPage4 sets another one for the preset colours after this call.
  swatch->setFixedSize(36, 18);
  return swatch;
}

// Creates the label that shows a slider's value; SliderChanged writes the number. The minimum
// width and the right alignment keep the slider beside it from shifting when the value goes from
// one digit to three.
QLabel* Mirror(QWidget* parent, const QString& name) {
  auto* label = Caption(parent, name);
  label->setMinimumWidth(40);
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return label;
}

QFrame* Line(QWidget* parent, const QString& name) {
  auto* line = Named(new QFrame(parent), name);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  return line;
}

// A row of widgets, left-aligned.
QHBoxLayout* Row(std::initializer_list<QWidget*> widgets) {
  // Takes the widgets as pointers, so they must have been created before the call. The row has no
  // parent yet; the addLayout call that receives it takes over its ownership.
  auto* row = new QHBoxLayout;
  for (QWidget* w : widgets) row->addWidget(w);
  // The stretch at the end takes the spare width, which keeps the widgets at their own size on the
  // left.
  row->addStretch(1);
  return row;
}

QGroupBox* PageFrame(QWidget* parent, int page) {
  auto* frame = Named(new QGroupBox(QString::fromUtf8(kFixedFrameCaptions[page]), parent), Indexed("Frame", page));
  // An explicit hide lasts when the parent is shown, so opening the window does not bring up all
  // the pages at once.
  frame->hide();
  return frame;
}

// Each page's controls stand from its top; what is left of its height stays empty.
QVBoxLayout* PageLayout(QGroupBox* frame) {
  // Passing the frame to the constructor installs the layout on it and makes the frame its owner.
  auto* layout = new QVBoxLayout(frame);
  layout->setSpacing(4);
  return layout;
}

// Has to be the last call for a page: a row added after the stretch would be pushed to the bottom
// of the frame.
void EndPage(QVBoxLayout* layout) { layout->addStretch(1); }

}  // namespace

// Creates the buttons, the hidden holder and all eight frames. It has to run before the BuildPage
// methods and BuildHolder, which take their parent from Frame and FrameNotUsed.
void OpzioniW::BuildPageButtons() {
  for (const GridCell& cell : kPageGrid) {
    auto* button = Named(new PageButton(cell.button, this), Indexed("Option1", cell.button));
    button->setText(QString::fromUtf8(kFixedButtonCaptions[cell.button]));
    // Left, top, width and height are each cut down to whole pixels on their own.
    button->setGeometry(int(cell.leftTwips / kTwipsPerPixel), int(cell.topTwips / kTwipsPerPixel),
                        int(cell.widthTwips / kTwipsPerPixel), int(kPageButtonHeightTwips / kTwipsPerPixel));
    // Pages 3, 5, 6 and 7 are never opened.
    button->setEnabled(cell.button != 3 && cell.button < 5);
    // The page number is copied into the lambda, so each button keeps its own after the loop has
    // moved on.
    connect(button, &QPushButton::clicked, this, [this, index = cell.button] { ShowOptionsPage(int16_t(index)); });
    // Stored by page number, not by place in the grid, so Option1[4] is the third button of the
    // first row.
    Option1[size_t(cell.button)] = button;
  }
  // Created before the frames, as it becomes the parent of two of them. A child of a hidden widget
  // is not shown either, so whatever is put in here stays out of sight.
  FrameNotUsed = Named(new QGroupBox(QStringLiteral("Frame1"), this), QStringLiteral("FrameNotUsed"));
  FrameNotUsed->hide();
  // Frames 3 and 7 go into the holder, the other six directly into the window. The cast gives both
  // branches of the choice one common pointer type.
  for (int page = 0; page < 8; ++page)
    Frame[size_t(page)] = PageFrame(page == 3 || page == 7 ? static_cast<QWidget*>(FrameNotUsed) : this, page);
}

// Builds page 0 in the pattern the other pages share: first all controls as children of the frame,
// then the layout that arranges them. The order matters, because the rows take the member pointers
// by value and would get unset ones otherwise.
void OpzioniW::BuildPage0() {
  QGroupBox* f = Frame[0];
  ComboLanguage = List(f, QStringLiteral("ComboLanguage"));
  ComboFps = List(f, QStringLiteral("ComboFps"));
  // Only the first of the three melody lists stands on this page. BuildHolder creates the other
  // two, and FillChoiceLists needs all three.
  ComboMelody[0] = List(f, Indexed("ComboMelody", 0));
  ComboRowList = List(f, QStringLiteral("ComboRowList"));
  ComboListOrder = List(f, QStringLiteral("ComboListOrder"));
  ComboCellHeight = List(f, QStringLiteral("ComboCellHeight"));
  ComboSlistCol = List(f, QStringLiteral("ComboSlistCol"));
  ComboMaxCarCell = List(f, QStringLiteral("ComboMaxCarCell"));
  NOStartSubito = Check(f, QStringLiteral("NOStartSubito"));
  CheckFrameSkip = Check(f, QStringLiteral("CheckFrameSkip"));
  CheckWatch = Check(f, QStringLiteral("CheckWatch"));
  CheckRand = Check(f, QStringLiteral("CheckRand"));
  CheckAutoUpgrade = Check(f, QStringLiteral("CheckAutoUpgrade"));
  CheckMelodyBar = Check(f, QStringLiteral("CheckMelodyBar"));
  CheckdblBuff = Check(f, QStringLiteral("CheckdblBuff"), "Screen Double Buffer");
  CheckStop = Check(f, QStringLiteral("CheckStop"));
  static constexpr const char* kColourLabels[6] = {"Background", "Selection",  "Midi Song",
                                                   "Audio Song", "Song CDG",   "Video Song"};
  // Covers entries 0 to 5 of the three song-list colour arrays; BuildPage6 creates 6 to 11. Both
  // loops have to change together, or an entry is left without its widget.
  for (int i = 0; i < 6; ++i) {
    SongListColor[size_t(i)] = Swatch(f, Indexed("SongListColor", i));
    CmdChCol[size_t(i)] = Button(f, Indexed("CmdChCol", i));
    LabelClSl[size_t(i)] = Caption(f, Indexed("LabelClSl", i), kColourLabels[i]);
  }
  // These five labels belong to this page's lists. BuildPage6 creates the remaining indices 2, 5,
  // 6, 7, 8 and 10 of the same array.
  for (int i : {0, 1, 3, 4, 9}) SlistLabel[size_t(i)] = Caption(f, Indexed("SlistLabel", i));
  LabelGen[0] = Caption(f, Indexed("LabelGen", 0), "SONG LIST");
  LabelGen[1] = Caption(f, Indexed("LabelGen", 1));
  // Entries 0 and 1 of this array are created in BuildHolder.
  LabelOG[2] = Caption(f, Indexed("LabelOG", 2), "LANGUAGE");
  LabelInterfaccia = Caption(f, QStringLiteral("LabelInterfaccia"));
  LineGen[0] = Line(f, Indexed("LineGen", 0));
  LineGen[1] = Line(f, Indexed("LineGen", 1));

  QVBoxLayout* page = PageLayout(f);
  page->addLayout(Row({LabelOG[2], ComboLanguage}));
  page->addWidget(LineGen[0]);
  page->addWidget(LabelGen[0]);
  // One grid holds two blocks side by side: swatch, button and label in columns 0 to 2, and the
  // captions with their lists in columns 4 and 5.
  auto* lists = new QGridLayout;
  for (int i = 0; i < 6; ++i) {
    lists->addWidget(SongListColor[size_t(i)], i, 0);
    lists->addWidget(CmdChCol[size_t(i)], i, 1);
    lists->addWidget(LabelClSl[size_t(i)], i, 2);
  }
  // The order of the pairs is the order on screen, and it is not that of the label indices.
  const std::pair<QLabel*, QComboBox*> listRows[] = {{SlistLabel[1], ComboRowList},
                                                     {SlistLabel[9], ComboSlistCol},
                                                     {SlistLabel[0], ComboListOrder},
                                                     {SlistLabel[3], ComboCellHeight},
                                                     {SlistLabel[4], ComboMaxCarCell}};
  int row = 0;
  for (const auto& [label, list] : listRows) {
    lists->addWidget(label, row, 4);
    // The row number goes up only here, after the caption has used it, so caption and list share a
    // row. The five pairs fill rows 0 to 4 beside the six colours.
    lists->addWidget(list, row++, 5);
  }
  // Column 3 holds no widget and serves as the gap between the blocks. The stretch on column 2
  // sends the spare width there and moves the lists to the right.
  lists->setColumnMinimumWidth(3, 16);
  lists->setColumnStretch(2, 1);
  page->addLayout(lists);
  page->addWidget(LineGen[1]);
  page->addWidget(LabelGen[1]);
  page->addLayout(Row({LabelInterfaccia, ComboFps, ComboMelody[0]}));
  // One column: two of the longer captions side by side do not fit the page in every language.
  for (QCheckBox* box : {NOStartSubito, CheckFrameSkip, CheckWatch, CheckRand, CheckAutoUpgrade, CheckMelodyBar,
                         CheckdblBuff, CheckStop})
    page->addWidget(box);
  EndPage(page);
}

void OpzioniW::BuildPage1() {
  QGroupBox* f = Frame[1];
  OutputDevCombo = List(f, QStringLiteral("OutputDevCombo"));
  // Keeps room for 30 characters, so the list has a usable width even while it holds no device or
  // only short names.
  OutputDevCombo->setMinimumContentsLength(30);
  CmdCheckNewMidi = Button(f, QStringLiteral("CmdCheckNewMidi"), "Refresh");
  // The range is 5 to 100. The reset value in the slider rules, 20, has to stay inside it, since a
  // QSlider forces any value into its range.
  SliderRis = Named(new OptionSlider(5, 100, f), QStringLiteral("SliderRis"));
  LabelRistimer = Mirror(f, QStringLiteral("LabelRistimer"));
  ComboMTask = List(f, QStringLiteral("ComboMTask"));
  ComboWaitPrimaNota = List(f, QStringLiteral("ComboWaitPrimaNota"));
  SysCombo = List(f, QStringLiteral("SysCombo"));
  CheckDedavu = Check(f, QStringLiteral("CheckDedavu"));
  CheckSysex = Check(f, QStringLiteral("CheckSysex"));
  MidiReset = Check(f, QStringLiteral("MidiReset"));
  CheckMidiComp = Check(f, QStringLiteral("CheckMidiComp"));
  Primanota = Check(f, QStringLiteral("Primanota"));
  // The boxes get no range here. NumberBox_Validate forces the number into the range of
  // NumberRules on leaving the box: 200 typed into LabelMaxDyn becomes 127, and 0 in LabelMinDyn
  // becomes 1.
  LabelMaxDyn = Named(new NumberBox(f), QStringLiteral("LabelMaxDyn"));
  LabelMinDyn = Named(new NumberBox(f), QStringLiteral("LabelMinDyn"));
  labelbaseVol = Named(new NumberBox(f), QStringLiteral("labelbaseVol"));
  for (NumberBox* box : {LabelMaxDyn, LabelMinDyn, labelbaseVol}) box->setFixedWidth(48);
  LabelStabilize = Caption(f, QStringLiteral("LabelStabilize"));
  Label13 = Caption(f, QStringLiteral("Label13"));
  Label9 = Caption(f, QStringLiteral("Label9"));
  LabelMtask = Caption(f, QStringLiteral("LabelMtask"));
  // Entry 1 of this array is created in BuildHolder.
  Label33[0] = Caption(f, Indexed("Label33", 0), "Midi tracks Vol % (1 - 100):");
  Label11 = Caption(f, QStringLiteral("Label11"), "Min dyn (1-80):");
  Label1 = Caption(f, QStringLiteral("Label1"));
  Label12 = Caption(f, QStringLiteral("Label12"), "Max dyn (80-127):");

  QVBoxLayout* page = PageLayout(f);
  page->addWidget(Label1);
  page->addLayout(Row({OutputDevCombo, CmdCheckNewMidi}));
  page->addLayout(Row({SysCombo, CheckSysex}));
  page->addWidget(MidiReset);
  page->addLayout(Row({Primanota, ComboWaitPrimaNota, LabelStabilize}));
  page->addLayout(Row({CheckMidiComp, Label11, LabelMinDyn, Label12, LabelMaxDyn}));
  page->addLayout(Row({Label33[0], labelbaseVol}));
  page->addWidget(CheckDedavu);
  page->addSpacing(12);
  page->addWidget(Label13);
  // Caption, control and value label take one column each. The second row has no value label, as a
  // list shows its own choice.
  auto* timer = new QGridLayout;
  timer->addWidget(Label9, 0, 0);
  timer->addWidget(SliderRis, 0, 1);
  timer->addWidget(LabelRistimer, 0, 2);
  timer->addWidget(LabelMtask, 1, 0);
  timer->addWidget(ComboMTask, 1, 1);
  page->addLayout(timer);
  EndPage(page);
}

void OpzioniW::BuildPage2() {
  QGroupBox* f = Frame[2];
  ComboAudio = List(f, QStringLiteral("ComboAudio"));
  // The same room for 30 characters as the MIDI output list on page 1.
  ComboAudio->setMinimumContentsLength(30);
  CmdCheckNewAudio = Button(f, QStringLiteral("CmdCheckNewAudio"), "Refresh");
  SliderFw = Named(new OptionSlider(1, 10, f), QStringLiteral("SliderFw"));
  labelGrFW = Mirror(f, QStringLiteral("labelGrFW"));
  // Of the three sliders on this page only this one marks the audio set-up as changed, by its
  // entry in the slider rules.
  SliderAudioBuff = Named(new OptionSlider(50, 1000, f), QStringLiteral("SliderAudioBuff"));
  LabelBuff = Mirror(f, QStringLiteral("LabelBuff"));
  // The range is uneven, -200 to 500, so the reset value 0 does not lie in the middle of the
  // slider.
  SliderAD = Named(new OptionSlider(-200, 500, f), QStringLiteral("SliderAD"));
  LblAD = Mirror(f, QStringLiteral("LblAD"));
  CheckVideoEngine = Check(f, QStringLiteral("CheckVideoEngine"));
  CheckNoDistTempo = Check(f, QStringLiteral("CheckNoDistTempo"));
  CheckAudioSync = Check(f, QStringLiteral("CheckAudioSync"), "MultiTask preload");
  CheckPreload = Check(f, QStringLiteral("CheckPreload"), "Pre-Load Audio");
  CheckFastLoad = Check(f, QStringLiteral("CheckFastLoad"));
  CheckAudioSilence = Check(f, QStringLiteral("CheckAudioSilence"));
  Label30 = Caption(f, QStringLiteral("Label30"), "FILES VIDEO");
  Label31 = Caption(f, QStringLiteral("Label31"), "Audio Delay (ms) :");
  Label2 = Caption(f, QStringLiteral("Label2"));
  LabelBff = Caption(f, QStringLiteral("LabelBff"));
  Label3[0] = Caption(f, Indexed("Label3", 0));

  QVBoxLayout* page = PageLayout(f);
  page->addWidget(Label2);
  page->addLayout(Row({ComboAudio, CmdCheckNewAudio}));
  auto* sliders = new QGridLayout;
  // Each row names caption, slider and value label together, so a label cannot end up beside the
  // wrong slider as long as the three stay in one entry.
  const std::tuple<QLabel*, OptionSlider*, QLabel*> rows[] = {
      {LabelBff, SliderAudioBuff, LabelBuff}, {Label3[0], SliderFw, labelGrFW}, {Label31, SliderAD, LblAD}};
  int row = 0;
  for (const auto& [caption, slider, mirror] : rows) {
    sliders->addWidget(caption, row, 0);
    sliders->addWidget(slider, row, 1);
    sliders->addWidget(mirror, row++, 2);
  }
  // Gives the spare width to the slider column; the captions and the value labels keep theirs.
  sliders->setColumnStretch(1, 1);
  page->addLayout(sliders);
  for (QCheckBox* box : {CheckAudioSilence, CheckFastLoad, CheckAudioSync, CheckPreload, CheckNoDistTempo})
    page->addWidget(box);
  page->addSpacing(12);
  page->addWidget(Label30);
  page->addWidget(CheckVideoEngine);
  EndPage(page);
}

// The frame of this page lies in the hidden holder. Its controls are created all the same, because
// other methods use them without a test: FillChoiceLists, for one, clears and fills ComboNotation,
// ComboBarSize and ComboChordBarCells.
void OpzioniW::BuildPage3() {
  QGroupBox* f = Frame[3];
  ComboNotation = List(f, QStringLiteral("ComboNotation"));
  ComboBarSize = List(f, QStringLiteral("ComboBarSize"));
  ComboChordBarCells = List(f, QStringLiteral("ComboChordBarCells"));
  CheckNoBass = Check(f, QStringLiteral("CheckNoBass"));
  CheckChoTrans = Check(f, QStringLiteral("CheckChoTrans"));
  CheckGEM = Check(f, QStringLiteral("CheckGEM"));
  CheckChordMel = Check(f, QStringLiteral("CheckChordMel"));
  CheckTxtKmon = Check(f, QStringLiteral("CheckTxtKmon"));
  for (int i = 0; i < 2; ++i) CheckTXTRTF[size_t(i)] = Check(f, Indexed("CheckTXTRTF", i));
  CheckScrollChord = Check(f, QStringLiteral("CheckScrollChord"));
  // Swatch, button and LabelCB share the index 0 to 5. LabelCB has a seventh entry, which is the
  // caption of ComboChordBarCells in the first row.
  for (int i = 0; i < 6; ++i) {
    ShapeCho[size_t(i)] = Swatch(f, Indexed("ShapeCho", i));
    CommandCD[size_t(i)] = Button(f, Indexed("CommandCD", i));
  }
  // Swatch, button and label with the same index make up one row further down, so the three arrays
  // have to keep equal lengths.
  for (int i = 0; i < 3; ++i) {
    ShapeTXT[size_t(i)] = Swatch(f, Indexed("ShapeTXT", i));
    CmdTXTCOL[size_t(i)] = Button(f, Indexed("CmdTXTCOL", i));
    LabelTxtCol[size_t(i)] = Caption(f, Indexed("LabelTxtCol", i));
  }
  CMD_TXTFNT = Button(f, QStringLiteral("CMD_TXTFNT"));
  // Label22 is shared by three methods: 3 and 4 are created here, 0 and 1 in BuildPage4, and 2 in
  // BuildHolder.
  Label22[3] = Caption(f, Indexed("Label22", 3), "<--- Font TXT");
  Label22[4] = Caption(f, Indexed("Label22", 4), "Example");
  LabelNotazione = Caption(f, QStringLiteral("LabelNotazione"));
  Label19 = Caption(f, QStringLiteral("Label19"), "Chord Bar");
  for (int i = 0; i < 7; ++i) LabelCB[size_t(i)] = Caption(f, Indexed("LabelCB", i));
  LabelTextRTF[0] = Caption(f, Indexed("LabelTextRTF", 0));

  QVBoxLayout* page = PageLayout(f);
  page->addLayout(Row({LabelNotazione, ComboNotation, Label19, ComboBarSize, LabelCB[6], ComboChordBarCells}));
  for (QCheckBox* box : {CheckNoBass, CheckChoTrans, CheckGEM, CheckChordMel, CheckScrollChord}) page->addWidget(box);
  for (int i = 0; i < 6; ++i) page->addLayout(Row({ShapeCho[size_t(i)], CommandCD[size_t(i)], LabelCB[size_t(i)]}));
  page->addWidget(LabelTextRTF[0]);
  for (int i = 0; i < 3; ++i)
    page->addLayout(Row({ShapeTXT[size_t(i)], CmdTXTCOL[size_t(i)], LabelTxtCol[size_t(i)]}));
  page->addLayout(Row({CMD_TXTFNT, Label22[3], Label22[4]}));
  page->addLayout(Row({CheckTXTRTF[0], CheckTXTRTF[1], CheckTxtKmon}));
  EndPage(page);
}

void OpzioniW::BuildPage4() {
  QGroupBox* f = Frame[4];
  ComboTema = List(f, QStringLiteral("ComboTema"));
  ComboKar = List(f, QStringLiteral("ComboKar"));
  ComboKar2 = List(f, QStringLiteral("ComboKar2"));
  ComboStretch = List(f, QStringLiteral("ComboStretch"));
  ComboExtraDim = List(f, QStringLiteral("ComboExtraDim"));
  CheckCodify = Check(f, QStringLiteral("CheckCodify"));
  CheckSfondo = Check(f, QStringLiteral("CheckSfondo"));
  // The range reaches equally far to both sides, so the reset value 0 stands in the middle.
  SliderKarOffset = Named(new OptionSlider(-1000, 1000, f), QStringLiteral("SliderKarOffset"));
  LabeloffsetValue = Mirror(f, QStringLiteral("LabeloffsetValue"));
  CmdFont = Button(f, QStringLiteral("CmdFont"));
  LabelFont = Caption(f, QStringLiteral("LabelFont"));
  LabelFont->setMinimumHeight(28);
  // Shows the chosen background colour. It is created directly instead of through Swatch, as it
  // has a size of its own.
  ShapeColor = Named(new ColorSwatch(f), QStringLiteral("ShapeColor"));
  ShapeColor->setFixedSize(60, 40);
  CustCol = Button(f, QStringLiteral("CustCol"));
  // The preset background colours. A double click on one runs LbColor_DblClick, which copies its
  // fill to ShapeColor, so a changed entry needs no change in the handler.
  static constexpr int kSwatchColours[5][3] = {{0, 0, 0}, {224, 224, 224}, {192, 0, 0}, {11, 41, 70}, {64, 0, 64}};
  for (int i = 0; i < 5; ++i) {
    LbColor[size_t(i)] = Swatch(f, Indexed("LbColor", i));
    // Replaces the size set by Swatch; the presets are narrower, as three of them stand side by
    // side.
    LbColor[size_t(i)]->setFixedSize(22, 18);
    LbColor[size_t(i)]->SetFillColor(ValueOfColor(kSwatchColours[i][0], kSwatchColours[i][1], kSwatchColours[i][2]));
  }
  // Index 0 and index 1 are two separate sets, each with a regular and a filling colour and a
  // label for either.
  for (int i = 0; i < 2; ++i) {
    ShapeKarColor[size_t(i)] = Swatch(f, Indexed("ShapeKarColor", i));
    ShapeBackColor[size_t(i)] = Swatch(f, Indexed("ShapeBackColor", i));
    LabelKB[size_t(i)] = Caption(f, Indexed("LabelKB", i));
    LabelKO[size_t(i)] = Caption(f, Indexed("LabelKO", i));
  }
  ShapeOutColor = Swatch(f, QStringLiteral("ShapeOutColor"));
  ShapeExtraColor = Swatch(f, QStringLiteral("ShapeExtraColor"));
  // The button numbers do not follow the swatches: 0 and 1 belong to the first pair, 4 and 5 to
  // the second, 2 to the outline and 3 to the extra line. The table below holds this assignment.
  for (int i = 0; i < 6; ++i) CmdKarCol[size_t(i)] = Button(f, Indexed("CmdKarCol", i));
  LabelKS = Caption(f, QStringLiteral("LabelKS"));
  LabelExColor = Caption(f, QStringLiteral("LabelExColor"));
  ColorPers = Caption(f, QStringLiteral("ColorPers"));
  Label22[0] = Caption(f, Indexed("Label22", 0), "<--- Font");
  Label22[1] = Caption(f, Indexed("Label22", 1), "<--- Pick a Colour");
  LabelAbbK[0] = Caption(f, Indexed("LabelAbbK", 0), "Stretching");
  LabelAbbK[1] = Caption(f, Indexed("LabelAbbK", 1), "Style");
  Label5 = Caption(f, QStringLiteral("Label5"));
  LabelkarOffset = Caption(f, QStringLiteral("LabelkarOffset"));
  Label7 = Caption(f, QStringLiteral("Label7"));
  Label8 = Caption(f, QStringLiteral("Label8"));

  QVBoxLayout* page = PageLayout(f);
  auto* modes = new QGridLayout;
  const std::pair<QLabel*, QComboBox*> listRows[] = {
      {Label5, ComboKar}, {LabelAbbK[1], ComboKar2}, {LabelAbbK[0], ComboStretch}, {Label7, ComboTema}};
  int row = 0;
  for (const auto& [label, list] : listRows) {
    modes->addWidget(label, row, 0);
    modes->addWidget(list, row++, 1);
  }
  // Column 2 is empty and takes the spare width, so captions and lists stay together on the left.
  modes->setColumnStretch(2, 1);
  page->addLayout(modes);
  // The lyric colours: the pairs of regular and filling colours, then the outline and the
  // extra line.
  auto* colours = new QGridLayout;
  // Two entries in a row share a block of three columns, one above the other, so the order of the
  // entries decides the picture.
  const std::tuple<ColorSwatch*, QPushButton*, QLabel*> colourRows[] = {
      {ShapeKarColor[0], CmdKarCol[0], LabelKB[0]},  {ShapeBackColor[0], CmdKarCol[1], LabelKO[0]},
      {ShapeKarColor[1], CmdKarCol[4], LabelKB[1]},  {ShapeBackColor[1], CmdKarCol[5], LabelKO[1]},
      {ShapeOutColor, CmdKarCol[2], LabelKS},        {ShapeExtraColor, CmdKarCol[3], LabelExColor}};
  for (int i = 0; i < 6; ++i) {
    const auto& [swatch, button, label] = colourRows[i];
    // Counts down two rows, then moves three columns to the right. Entry 3, the second filling
    // colour, goes to row 1 from column 3, and entry 4, the outline, to row 0 from column 6. The
    // whole is 2 rows by 9 columns.
    colours->addWidget(swatch, i % 2, (i / 2) * 3);
    colours->addWidget(button, i % 2, (i / 2) * 3 + 1);
    colours->addWidget(label, i % 2, (i / 2) * 3 + 2);
  }
  page->addLayout(colours);
  page->addLayout(Row({ComboExtraDim, CheckCodify}));
  auto* background = new QGridLayout;
  background->addWidget(Label8, 0, 0, 1, 3);
  // Spans rows 1 and 2, the height of the two rows of preset swatches on the right.
  background->addWidget(ShapeColor, 1, 0, 2, 1);
  background->addWidget(CustCol, 1, 1);
  background->addWidget(Label22[1], 1, 2);
  background->addWidget(ColorPers, 0, 4, 1, 3);
  // Three presets to a row, starting at column 4: index 2 goes to row 1, column 6, and index 3 to
  // row 2, column 4. The caption above spans the same three columns.
  for (int i = 0; i < 5; ++i) background->addWidget(LbColor[size_t(i)], 1 + i / 3, 4 + i % 3);
  background->setColumnMinimumWidth(3, 16);
  // Column 7 lies behind the last preset and takes the spare width, so the swatches do not drift
  // apart.
  background->setColumnStretch(7, 1);
  page->addLayout(background);
  page->addWidget(CheckSfondo);
  page->addLayout(Row({CmdFont, Label22[0], LabelFont}));
  page->addWidget(LabelkarOffset);
  // Not built with Row, whose stretch at the end would take width from the slider; here the slider
  // itself gets all that is spare.
  auto* offset = new QHBoxLayout;
  offset->addWidget(SliderKarOffset, 1);
  offset->addWidget(LabeloffsetValue);
  page->addLayout(offset);
  EndPage(page);
}

// The frame belongs to the window and not to the holder, although the button of this page is
// disabled. It stays hidden because PageFrame hid it.
void OpzioniW::BuildPage5() {
  QGroupBox* f = Frame[5];
  CheckCDGBkg = Check(f, QStringLiteral("CheckCDGBkg"));
  CheckCDGBorder = Check(f, QStringLiteral("CheckCDGBorder"));
  // The three colour sliders have no value label. Their rules carry a null mirror, so
  // ConnectEditors wires only their reset, which sets 10.
  SliderCDGR = Named(new OptionSlider(1, 15, f), QStringLiteral("SliderCDGR"));
  SliderCDGG = Named(new OptionSlider(1, 15, f), QStringLiteral("SliderCDGG"));
  sliderCDGB = Named(new OptionSlider(1, 15, f), QStringLiteral("sliderCDGB"));
  SliderCDGD = Named(new OptionSlider(-1000, 1000, f), QStringLiteral("SliderCDGD"));
  LblCDGD = Mirror(f, QStringLiteral("LblCDGD"));
  Label36 = Caption(f, QStringLiteral("Label36"), "CDG-OffSet (ms) :");
  Label14 = Caption(f, QStringLiteral("Label14"), "RED");
  Label15 = Caption(f, QStringLiteral("Label15"), "BLUE");
  Label16 = Caption(f, QStringLiteral("Label16"), "GREEN");
  Label10 = Caption(f, QStringLiteral("Label10"), "CDGi (Expert Users)");
  Label17 = Caption(f, QStringLiteral("Label17"), "Bias-Color  (Amount min-max)");

  QVBoxLayout* page = PageLayout(f);
  page->addWidget(CheckCDGBkg);
  page->addWidget(CheckCDGBorder);
  page->addWidget(Label10);
  page->addWidget(Label17);
  // The label numbers do not follow the colours: Label16 is the green caption and Label15 the blue
  // one, so the row names them in the order 14, 16, 15 to match the sliders.
  page->addLayout(Row({Label14, SliderCDGR, Label16, SliderCDGG, Label15, sliderCDGB}));
  page->addLayout(Row({Label36, SliderCDGD, LblCDGD}));
  EndPage(page);
}

void OpzioniW::BuildPage6() {
  QGroupBox* f = Frame[6];
  // Does not appear in the table of fixed lists: FillFontList fills it from the font families of
  // the screen.
  ComboFonts = List(f, QStringLiteral("ComboFonts"));
  ComboSlistWidth = List(f, QStringLiteral("ComboSlistWidth"));
  // Shown but not open to change. The list is still filled like the others, so it can display a
  // stored position.
  ComboSlistWidth->setEnabled(false);
  ComboStileGriglia = List(f, QStringLiteral("ComboStileGriglia"));
  ComboStileTesto = List(f, QStringLiteral("ComboStileTesto"));
  ComboTipoRic = List(f, QStringLiteral("ComboTipoRic"));
  ComboInterpMet = List(f, QStringLiteral("ComboInterpMet"));
  ComboPosSlist = List(f, QStringLiteral("ComboPosSlist"));
  CheckSlistBold = Check(f, QStringLiteral("CheckSlistBold"), "Bold");
  CheckStyleDisable = Check(f, QStringLiteral("CheckStyleDisable"));
  CheckKarIco = Check(f, QStringLiteral("CheckKarIco"));
  CheckLesList = Check(f, QStringLiteral("CheckLesList"));
  CheckPreloadSlsit = Check(f, QStringLiteral("CheckPreloadSlsit"));
  CheckSlistExec = Check(f, QStringLiteral("CheckSlistExec"));
  CheckIntP = Check(f, QStringLiteral("CheckIntP"));
  CheckSlistMon = Check(f, QStringLiteral("CheckSlistMon"));
  SlistLabel[10] = Caption(f, Indexed("SlistLabel", 10), "SongList Font");
  // The rest of the array begun in BuildPage0; an index added there must not be repeated here.
  for (int i : {2, 5, 6, 7, 8}) SlistLabel[size_t(i)] = Caption(f, Indexed("SlistLabel", i));
  static constexpr const char* kColourLabels[6] = {"Text Song",         "Image Song",      "Midi Grove Song",
                                                   "Audio Groove Song", "Executed (Cell)", "Internet Stream/Radio"};
  // Goes on where BuildPage0 stopped. The captions have a table of their own starting at 0, hence
  // the shift by 6: index 6 is "Text Song" and index 11 "Internet Stream/Radio".
  for (int i = 6; i < 12; ++i) {
    SongListColor[size_t(i)] = Swatch(f, Indexed("SongListColor", i));
    CmdChCol[size_t(i)] = Button(f, Indexed("CmdChCol", i));
    LabelClSl[size_t(i)] = Caption(f, Indexed("LabelClSl", i), kColourLabels[i - 6]);
  }

  QVBoxLayout* page = PageLayout(f);
  page->addLayout(Row({SlistLabel[10], ComboFonts, CheckSlistBold}));
  page->addLayout(Row({SlistLabel[7], ComboStileGriglia, SlistLabel[8], ComboStileTesto}));
  // Groups the two lists in one row; the width list in it is the one disabled above.
  page->addLayout(Row({SlistLabel[5], ComboPosSlist, SlistLabel[2], ComboSlistWidth}));
  page->addLayout(Row({SlistLabel[6], ComboTipoRic}));
  page->addLayout(Row({CheckIntP, ComboInterpMet}));
  for (int i = 6; i < 12; ++i)
    page->addLayout(Row({SongListColor[size_t(i)], CmdChCol[size_t(i)], LabelClSl[size_t(i)]}));
  for (QCheckBox* box : {CheckStyleDisable, CheckKarIco, CheckLesList, CheckPreloadSlsit, CheckSlistExec, CheckSlistMon})
    page->addWidget(box);
  EndPage(page);
}

void OpzioniW::BuildPage7() {
  QGroupBox* f = Frame[7];
  ComboSysExMode = List(f, QStringLiteral("ComboSysExMode"));
  ComboSysSleep = List(f, QStringLiteral("ComboSysSleep"));
  // Must exist although the page is never opened, because ConnectEditors connects its Validate
  // signal and TextSysEx_Validate reads the text from it.
  TextSysEx = Named(new LinesBox(f), QStringLiteral("TextSysEx"));
  CheckIgnoraSysex = Check(f, QStringLiteral("CheckIgnoraSysex"));
  CheckPc1 = Check(f, QStringLiteral("CheckPc1"));
  CheckOnlySelectedCtr = Check(f, QStringLiteral("CheckOnlySelectedCtr"));
  noteOFF = Check(f, QStringLiteral("noteOFF"));
  LightLoad = Check(f, QStringLiteral("LightLoad"), "Light load");
  CheckMidiOptimize = Check(f, QStringLiteral("CheckMidiOptimize"));
  CheckSysList = Check(f, QStringLiteral("CheckSysList"));
  CheckAllowMultiOut = Check(f, QStringLiteral("CheckAllowMultiOut"));
  LabelSysSleep = Caption(f, QStringLiteral("LabelSysSleep"));
  LabelSysexEsempio = Caption(f, QStringLiteral("LabelSysexEsempio"));

  QVBoxLayout* page = PageLayout(f);
  // The order on screen is set here and differs from the order of creation: CheckAllowMultiOut
  // comes before CheckSysList.
  for (QCheckBox* box : {CheckIgnoraSysex, CheckPc1, CheckOnlySelectedCtr, noteOFF, LightLoad, CheckMidiOptimize,
                         CheckAllowMultiOut, CheckSysList})
    page->addWidget(box);
  page->addLayout(Row({ComboSysExMode, LabelSysSleep, ComboSysSleep}));
  page->addLayout(Row({TextSysEx, LabelSysexEsempio}));
  EndPage(page);
}

// Creates the controls that have no place on a page. They are real widgets, so the code that
// fills, reads and connects them needs no special case. It has to run after BuildPageButtons,
// which creates the holder and the two frames placed at the end.
void OpzioniW::BuildHolder() {
  QGroupBox* f = FrameNotUsed;
  // Holds the addresses of the members, not their values, because the loop below is what sets
  // them.
  QComboBox** lists[] = {&ComboSpacebar, &ComboTast10,    &ComboTablet,      &ComboSearchPos, &ComboWait,
                         &ComboAutoMix,  &ComboTko,       &ComboMelody[1],   &ComboMelody[2], &ComboMetS1,
                         &ComboMetS2,    &ComboMidiInputs, &ComboIgnoreTrack, &ComboMetMethod, &ComboKeySens,
                         &ComboInitMet,  &ComboMedia,     &ComboVideoAssMon, &ComboMediaImg,  &OutputDevMetronomo,
                         &ComboAudio2,   &ComboAudio3,    &ComboAudio4};
  // Runs parallel to the table above, entry by entry. The loop takes its length from the other
  // table, so a name left out here would shift all later names and make the loop read past the
  // end.
  static constexpr const char* kListNames[] = {
      "ComboSpacebar", "ComboTast10",      "ComboTablet",      "ComboSearchPos", "ComboWait",
      "ComboAutoMix",  "ComboTko",         "ComboMelody(1)",   "ComboMelody(2)", "ComboMetS1",
      "ComboMetS2",    "ComboMidiInputs",  "ComboIgnoreTrack", "ComboMetMethod", "ComboKeySens",
      "ComboInitMet",  "ComboMedia",       "ComboVideoAssMon", "ComboMediaImg",  "OutputDevMetronomo",
      "ComboAudio2",   "ComboAudio3",      "ComboAudio4"};
  for (size_t i = 0; i < std::size(lists); ++i) *lists[i] = List(f, QString::fromLatin1(kListNames[i]));
  // The same pairing of members and names as for the lists: 29 entries in each table, in the same
  // order.
  QCheckBox** checks[] = {&CheckCanGain,        &CheckDoubleEsc,   &CheckHideTablet,  &CheckContrastoElevato,
                          &CheckStartChord,     &CheckStartMelody, &CheckLed,         &CheckVU,
                          &CheckCountDown,      &Check_stopAnchePre, &CheckLocMelody, &Check_Usa_tacche_metr,
                          &MidiAndSynth,        &CheckLocMode,     &CheckMetric,      &UltimaNota,
                          &SynthEngine,         &CheckUseSecondDevice, &CheckAsioDriver, &CheckAudioComp,
                          &CheckForceWaveKar,   &CheckVideoProp,   &CheckAssoLoop,    &CheckVideoOnlyKar,
                          &CheckNoExtVideo,     &CheckSign,        &CheckFixKarMon,   &CheckLogKmon,
                          &CheckVisPrenKaromn};
  static constexpr const char* kCheckNames[] = {
      "CheckCanGain",      "CheckDoubleEsc",   "CheckHideTablet",      "CheckContrastoElevato",
      "CheckStartChord",   "CheckStartMelody", "CheckLed",             "CheckVU",
      "CheckCountDown",    "Check_stopAnchePre", "CheckLocMelody",     "Check_Usa_tacche_metr",
      "MidiAndSynth",      "CheckLocMode",     "CheckMetric",          "UltimaNota",
      "SynthEngine",       "CheckUseSecondDevice", "CheckAsioDriver",  "CheckAudioComp",
      "CheckForceWaveKar", "CheckVideoProp",   "CheckAssoLoop",        "CheckVideoOnlyKar",
      "CheckNoExtVideo",   "CheckSign",        "CheckFixKarMon",       "CheckLogKmon",
      "CheckVisPrenKaromn"};
  for (size_t i = 0; i < std::size(checks); ++i) *checks[i] = Check(f, QString::fromLatin1(kCheckNames[i]));
  // The table loop creates all boxes blank, so this fixed caption is added afterwards.
  MidiAndSynth->setText(QStringLiteral("Midi Out + LSE"));
  // The number boxes must exist before ConnectEditors runs, since NumberRules copies their
  // pointers. Both volumes are held to 1 to 127, and MeShT to -999 to 999.
  for (int i = 0; i < 2; ++i) VolMetT[size_t(i)] = Named(new NumberBox(f), Indexed("VolMetT", i));
  MeShT = Named(new NumberBox(f), QStringLiteral("MeShT"));
  // Like SliderOUT below, it marks the audio set-up as changed. The two share the range 0 to 1000
  // but have different reset values, 50 here and 10 there.
  SliderIN = Named(new OptionSlider(0, 1000, f), QStringLiteral("SliderIN"));
  LabelIN = Mirror(f, QStringLiteral("LabelIN"));
  SliderOUT = Named(new OptionSlider(0, 1000, f), QStringLiteral("SliderOUT"));
  LabelOUT = Mirror(f, QStringLiteral("LabelOUT"));
  CmdMetTest = Button(f, QStringLiteral("CmdMetTest"), "Test");
  CmdSythSf2 = Button(f, QStringLiteral("CmdSythSf2"));
  CmdSythDefault = Button(f, QStringLiteral("CmdSythDefault"));
  Command6 = Button(f, QStringLiteral("Command6"));
  Command7 = Button(f, QStringLiteral("Command7"));
  for (int i = 0; i < 2; ++i) CmdBanner[size_t(i)] = Button(f, Indexed("CmdBanner", i));
  KarImg = Caption(f, QStringLiteral("KarImg"));
  ImageBanner = Caption(f, QStringLiteral("ImageBanner"));
  LabelWlse = Caption(f, QStringLiteral("LabelWlse"));
  for (int i = 0; i < 2; ++i) LabelSpaceBar[size_t(i)] = Caption(f, Indexed("LabelSpaceBar", i));
  LabelTast10 = Caption(f, QStringLiteral("LabelTast10"));
  // Two of the three entries of this array; the third is created on page 0.
  LabelOG[0] = Caption(f, Indexed("LabelOG", 0));
  LabelOG[1] = Caption(f, Indexed("LabelOG", 1), "Talkover Volume");
  LabelAutomIX = Caption(f, QStringLiteral("LabelAutomIX"));
  for (int i = 0; i < 3; ++i) LabelmidiInput[size_t(i)] = Caption(f, Indexed("LabelmidiInput", i));
  // Only the first of the three labels gets a fixed text; the other two leave the loop blank.
  LabelmidiInput[0]->setText(QStringLiteral("Midi Input"));
  Label21 = Caption(f, QStringLiteral("Label21"));
  LabelB_iniziali = Caption(f, QStringLiteral("LabelB_iniziali"));
  LabelMetSnds = Caption(f, QStringLiteral("LabelMetSnds"));
  Label34 = Caption(f, QStringLiteral("Label34"), "1          2");
  Label18 = Caption(f, QStringLiteral("Label18"), "Vol (1-127)");
  LabelShMet = Caption(f, QStringLiteral("LabelShMet"));
  Label33[1] = Caption(f, Indexed("Label33", 1), "OUT");
  Label3[1] = Caption(f, Indexed("Label3", 1));
  LabelSO = Caption(f, QStringLiteral("LabelSO"), "Smooth OUT (ms)");
  LabelSI = Caption(f, QStringLiteral("LabelSI"), "Smooth IN (ms)");
  LabelColoriSl = Caption(f, QStringLiteral("LabelColoriSl"));
  LabelSfMon = Caption(f, QStringLiteral("LabelSfMon"));
  Label22[2] = Caption(f, Indexed("Label22", 2), "Monitor BANNER");

  // Never shown: the controls only need a place each, so the holder lays them out in a grid.
  auto* grid = new QGridLayout(f);
  int at = 0;
  // Puts each widget in the next free cell, six to a row. The counter is captured by reference and
  // goes on over the three loops below: after 23 lists and 29 check boxes it stands at 52, so
  // VolMetT[0] lands in row 8, column 4.
  const auto place = [&](QWidget* w) {
    grid->addWidget(w, at / 6, at % 6);
    ++at;
  };
  // Follows the addresses to the widgets just created; before the creation loops the members would
  // not be set.
  for (QComboBox** list : lists) place(*list);
  for (QCheckBox** box : checks) place(*box);
  // The single controls are named one by one, and the frames of pages 3 and 7 close the list, so
  // each takes up one cell of the grid with its whole page.
  for (QWidget* w : std::initializer_list<QWidget*>{
           VolMetT[0], VolMetT[1], MeShT, SliderIN, LabelIN, SliderOUT, LabelOUT, CmdMetTest, CmdSythSf2,
           CmdSythDefault, Command6, Command7, CmdBanner[0], CmdBanner[1], KarImg, ImageBanner, LabelWlse,
           LabelSpaceBar[0], LabelSpaceBar[1], LabelTast10, LabelOG[0], LabelOG[1], LabelAutomIX,
           LabelmidiInput[0], LabelmidiInput[1], LabelmidiInput[2], Label21, LabelB_iniziali, LabelMetSnds, Label34,
           Label18, LabelShMet, Label33[1], Label3[1], LabelSO, LabelSI, LabelColoriSl, LabelSfMon, Label22[2],
           Frame[3], Frame[7]})
    place(w);
}

void OpzioniW::BuildCommands() {
  // The empty text is passed on purpose: left out, the default would be the three dots, and Button
  // would fix the width at 28 pixels.
  CmdAPPLY = Button(this, QStringLiteral("CmdAPPLY"), "");
  Command1 = Button(this, QStringLiteral("Command1"), "");
  Command3 = Button(this, QStringLiteral("Command3"), "");
  CMDAUTO = Button(this, QStringLiteral("CMDAUTO"), "");
  vbkExport = Button(this, QStringLiteral("vbkExport"), "..Export");
  vbkimport = Button(this, QStringLiteral("vbkimport"), "..Import");
  Label4 = Caption(this, QStringLiteral("Label4"));
  // Caption switches wrapping off, so this has to come after it. It lets a longer text run over
  // several lines.
  Label4->setWordWrap(true);
  Logo2 = Caption(this, QStringLiteral("Logo2"));
}
