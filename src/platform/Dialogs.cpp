// Message boxes and pickers on Qt, and the scripted double. User-interface thread.
#include "platform/Dialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <cctype>
#include <utility>

namespace platform {
namespace {

// Null when no window of the program is active; Qt then shows the dialog without a parent.
QWidget* Parent() { return QApplication::activeWindow(); }

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Qt's single-path pickers return an empty string when the user cancels, which becomes nullopt
// here.
std::optional<std::string> Path(const QString& picked) {
  if (picked.isEmpty()) return std::nullopt;
  return picked.toStdString();
}

QMessageBox::Icon ToQt(MsgIcon icon) {
  switch (icon) {
    case MsgIcon::Information: return QMessageBox::Information;
    case MsgIcon::Warning: return QMessageBox::Warning;
    case MsgIcon::Critical: return QMessageBox::Critical;
    case MsgIcon::Question: return QMessageBox::Question;
    case MsgIcon::None: break;
  }
  return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons ToQt(MsgButtons buttons) {
  switch (buttons) {
    case MsgButtons::Ok: return QMessageBox::Ok;
    case MsgButtons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case MsgButtons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case MsgButtons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MsgButtons::RetryCancel: return QMessageBox::Retry | QMessageBox::Cancel;
  }
  return QMessageBox::Ok;
}

// Cancel is the default, so a result that matches none of the listed buttons never counts as
// consent.
MsgAnswer FromQt(int button) {
  switch (button) {
    case QMessageBox::Ok: return MsgAnswer::Ok;
    case QMessageBox::Yes: return MsgAnswer::Yes;
    case QMessageBox::No: return MsgAnswer::No;
    case QMessageBox::Retry: return MsgAnswer::Retry;
    default: return MsgAnswer::Cancel;
  }
}

// The answer a dismissed box of these buttons gives.
MsgAnswer Dismissed(MsgButtons buttons) {
  switch (buttons) {
    case MsgButtons::Ok: return MsgAnswer::Ok;
    case MsgButtons::YesNo: return MsgAnswer::No;
    default: return MsgAnswer::Cancel;
  }
}

}  // namespace

MsgAnswer QtDialogs::Message(const std::string& title, const std::string& text, MsgIcon icon,
                             MsgButtons buttons) {
  // On the heap: the box is a child of the active window, and a window that goes while the box
  // waits (unloaded by a timer's, a song end's or a hand-off's handler) deletes its children; a
  // box on the stack would then be freed as if it had been allocated.
  QPointer<QMessageBox> box = new QMessageBox(ToQt(icon), Q(title), Q(text), ToQt(buttons), Parent());
  // exec() runs its own event loop, so other handlers of the program can run before it returns,
  // and the box may be gone by then.
  const int answer = box->exec();
  // QPointer turns null when the box is destroyed elsewhere; the result of exec() is then ignored
  // and the box counts as dismissed, a YesNo box giving No.
  if (!box) return Dismissed(buttons);
  // Without this the box would live on as a child of its window after each message.
  delete box.data();
  return FromQt(answer);
}

std::optional<std::string> QtDialogs::OpenFile(const std::string& title, const std::string& folder,
                                               const std::string& filter) {
  return Path(QFileDialog::getOpenFileName(Parent(), Q(title), Q(folder), Q(filter)));
}

std::optional<std::vector<std::string>> QtDialogs::OpenFiles(const std::string& title, const std::string& folder,
                                                             const std::string& filter) {
  const QStringList chosen = QFileDialog::getOpenFileNames(Parent(), Q(title), Q(folder), Q(filter));
  // An empty list is how Qt reports a cancel, so a returned vector always holds at least one path.
  if (chosen.isEmpty()) return std::nullopt;
  std::vector<std::string> paths;
  for (const QString& path : chosen) paths.push_back(path.toStdString());
  return paths;
}

std::optional<std::string> QtDialogs::SaveFile(const std::string& title, const std::string& suggested,
                                               const std::string& filter) {
  // Every caller asks its own overwrite question, in the program's words.
  return Path(QFileDialog::getSaveFileName(Parent(), Q(title), Q(suggested), Q(filter), nullptr,
                                           QFileDialog::DontConfirmOverwrite));
}

std::optional<std::string> QtDialogs::PickFolder(const std::string& title, const std::string& start) {
  return Path(QFileDialog::getExistingDirectory(Parent(), Q(title), Q(start)));
}

std::optional<std::string> QtDialogs::InputText(const std::string& title, const std::string& prompt,
                                               const std::string& proposed) {
  bool ok = false;
  const QString text = QInputDialog::getText(Parent(), Q(title), Q(prompt), QLineEdit::Normal, Q(proposed), &ok);
  // The flag, not the text, tells a cancel: an empty line confirmed with OK is returned as an
  // empty string.
  if (!ok) return std::nullopt;
  return text.toStdString();
}

std::optional<FontChoice> QtDialogs::PickFont(const std::string& title, const FontChoice& initial) {
  QFont preset(Q(initial.name));
  // Qt accepts only point sizes above zero; a FontChoice left at its default size of 0 keeps the
  // size of Qt's default font.
  if (initial.size > 0) preset.setPointSizeF(initial.size);
  preset.setBold(initial.bold);
  preset.setItalic(initial.italic);
  bool ok = false;
  const QFont font = QFontDialog::getFont(&ok, preset, Parent(), Q(title));
  if (!ok) return std::nullopt;
  return FontChoice{font.family().toStdString(), font.pointSizeF(), font.bold(), font.italic()};
}

std::optional<int32_t> QtDialogs::PickColour(int32_t initial) {
  // Red sits in the lowest byte: 0x00FF8000 gives red 0, green 128, blue 255. The return below
  // packs the picked colour in the same order.
  const QColor preset(initial & 0xFF, (initial >> 8) & 0xFF, (initial >> 16) & 0xFF);
  const QColor colour = QColorDialog::getColor(preset, Parent());
  // An invalid colour is Qt's sign for a cancel; without this test it would come back as black.
  if (!colour.isValid()) return std::nullopt;
  return int32_t(colour.red() | colour.green() << 8 | colour.blue() << 16);
}

// Common step of every scripted dialog: record it, run the pending action, then look for an
// answer. Only the front of the script is considered; when its kind differs it stays there and the
// dialog goes unanswered, so a script must list its answers in the order the dialogs ask for them.
std::optional<ScriptedDialogs::Answer> ScriptedDialogs::Take(DialogKind kind, const Shown& shown) {
  shown_.push_back(shown);
  // The action is cleared before it runs, so a dialog it opens does not start it again. As the
  // script is read only afterwards, the action may still add the answer to this dialog, and a
  // dialog opened within it takes its answer first.
  if (whileShown_) std::exchange(whileShown_, nullptr)();
  if (!script_.empty() && script_.front().kind == kind) {
    Answer a = script_.front();
    script_.pop_front();
    return a;
  }
  return std::nullopt;
}

MsgAnswer ScriptedDialogs::Message(const std::string& title, const std::string& text, MsgIcon icon,
                                   MsgButtons buttons) {
  const Shown shown{DialogKind::Message, title, text, icon, buttons};
  if (auto a = Take(DialogKind::Message, shown)) return a->answer;
  // A box with only OK leaves nothing to decide, so a missing answer is not noted as unexpected.
  if (buttons != MsgButtons::Ok) unexpected_.push_back(shown);
  return Dismissed(buttons);
}

// Shared by the pickers that return a single string. A scripted nullopt plays a user who cancels
// and is not recorded as unexpected; only a missing answer is, though the caller receives nullopt
// in both cases.
std::optional<std::string> ScriptedDialogs::Picker(DialogKind kind, const std::string& title,
                                                   const std::string& text) {
  const Shown shown{kind, title, text};
  if (auto a = Take(kind, shown)) return a->path;
  unexpected_.push_back(shown);
  return std::nullopt;
}

std::optional<std::string> ScriptedDialogs::OpenFile(const std::string& title, const std::string& folder,
                                                     const std::string&) {
  return Picker(DialogKind::OpenFile, title, folder);
}

std::optional<std::vector<std::string>> ScriptedDialogs::OpenFiles(const std::string& title, const std::string&,
                                                                   const std::string& filter) {
  const Shown shown{DialogKind::OpenFiles, title, filter};
  if (auto a = Take(DialogKind::OpenFiles, shown)) return a->paths;
  unexpected_.push_back(shown);
  return std::nullopt;
}

std::optional<std::string> ScriptedDialogs::SaveFile(const std::string& title,
                                                     const std::string& suggested, const std::string&) {
  return Picker(DialogKind::SaveFile, title, suggested);
}

std::optional<std::string> ScriptedDialogs::PickFolder(const std::string& title, const std::string& start) {
  return Picker(DialogKind::PickFolder, title, start);
}

// The scripted text travels in the answer's `path` member. The proposed text is ignored: it is
// neither recorded nor returned when the script has no answer.
std::optional<std::string> ScriptedDialogs::InputText(const std::string& title, const std::string& prompt,
                                                     const std::string&) {
  return Picker(DialogKind::InputText, title, prompt);
}

std::optional<FontChoice> ScriptedDialogs::PickFont(const std::string& title, const FontChoice& initial) {
  const Shown shown{DialogKind::PickFont, title, initial.name};
  if (auto a = Take(DialogKind::PickFont, shown)) return a->font;
  unexpected_.push_back(shown);
  return std::nullopt;
}

std::optional<int32_t> ScriptedDialogs::PickColour(int32_t initial) {
  // The colour is recorded as the decimal of its packed value, so pure red, 0x0000FF, appears as
  // "255".
  const Shown shown{DialogKind::PickColour, {}, std::to_string(initial)};
  if (auto a = Take(DialogKind::PickColour, shown)) return a->colour;
  unexpected_.push_back(shown);
  return std::nullopt;
}

// Walks the filter in pairs of description and patterns. "MIDI files|*.mid;*.kar|All files|*|"
// becomes "MIDI files (*.mid *.kar);;All files (*)"; with `upperCaseToo` the first brackets hold
// "*.mid *.MID *.kar *.KAR".
std::string ToolkitFilter(const std::string& filter, bool upperCaseToo) {
  std::string result;
  size_t at = 0;
  while (at < filter.size()) {
    const size_t bar = filter.find('|', at);
    // A description with no bar after it has no patterns and is dropped, which also ends the walk.
    if (bar == std::string::npos) break;
    // The last entry may lack its closing bar: the failed search returns npos, and min() turns
    // that into the end of the text.
    const size_t end = std::min(filter.find('|', bar + 1), filter.size());
    const std::string patterns = filter.substr(bar + 1, end - bar - 1);
    std::string shown;
    for (size_t from = 0; from <= patterns.size();) {
      // The last pattern has no semicolon after it and ends with the list; `from` then becomes
      // size + 1, which stops the loop.
      const size_t semi = std::min(patterns.find(';', from), patterns.size());
      const std::string pattern = patterns.substr(from, semi - from);
      // Doubled or trailing semicolons yield empty patterns, skipped so that they add no stray
      // blanks.
      if (!pattern.empty()) {
        shown += (shown.empty() ? "" : " ") + pattern;
        std::string upper = pattern;
        for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
        // A pattern that upper case does not change, such as "*", is not listed twice.
        if (upperCaseToo && upper != pattern) shown += " " + upper;
      }
      from = semi + 1;
    }
    if (!result.empty()) result += ";;";
    result += filter.substr(at, bar - at) + " (" + shown + ")";
    at = end + 1;
  }
  return result;
}

}  // namespace platform
