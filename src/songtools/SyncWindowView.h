// What the lyric sync engine asks of the sync window: its text box, its buttons, its hiding
// and its save dialog. The window implements it and hands itself to the engine while it is
// loaded. Positions and lengths count characters (code points) of the box's text.
// User-interface thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

class SyncWindowView {
 public:
  virtual ~SyncWindowView() = default;

  // The text box: emptied, its font size from the window's font-size list, a piece appended
  // in a colour (0x00BBGGRR) and weight, the caret put at a position.
  virtual void ClearText() = 0;
  virtual void ApplyListedFontSize() = 0;
  virtual void AppendText(const std::string& utf8, int32_t colour, bool bold) = 0;
  virtual void PutCaret(int32_t position) = 0;
  // Characters from..to - 1 sung: underlined and blue. Only what a tap adds is passed.
  virtual void MarkSung(int32_t from, int32_t to) = 0;
  // While held the box is not repainted; its release repaints it once.
  virtual void HoldRedraw(bool hold) = 0;

  // Buttons in their idle state: the start button and the options enabled, the recording
  // buttons (record, abort, pause, jumps) disabled.
  virtual void ShowIdleButtons() = 0;
  // Hidden, kept loaded with its text.
  virtual void HideWindow() = 0;
  // The window's save dialog: a filter "description|pattern", the proposed path; nothing
  // when cancelled.
  virtual std::optional<std::string> AskSavePath(const std::string& filter, const std::string& proposed) = 0;
};
