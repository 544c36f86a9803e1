// The options pages' value editors: sliders with their mirror labels and resets, the number
// boxes that clamp on leaving, the background colour swatches and the SysEx text check.
// User-interface thread.
#include <QCheckBox>
#include <QLabel>
#include <QString>
#include <algorithm>

#include "app/App.h"
#include "app/Settings.h"
#include "app/Utility.h"
#include "options/OptionControls.h"
#include "options/OpzioniW.h"
#include "platform/Dialogs.h"

namespace {

constexpr int kTextInfo = 117;
constexpr int kTextSysExNotValid = 295;

struct SliderRule {
  OptionSlider* OpzioniW::*slider;
  QLabel* OpzioniW::*mirror;  // none for the CD+G colour bias
  int reset;
  bool audioSetup;  // a change marks the audio set-up changed
};

constexpr SliderRule kSliders[] = {
    {&OpzioniW::SliderRis, &OpzioniW::LabelRistimer, 20, false},
    {&OpzioniW::SliderFw, &OpzioniW::labelGrFW, 3, false},
    {&OpzioniW::SliderAudioBuff, &OpzioniW::LabelBuff, 200, true},
    {&OpzioniW::SliderAD, &OpzioniW::LblAD, 0, false},
    {&OpzioniW::SliderKarOffset, &OpzioniW::LabeloffsetValue, 0, false},
    {&OpzioniW::SliderCDGD, &OpzioniW::LblCDGD, 0, false},
    {&OpzioniW::SliderCDGR, nullptr, 10, false},
    {&OpzioniW::SliderCDGG, nullptr, 10, false},
    {&OpzioniW::sliderCDGB, nullptr, 10, false},
    {&OpzioniW::SliderOUT, &OpzioniW::LabelOUT, 10, true},
    {&OpzioniW::SliderIN, &OpzioniW::LabelIN, 50, true},
};

struct NumberRule {
  NumberBox* box;
  double low;
  double high;
  int doubleClick;
};

// The boxes' accepted ranges and double-click values.
std::vector<NumberRule> NumberRules(const OpzioniW& w) {
  return {{w.labelbaseVol, 20, 100, 75}, {w.LabelMaxDyn, 80, 127, 100}, {w.LabelMinDyn, 1, 80, 50},
          {w.MeShT, -999, 999, 0},       {w.VolMetT[0], 1, 127, 110},   {w.VolMetT[1], 1, 127, 110}};
}

const SliderRule* RuleOf(const OpzioniW& w, const OptionSlider* slider) {
  for (const SliderRule& rule : kSliders)
    if (w.*rule.slider == slider) return &rule;
  return nullptr;
}

QString NumberText(double x) { return QString::number(x, 'g', 15); }

}  // namespace

void OpzioniW::ConnectEditors() {
  for (const SliderRule& rule : kSliders) {
    OptionSlider* slider = this->*rule.slider;
    if (rule.mirror) connect(slider, &QSlider::valueChanged, this, [this, slider] { SliderChanged(slider); });
    connect(slider, &OptionSlider::ResetRequested, this, [this, slider] { SliderReset(slider); });
  }
  for (const NumberRule& rule : NumberRules(*this)) {
    NumberBox* box = rule.box;
    connect(box, &NumberBox::DoubleClicked, this, [this, box] { NumberBox_DblClick(box); });
    connect(box, &NumberBox::Validate, this, [this, box] { NumberBox_Validate(box); });
  }
  for (int i = 0; i < int(LbColor.size()); ++i)
    connect(LbColor[size_t(i)], &ColorSwatch::DoubleClicked, this, [this, i] { LbColor_DblClick(i); });
  connect(TextSysEx, &LinesBox::Validate, this, [this] { TextSysEx_Validate(); });
}

void OpzioniW::SliderChanged(OptionSlider* slider) {
  const SliderRule* rule = RuleOf(*this, slider);
  if (!rule || !rule->mirror) return;
  (this->*rule->mirror)->setText(QString::number(int16_t(slider->value())));
  if (rule->audioSetup && !IsLoading) AudioSetupChanged = -1;
}

void OpzioniW::SliderReset(OptionSlider* slider) {
  const SliderRule* rule = RuleOf(*this, slider);
  if (!rule) return;
  // The change runs even when the value was already the reset one: the reset counts as a change.
  const QSignalBlocker quiet(slider);
  slider->setValue(rule->reset);
  if (rule->mirror) SliderChanged(slider);
}

void OpzioniW::NumberBox_DblClick(NumberBox* box) {
  for (const NumberRule& rule : NumberRules(*this))
    if (rule.box == box) box->setText(QString::number(rule.doubleClick));
}

void OpzioniW::NumberBox_Validate(NumberBox* box) {
  for (const NumberRule& rule : NumberRules(*this)) {
    if (rule.box != box) continue;
    const double x = Utility::LeadingNumber(box->text().toStdString());
    box->setText(NumberText(std::clamp(x, rule.low, rule.high)));
  }
}

void OpzioniW::LbColor_DblClick(int index) {
  if (index < 0 || index >= int(LbColor.size())) return;
  ShapeColor->SetFillColor(LbColor[size_t(index)]->FillColor());
}

bool OpzioniW::IsBadSysExText(const std::string& text) {
  if (Utility::IsBadHexText(text)) return true;
  // A last byte of one digit: the text ends one character after a separator or its start.
  const size_t separator = text.find_last_of(" |");
  const size_t lastGroup = separator == std::string::npos ? text.size() : text.size() - separator - 1;
  return lastGroup == 1;
}

void OpzioniW::TextSysEx_Validate() {
  QString text = TextSysEx->toPlainText();
  text.replace(QStringLiteral("\r\n"), QStringLiteral("|")).replace(QLatin1Char('\n'), QLatin1Char('|'));
  // Only blanks are trimmed: a line break at either end stays as its "|".
  qsizetype first = 0;
  qsizetype last = text.size();
  while (first < last && text[first] == QLatin1Char(' ')) ++first;
  while (last > first && text[last - 1] == QLatin1Char(' ')) --last;
  const std::string normal = text.mid(first, last - first).toUpper().toStdString();
  Settings& s = app_.settings();
  s.SysExlist = normal;
  if (!IsBadSysExText(normal)) return;
  app_.dialogs().Info(app_.LangText(kTextInfo), app_.LangText(kTextSysExNotValid));
  s.SysExlist.clear();
  TextSysEx->clear();
  s.SysexDtail = false;
}
