// Message boxes and pickers. Every dialog of the program goes through one `Dialogs`, so that
// tests answer them by script and never block on a modal window. User-interface thread.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform {

enum class MsgIcon { None, Information, Warning, Critical, Question };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class MsgAnswer { Ok, Cancel, Yes, No, Retry };
enum class DialogKind { Message, OpenFile, OpenFiles, SaveFile, PickFolder, PickFont, PickColour, InputText };

// A font as the font dialog shows and returns it; the size in points may have a fraction.
struct FontChoice {
  std::string name;
  double size = 0;
  bool bold = false;
  bool italic = false;
  bool operator==(const FontChoice&) const = default;
};

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  virtual MsgAnswer Message(const std::string& title, const std::string& text, MsgIcon icon,
                            MsgButtons buttons) = 0;
  // `filter` is in the toolkit's form: "MIDI files (*.mid *.kar);;All files (*)".
  virtual std::optional<std::string> OpenFile(const std::string& title, const std::string& folder,
                                              const std::string& filter) = 0;
  // Any number of files of one folder, as whole paths; nothing when the user cancels.
  virtual std::optional<std::vector<std::string>> OpenFiles(const std::string& title, const std::string& folder,
                                                            const std::string& filter) = 0;
  virtual std::optional<std::string> SaveFile(const std::string& title, const std::string& suggested,
                                              const std::string& filter) = 0;
  virtual std::optional<std::string> PickFolder(const std::string& title, const std::string& start) = 0;
  // Nothing when the user cancels. Colours are 0x00BBGGRR, as the program's files hold them.
  virtual std::optional<FontChoice> PickFont(const std::string& title, const FontChoice& initial) = 0;
  virtual std::optional<int32_t> PickColour(int32_t initial) = 0;
  // One line of text, `proposed` filled in; nothing when the user cancels (an empty text is OK).
  virtual std::optional<std::string> InputText(const std::string& title, const std::string& prompt,
                                               const std::string& proposed) = 0;

  // Shorthands for the three boxes the program shows most.
  void Info(const std::string& title, const std::string& text) {
    Message(title, text, MsgIcon::Information, MsgButtons::Ok);
  }
  void Error(const std::string& title, const std::string& text) {
    Message(title, text, MsgIcon::Critical, MsgButtons::Ok);
  }
  void Warning(const std::string& title, const std::string& text) {
    Message(title, text, MsgIcon::Warning, MsgButtons::Ok);
  }
};

// The real dialogs, modal on the active window.
class QtDialogs final : public Dialogs {
 public:
  MsgAnswer Message(const std::string& title, const std::string& text, MsgIcon icon,
                    MsgButtons buttons) override;
  std::optional<std::string> OpenFile(const std::string& title, const std::string& folder,
                                      const std::string& filter) override;
  std::optional<std::vector<std::string>> OpenFiles(const std::string& title, const std::string& folder,
                                                    const std::string& filter) override;
  std::optional<std::string> SaveFile(const std::string& title, const std::string& suggested,
                                      const std::string& filter) override;
  std::optional<std::string> PickFolder(const std::string& title, const std::string& start) override;
  std::optional<FontChoice> PickFont(const std::string& title, const FontChoice& initial) override;
  std::optional<int32_t> PickColour(int32_t initial) override;
  std::optional<std::string> InputText(const std::string& title, const std::string& prompt,
                                       const std::string& proposed) override;
};

// Answers dialogs from a script, in order, and remembers every dialog shown.
// A box with one OK button needs no script; a question or a picker with no scripted answer
// is recorded in `unexpected` (a test fails on it) and answered Cancel / No / nothing.
class ScriptedDialogs final : public Dialogs {
 public:
  struct Shown {
    DialogKind kind;
    std::string title;
    std::string text;  // a picker's start; the preset font's name, or the preset colour in decimal
    MsgIcon icon = MsgIcon::None;
    MsgButtons buttons = MsgButtons::Ok;
  };

