// Handing a web address to the desktop's browser. User-interface thread.
#include "app/App.h"
#include "app/Utility.h"
#include "mainwindow/Mainw.h"
#include "platform/Dialogs.h"

namespace {

constexpr int kTextError = 112;
constexpr int kTextCannotOpenPage = 120;
// The code the box shows for a target that is no web address: "file not found".
constexpr int kNotFoundCode = 2;

}  // namespace

void Utility::OpenInBrowser(const std::string& target) {
  // Only web addresses reach the browser: a file path or another scheme could start a program.
  if (app_.mainw().OpenWebLink(target, true)) return;
  app_.dialogs().Error(app_.LangText(kTextError), app_.LangText(kTextCannotOpenPage) + "\r\n" +
                                                      app_.LangText(kTextError) + ": " +
                                                      std::to_string(kNotFoundCode) + ".");
}
