#include "OnlineFixture.h"

#include "app/SUB_MAIN.h"

QDate& OnlineFixture::Today() {
  static QDate today;
  return today;
}

bool OnlineFixture::StartProgram() {
  InstallProgramFolders();
  return !HasFatalFailure() && SUB_MAIN::StartUp(app());
}

std::vector<std::string> OnlineFixture::Messages() const {
  std::vector<std::string> texts;
  for (const auto& shown : const_cast<OnlineFixture*>(this)->dialogs().shown()) texts.push_back(shown.title + "|" + shown.text);
  return texts;
}
