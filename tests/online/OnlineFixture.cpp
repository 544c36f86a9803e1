/*
 * Turns the recorded dialogs into one string each, so tests can compare title and text together.
 */
#include "OnlineFixture.h"

std::vector<std::string> OnlineFixture::Messages() const {
  std::vector<std::string> texts;
  for (const auto& shown : const_cast<OnlineFixture*>(this)->dialogs().shown()) texts.push_back(shown.title + "|" + shown.text);
  return texts;
}
