// The options window's captions in the current language. Controls not named here keep their
// designed text in every language. User-interface thread.
#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <string>
#include <utility>
#include <vector>

#include "app/App.h"
#include "options/OptionControls.h"
#include "options/OpzioniW.h"

namespace {

// Puts the texts of the current language on the options window. LocalizeOptionsDialog holds one
// table that pairs a control with a text number, looks the numbers up through LangText and hands
// control and text to SetCaption, which picks the setter by the control's Qt type. Check boxes and
// push buttons both take the button branch, and a null control or one of another type is passed
// over without a message. The captions that do not come straight from one entry are set after the
// table. The controls must exist before the call, since the table copies their pointers.
void SetCaption(QWidget* control, const QString& text) {
  if (auto* frame = qobject_cast<QGroupBox*>(control)) {
    frame->setTitle(text);
  } else if (auto* label = qobject_cast<QLabel*>(control)) {
    label->setText(text);
  } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
    button->setText(text);
  }
}

// Named because the table and the "(ALT)" captions below both use them, so a pair of labels cannot
// drift apart.
constexpr int kTextRegular = 83;
constexpr int kTextFilling = 85;

}  // namespace

// Can run again after a change of language, since it overwrites the captions and keeps no state.
// Label1 is shared: READ_MIDI_DEVICE_INFO writes the number of MIDI ports into it, so whichever of
// the two runs last decides what it shows.
void OpzioniW::LocalizeOptionsDialog() {
  // A text number may stand more than once: Option1[4] and Frame[4] both use 471, so a page button
  // and its frame read the same. To translate another control, add its pair here; the type needs
  // no mention, as SetCaption finds it out.
  const std::vector<std::pair<QWidget*, int>> captions = {
      // The page buttons and frames; button 2 and pages 3, 5 and 6 keep fixed captions.
      {Option1[0], 3}, {Option1[1], 1}, {Option1[3], 545}, {Option1[4], 471}, {Option1[7], 438},
      {Frame[4], 471}, {Frame[1], 1}, {Frame[7], 438}, {Frame[2], 2}, {Frame[0], 3},
      // The window's own buttons and the support line
      {Command3, 90}, {CMDAUTO, 33}, {Command1, 89}, {CmdAPPLY, 93}, {Label4, 29},
      // Page 0
      {NOStartSubito, 605}, {CheckFrameSkip, 394}, {CheckWatch, 250}, {CheckRand, 76}, {CheckAutoUpgrade, 43},
      {CheckMelodyBar, 40}, {CheckStop, 13}, {SlistLabel[1], 77}, {SlistLabel[9], 587}, {SlistLabel[3], 387},
      {SlistLabel[4], 278}, {SlistLabel[0], 41}, {LabelInterfaccia, 389}, {LabelGen[1], 32},
      // Page 1
      {CheckDedavu, 372}, {CheckSysex, 248}, {MidiReset, 331}, {CheckMidiComp, 34}, {Primanota, 5},
      {LabelStabilize, 373}, {Label13, 32}, {Label9, 4}, {LabelMtask, 433}, {Label1, 8},
      // Page 2
      {CheckVideoEngine, 603}, {CheckNoDistTempo, 362}, {CheckFastLoad, 36}, {CheckAudioSilence, 35}, {Label2, 11},
      {LabelBff, 51}, {Label3[0], 12},
      // Page 4
      {CheckCodify, 449}, {CheckSfondo, 15}, {LabelExColor, 423}, {Label5, 24}, {LabelkarOffset, 37}, {Label7, 27},
      {Label8, 28}, {ColorPers, 54}, {LabelKB[0], kTextRegular}, {LabelKO[0], kTextFilling}, {LabelKS, 84},
      // Page 5
      {CheckCDGBkg, 38}, {CheckCDGBorder, 39},
      // Page 6
      {CheckStyleDisable, 604}, {CheckKarIco, 458}, {CheckLesList, 450}, {CheckPreloadSlsit, 409},
      {CheckSlistExec, 396}, {CheckIntP, 320}, {CheckSlistMon, 290}, {SlistLabel[8], 411}, {SlistLabel[7], 410},
      {SlistLabel[6], 336}, {SlistLabel[5], 301}, {SlistLabel[2], 81},
      // Page 3
      {CheckNoBass, 273}, {CheckChoTrans, 274}, {CheckGEM, 275}, {CheckChordMel, 332}, {CheckTxtKmon, 512},
      {CheckTXTRTF[0], 546}, {CheckTXTRTF[1], 547}, {CheckScrollChord, 591}, {LabelNotazione, 272},
      {LabelCB[1], kTextRegular}, {LabelCB[0], kTextFilling}, {LabelTextRTF[0], 291}, {LabelTxtCol[0], 548},
      {LabelTxtCol[1], 549}, {LabelTxtCol[2], 550}, {LabelCB[2], 556}, {LabelCB[3], 557}, {LabelCB[4], 558},
      {LabelCB[5], 559}, {LabelCB[6], 590},
      // Page 7
      {CheckIgnoraSysex, 431}, {CheckPc1, 369}, {CheckOnlySelectedCtr, 514}, {noteOFF, 10},
      {CheckMidiOptimize, 300}, {CheckSysList, 293}, {CheckAllowMultiOut, 553}, {LabelSysSleep, 439},
      {LabelSysexEsempio, 294},
      // The hidden holder
      {CheckCanGain, 452}, {CheckDoubleEsc, 304}, {CheckHideTablet, 432}, {CheckContrastoElevato, 395},
      {CheckStartChord, 422}, {CheckStartMelody, 421}, {CheckLed, 428}, {CheckVU, 429}, {CheckCountDown, 477},
      {Check_stopAnchePre, 14}, {CheckLocMelody, 378}, {Check_Usa_tacche_metr, 589}, {CheckLocMode, 483},
      {CheckMetric, 515}, {UltimaNota, 6}, {SynthEngine, 194}, {CheckUseSecondDevice, 256},
      {CheckAsioDriver, 424}, {CheckAudioComp, 305}, {CheckForceWaveKar, 479}, {CheckVideoProp, 317},
      {CheckAssoLoop, 347}, {CheckVideoOnlyKar, 367}, {CheckNoExtVideo, 419}, {CheckSign, 26},
      {CheckFixKarMon, 451}, {CheckLogKmon, 510}, {CheckVisPrenKaromn, 552}, {LabelSpaceBar[0], 251},
      {LabelTast10, 276}, {LabelOG[0], 7}, {LabelAutomIX, 343}, {LabelmidiInput[1], 468},
      {LabelmidiInput[2], 540}, {Label21, 138}, {LabelB_iniziali, 282}, {LabelMetSnds, 440}, {LabelShMet, 506},
      {Label3[1], 555}, {LabelColoriSl, 297}, {LabelSfMon, 239},
  };
  // Qt reads an ampersand in a button or frame text as the mark of a shortcut key, so one in a
  // language entry would not appear as a plain character there.
  for (const auto& [control, text] : captions) SetCaption(control, QString::fromStdString(app_.LangText(text)));
  // Two captions read the same in every language.
  Option1[2]->setText(QStringLiteral("Audio / Video"));
  // Only the second label of this pair is fixed; the first takes entry 251 from the table.
  LabelSpaceBar[1]->setText(QStringLiteral("Search Window position"));
  // The alternative colours' labels: the entry with "(ALT)" joined on without a blank.
  LabelKB[1]->setText(QString::fromStdString(app_.LangText(kTextRegular) + "(ALT)"));
  // If the entry reads "Fill", the label shows "Fill(ALT)".
  LabelKO[1]->setText(QString::fromStdString(app_.LangText(kTextFilling) + "(ALT)"));
}
