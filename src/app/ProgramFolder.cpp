// The command line, and the program folder it chooses. User-interface thread.
#include "app/ProgramFolder.h"

#include <QDirIterator>
#include <QFile>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "app/SongLoaders.h"
#include "online/OnlineSettings.h"
#include "platform/AtomicFile.h"
#include "platform/Cp1252.h"
#include "songdb/SongDatabase.h"

namespace fs = std::filesystem;

namespace {

// The one argument that is not a song: safe mode.
constexpr char kSafeModeArgument[] = "p";

bool IsOption(const std::string& arg) { return arg.size() > 1 && arg.front() == '-'; }

// The first thing wrong with the song argument, or nothing.
std::string SongProblem(const std::vector<std::string>& rest) {
  const std::string text = CommandTextOf(rest);
  if (text.empty() || text == kSafeModeArgument) return {};
  const std::string path = SongLoaders::WithoutQuotes(text);
  std::error_code ec;
  if (fs::is_directory(path, ec)) return "\"" + path + "\" is a folder; give it a song file";
  return {};
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine cl;
  const auto fail = [&cl](std::string why) {
    if (cl.error.empty()) cl.error = std::move(why);
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      cl.help = true;
    } else if (a == "--home") {
      if (i + 1 < args.size()) cl.home = args[++i];
      else fail("--home needs a folder");
    } else if (a.rfind("--home=", 0) == 0) {
      cl.home = a.substr(7);
      if (cl.home.empty()) fail("--home needs a folder");
    } else if (IsOption(a)) {
      fail("unknown option " + a);
    } else {
      cl.rest.push_back(a);
    }
  }
  if (const std::string problem = SongProblem(cl.rest); !problem.empty()) fail(problem);
  return cl;
}

std::string CommandTextOf(const std::vector<std::string>& rest) {
  std::string text;
  for (const std::string& arg : rest) {
    if (!text.empty()) text += ' ';
    text += arg;
  }
  return text;
}

std::string CommandLineHelp() {
  return "Usage: lyravox [--home FOLDER] [SONG | p]\n"
         "\n"
         "Plays MIDI and karaoke songs and audio backing tracks.\n"
         "\n"
         "  SONG           a song file to load at the start; when the program runs already,\n"
         "                 the running one loads it instead\n"
         "  p              start in safe mode, which also offers the default settings\n"
         "  --home FOLDER  keep the program's files in FOLDER instead of $LYRAVOX_HOME,\n"
         "                 or else $XDG_DATA_HOME/lyravox (~/.local/share/lyravox)\n"
         "  -h, --help     show this text and end\n";
}

