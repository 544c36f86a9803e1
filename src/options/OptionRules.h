// The options window's controls and the settings they show, with the rule that turns one into
// the other: the load reads the table one way, the transfer back into the settings the other
// way. Controls whose rule is not a plain one are handled by the window's own code.
// Constant; any thread.
#pragma once

#include <string_view>
#include <vector>

enum class OptionRule {
  Index,        // the list's entry at the value plus `offset`
  Text,         // the list's entry reading the value's decimal text and `suffix`
  On,           // the box is checked when the setting is -1
  OnIf0,        // checked when the setting is 0
  OffIfMinus1,  // unchecked when the setting is -1
  Same,         // the box's value is the setting (0 or 1)
  OneMinus,     // the box's value is 1 minus the setting
  Colour,       // the swatch's fill colour
  Slider,       // the slider's value, its mirror label the setting's text
  SliderValue,  // the slider's value; its change handler writes its label, if any
  Number,       // the number box shows the value's decimal text
  WholeNumber,  // the same; stored back only when the text is a whole number
};

// Where the transfer finds the value it stores.
enum class OptionCarrier {
  Control,      // the control itself
  LabelNumber,  // the number at the start of the mirror label's text
  LabelWhole,   // the mirror label's text, when it is a whole number
};

struct OptionControl {
  std::string_view control;  // the control's name, "SongListColor(3)" for an element of an array
  std::string_view key;      // the setting's key in lxopt.ini
  OptionRule rule;
  int offset = 0;                // Index: added to the value
  std::string_view suffix = "";  // Text: after the number
  std::string_view mirror = "";  // Slider: the value label
  OptionCarrier carrier = OptionCarrier::Control;
  // False for a setting its control's own handler stores at once (the theme), not the transfer.
  bool transferred = true;
};

// In the order the load sets them: a box that another control's handler enables comes before
// that control.
const std::vector<OptionControl>& OptionControls();