  void AnswerMessage(MsgAnswer answer) { script_.push_back({DialogKind::Message, answer, {}, {}, {}, {}}); }
  void AnswerOpenFile(std::optional<std::string> path) {
    script_.push_back({DialogKind::OpenFile, MsgAnswer::Ok, std::move(path), {}, {}, {}});
  }
  void AnswerOpenFiles(std::optional<std::vector<std::string>> paths) {
    Answer a{DialogKind::OpenFiles, MsgAnswer::Ok, {}, {}, {}, {}};
    a.paths = std::move(paths);
    script_.push_back(std::move(a));
  }
  void AnswerSaveFile(std::optional<std::string> path) {
    script_.push_back({DialogKind::SaveFile, MsgAnswer::Ok, std::move(path), {}, {}, {}});
  }
  void AnswerPickFolder(std::optional<std::string> path) {
    script_.push_back({DialogKind::PickFolder, MsgAnswer::Ok, std::move(path), {}, {}, {}});
  }
  void AnswerPickFont(std::optional<FontChoice> font) {
    script_.push_back({DialogKind::PickFont, MsgAnswer::Ok, {}, std::move(font), {}, {}});
  }
  void AnswerPickColour(std::optional<int32_t> colour) {
    script_.push_back({DialogKind::PickColour, MsgAnswer::Ok, {}, {}, colour, {}});
  }
  void AnswerInputText(std::optional<std::string> text) {
    script_.push_back({DialogKind::InputText, MsgAnswer::Ok, std::move(text), {}, {}, {}});
  }

  MsgAnswer Message(const std::string& title, const std::string& text, MsgIcon icon,
                    MsgButtons buttons) override;
  std::optional<std::string> OpenFile(const std::string& title, const std::string& folder,
                                      const std::string& filter) override;
  // The filter shown is kept as the text of the record.
  std::optional<std::vector<std::string>> OpenFiles(const std::string& title, const std::string& folder,
                                                    const std::string& filter) override;
  std::optional<std::string> SaveFile(const std::string& title, const std::string& suggested,
                                      const std::string& filter) override;
  std::optional<std::string> PickFolder(const std::string& title, const std::string& start) override;
  std::optional<FontChoice> PickFont(const std::string& title, const FontChoice& initial) override;
  std::optional<int32_t> PickColour(int32_t initial) override;
  // The record's text is the prompt.
  std::optional<std::string> InputText(const std::string& title, const std::string& prompt,
                                       const std::string& proposed) override;

  // Runs once as the next dialog shows, before it is answered: what a user does while a
  // modal dialog is open.
  void WhileNextShows(std::function<void()> action) { whileShown_ = std::move(action); }

  const std::vector<Shown>& shown() const { return shown_; }
  const std::vector<Shown>& unexpected() const { return unexpected_; }
  size_t pendingAnswers() const { return script_.size(); }
  void clearShown() { shown_.clear(); }

 private:
  struct Answer {
    DialogKind kind;
    MsgAnswer answer;
    std::optional<std::string> path;
    std::optional<FontChoice> font;
    std::optional<int32_t> colour;
    std::optional<std::vector<std::string>> paths;
  };
  std::optional<Answer> Take(DialogKind kind, const Shown& shown);
  std::optional<std::string> Picker(DialogKind kind, const std::string& title, const std::string& text);

  std::deque<Answer> script_;
  std::function<void()> whileShown_;
  std::vector<Shown> shown_;
  std::vector<Shown> unexpected_;
};

// A filter of entries "description|patterns|" (patterns apart by ";") in the toolkit's form:
// each description followed by its patterns in brackets, entries apart by ";;". With
// `upperCaseToo` each pattern is given in upper case as well, since file names on this system
// are told apart by case and song collections often carry upper-case extensions.
std::string ToolkitFilter(const std::string& filter, bool upperCaseToo = false);

}  // namespace platform