namespace {

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

std::string Normalised(const std::string& path) {
  std::error_code ec;
  fs::path p = fs::absolute(fs::path(path), ec);
  if (ec) p = fs::path(path);
  std::string s = p.lexically_normal().string();
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

}  // namespace

std::string ResolveProgramFolder(const std::string& homeArgument) {
  if (!homeArgument.empty()) return Normalised(homeArgument);
  if (const std::string env = Env("LYRAVOX_HOME"); !env.empty()) return Normalised(env);
  std::string data = Env("XDG_DATA_HOME");
  if (data.empty()) data = JoinPath(Env("HOME").empty() ? "/tmp" : Env("HOME"), ".local/share");
  return Normalised(JoinPath(data, "lyravox"));
}

bool EnsureFolder(const std::string& path) {
  std::error_code ec;
  fs::create_directories(path, ec);
  return fs::is_directory(path, ec);
}

std::string JoinPath(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  if (name.empty()) return folder;
  const bool slashEnd = folder.back() == '/';
  const bool slashStart = name.front() == '/';
  if (slashEnd && slashStart) return folder + name.substr(1);
  if (slashEnd || slashStart) return folder + name;
  return folder + "/" + name;
}

namespace {

// Where the files a new program folder is filled from sit inside the program.
constexpr char kResourceRoot[] = ":/resources";

// The settings file a new folder starts with holds the program's defaults, so that a first
// start has nothing to report. Its folder settings name the program folder, which the
// carried file marks and which is written in as the settings file writes a text.
constexpr char kSettingsFile[] = "lxopt.ini";
constexpr std::string_view kProgramFolderMark = "@HOME@";

std::string WithProgramFolder(std::string text, const std::string& root) {
  std::string folder = cp1252::EncodeFileText(root);
  std::erase_if(folder, [](char c) { return c == '"' || c == '\r' || c == '\n'; });
  for (size_t at = 0; (at = text.find(kProgramFolderMark, at)) != std::string::npos; at += folder.size())
    text.replace(at, kProgramFolderMark.size(), folder);
  return text;
}

bool IsNewFolder(const std::string& path) {
  std::error_code ec;
  return !fs::exists(path, ec) || fs::is_empty(path, ec);
}

// Copies what the program carries under `sub` (all of it when empty) into the folder; a file
// there already is kept.
void FillFromResources(const std::string& root, const QString& sub = QString()) {
  const QString base = QString::fromLatin1(kResourceRoot) + '/';
  QDirIterator it(sub.isEmpty() ? QString::fromLatin1(kResourceRoot) : base + sub, QDir::Files,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString source = it.next();
    const std::string name = QFile::encodeName(source.mid(base.size())).toStdString();
    const std::string target = JoinPath(root, name);
    std::error_code ec;
    if (fs::exists(target, ec)) continue;
    QFile file(source);
    if (!file.open(QIODevice::ReadOnly)) continue;
    std::string bytes = file.readAll().toStdString();
    if (name == kSettingsFile) bytes = WithProgramFolder(std::move(bytes), root);
    EnsureFolder(fs::path(target).parent_path().string());
    platform::WriteFileAtomic(target, bytes);
  }
}

// The files the program writes whole at the top of its folder, each through a temporary file.
constexpr std::string_view kWholeFiles[] = {"lxopt.ini",  "lang.def",    "dbopt.ini",  "mdat.dat",
                                            "notify.nfy", "mdevices.ini", "othlock.ini", "lxfav.pathlist"};

bool HoldsStyles(const std::string& folder) {
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (it->path().extension() == ".lsty") return true;
  return false;
}

bool IsSaveLeftover(const std::string& name) {
  return std::any_of(std::begin(kWholeFiles), std::end(kWholeFiles),
                     [&](std::string_view target) { return platform::IsTemporaryNameOf(name, target); });
}

}  // namespace

// A new program folder gets a new song database; one whose database has gone missing later
// does not, so the user is asked for theirs instead.
bool ProgramFolders::Prepare() const {
  const bool fresh = IsNewFolder(root_);
  if (fresh) {
    if (!EnsureFolder(root_)) return false;
    FillFromResources(root_);
  }
  for (const std::string& sub : {Res(), Database(), Siae(), Store(), User(), ExportedSongs(), Styles(), DemoSongs()})
    EnsureFolder(sub);
  // The drum styles came later than many folders in use: one whose styles folder holds none
  // gets the program's own.
  if (!HoldsStyles(Styles())) FillFromResources(root_, QStringLiteral("styles"));
  if (fresh) SongDatabase::Create(JoinPath(Database(), SongDatabase::kWorkingFileName), nullptr);
  OnlineSettings::CreateWhenMissing(JoinPath(root_, OnlineSettings::kFileName));
  return EnsureFolder(root_);
}

void ProgramFolders::RemoveSaveLeftovers() const {
  std::error_code ec;
  for (fs::directory_iterator it(root_, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code entryError;
    // The writer makes plain files; a link or a folder of that name is someone else's.
    if (it->is_symlink(entryError) || !it->is_regular_file(entryError)) continue;
    if (IsSaveLeftover(it->path().filename().string())) fs::remove(it->path(), entryError);
  }
}
