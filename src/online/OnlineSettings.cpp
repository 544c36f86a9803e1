// Reading and making online.ini. Any thread.
#include "online/OnlineSettings.h"

#include <fcntl.h>
#include <unistd.h>

#include <QString>

#include "platform/AtomicFile.h"

namespace {

// Only the view's ends move, so the result points into the caller's bytes, and text of blanks
// alone comes out empty. Taking off '\r' as well is what lets Parse cut at '\n' alone and still
// read files with CR LF line ends.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// The way through QString and back turns malformed bytes into U+FFFD, so a member set from a file
// holds valid UTF-8.
std::string ValidUtf8(std::string_view s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())).toStdString();
}

// Calls `visit(key, member)` for every key, in the file's order.
template <typename Settings, typename Visit>
void ForEachKey(Settings& s, Visit visit) {
  // These names are the one list of keys: Parse matches against it and Format writes from it, so a
  // key added here is both read and written.
  visit("services", s.services);
  visit("preview", s.preview);
  visit("websearch", s.webSearch);
  visit("welcome", s.welcome);
  for (size_t i = 0; i < s.shopCaptions.size(); ++i) {
    // Keys count from 1 and the arrays from 0: shopCaptions[0] is shop1.caption.
    const std::string n = std::to_string(i + 1);
    visit("shop" + n + ".caption", s.shopCaptions[i]);
    visit("shop" + n + ".address", s.shopAddresses[i]);
  }
  visit("SN", s.SN);
  visit("PA", s.PA);
  visit("s", s.buyKey);
}

}  // namespace

OnlineSettings::OnlineSettings() {
  // Only the captions get a default text; the addresses start empty.
  for (int i = 0; i < kShops; ++i) shopCaptions[size_t(i)] = "Song shop " + std::to_string(i + 1);
}

OnlineSettings OnlineSettings::Parse(std::string_view bytes) {
  OnlineSettings s;
  while (!bytes.empty()) {
    const size_t end = bytes.find('\n');
    const std::string_view line = Trim(bytes.substr(0, end));
    // A last line without '\n' gives npos: the line above took the rest, and the emptied view ends
    // the loop.
    bytes = end == std::string_view::npos ? std::string_view() : bytes.substr(end + 1);
    const size_t eq = line.find('=');
    if (line.empty() || line.front() == '#' || line.front() == ';' || eq == std::string_view::npos) continue;
    const std::string_view key = Trim(line.substr(0, eq));
    ForEachKey(s, [&](const std::string& name, std::string& member) {
      // The cut is at the first '=', so a value may hold more of them: "preview=a?b=c" gives
      // "a?b=c". Names must match in letter case. A key given twice keeps its last value, and
      // "shop1.caption=" empties the default caption.
      if (key == name) member = ValidUtf8(Trim(line.substr(eq + 1)));
    });
  }
  return s;
}

std::string OnlineSettings::Format() const {
  std::string out =
      "# The online services. An empty address keeps its service off; SN, PA and s are the\n"
      "# identity values the services are sent.\n";
  ForEachKey(*this, [&](const std::string& name, const std::string& member) { out += name + "=" + member + "\n"; });
  return out;
}

OnlineSettings OnlineSettings::Load(const std::string& path) {
  std::string bytes;
  return platform::ReadWholeFile(path, bytes) ? Parse(bytes) : OnlineSettings();
}

void OnlineSettings::CreateWhenMissing(const std::string& path) {
  // Made readable by its owner alone before anything is written into it; an existing file,
  // however it came, is left as it is.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  // O_EXCL makes the open fail when the file exists, so this is the usual way out once it has been
  // made.
  if (fd < 0) return;
  const std::string text = OnlineSettings().Format();
  bool whole = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  // The close comes first in the condition so that it runs even after a failed write. A partial
  // file is removed because O_EXCL would otherwise keep it on the next call.
  whole = ::close(fd) == 0 && whole;
  if (!whole) ::unlink(path.c_str());
}

std::string NotSetMessage(std::string_view key) {
  return "This service is off: the address \"" + std::string(key) + "\" is not set in online.ini.";
}
