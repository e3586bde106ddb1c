// The freedesktop form of a program's file types: a shared-mime-info package
// for the extensions the system's database does not know, one .desktop file
// whose Exec names the program where it runs now, a scalable hicolor icon,
// and the program as the default application of the types nobody handles
// yet and of the suite's own forms. Files are written only when their content
// changed, so a second start changes nothing; the program that opens a type
// now keeps it.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace desktop {

struct FileType {
  std::string extension;  // lower case, without the dot
  std::string mime;       // the type we name when the system knows none
  std::string comment;
  // A form of the suite itself: ours by default unless a default is chosen.
  bool suite_form = false;
};

struct Program {
  std::string id;  // desktop file and icon name: "quenta-pelkan"
  std::string name;
  std::string comment;
  std::filesystem::path exec;  // the program file as it runs now
  std::string icon_svg;
  std::vector<FileType> types;
};

// The XDG folders: XDG_DATA_HOME (default ~/.local/share), XDG_DATA_DIRS
// (default /usr/local/share:/usr/share), XDG_CONFIG_HOME (default ~/.config)
// and XDG_CONFIG_DIRS (default /etc/xdg).
struct Folders {
  std::filesystem::path data_home;
  std::vector<std::filesystem::path> data_dirs;
  std::filesystem::path config_home;
  std::vector<std::filesystem::path> config_dirs;
  // XDG_CURRENT_DESKTOP in lower case, whose "NAME-mimeapps.list" files come
  // before the plain ones.
  std::vector<std::string> desktops;
  static Folders FromEnvironment();
};

// The files of a registration that differ from what they should hold.
struct Plan {
  std::vector<std::pair<std::filesystem::path, std::string>> files;
  bool remove_package = false;  // the system knows every type now
  // The MIME type of each of the program's extensions, in its order.
  std::vector<std::string> mime_types;
  bool empty() const { return files.empty() && !remove_package; }
};

// What a registration wrote.
struct Registration {
  std::vector<std::filesystem::path> written;
  bool mime_package_changed = false;
  bool desktop_file_changed = false;
  bool changed() const { return !written.empty(); }
};

// The MIME types the system's databases (not the user's) give extensions:
// the globs2 files of the data folders, read once when made.
class SystemMimeGlobs {
 public:
  explicit SystemMimeGlobs(const Folders& folders);
  // The types of an extension (without the dot, any case), in the order of
  // the data folders and their lines; empty when the system has none.
  const std::vector<std::string>& TypesOf(const std::string& extension) const;

 private:
  std::map<std::string, std::vector<std::string>> types_;  // by lower-case extension
};

// The text of the .desktop file and of the MIME package (empty when every
// extension is known).
std::string DesktopFileText(const Program& program, const std::vector<std::string>& mimeTypes);
std::string MimePackageText(const std::vector<FileType>& unknown);
// An argument of an Exec line, quoted and escaped as the desktop entry
// format asks.
std::string DesktopExecArgument(const std::string& argument);

// The program that opens a type, found in the desktop's order: the first
// installed default of the mimeapps.list files (`chosen`), else the first
// program of the desktop databases (defaults.list, mimeinfo.cache), else of
// the installed programs' own files. Where no default is chosen, the suite's
// programs are passed over: a program's own desktop file in the user's
// folder comes first in that order only because it is the user's.
struct Handler {
  std::string desktop_file;  // "name.desktop"
  bool chosen = false;
};
std::optional<Handler> CurrentHandler(const Folders& folders, const std::string& mime);

// The default applications a registration sets: for each program, its types.
using Defaults = std::map<std::string, std::vector<std::string>>;
// Per type: a chosen default stays; a program that opens it without being
// chosen is chosen, since our desktop file would come before it from now on
// (a form of the suite's own is ours instead); a type nobody opens is ours.
Defaults PlanDefaults(const Program& program, const std::vector<std::string>& mimeTypes,
                      const Folders& folders);

Plan PlanDesktopFiles(const Program& program, const Folders& folders);
// Writes the planned files (beside, then renamed).
Registration WritePlan(const Plan& plan, const Folders& folders);

// The whole registration of a plan, blocking while the commands run: writes
// the files, sets the defaults of PlanDefaults before (one xdg-mime call a
// program) and refreshes the MIME and desktop databases
// where those commands exist. All commands run with argument vectors.
Registration RunRegistration(const Program& program, const Plan& plan, const Folders& folders);

// The registration of a starting program: planned at once, carried out on
// a worker thread that the object's end waits for. Nothing runs when every
// file is as it should be.
class BackgroundRegistration {
 public:
  BackgroundRegistration(Program program, Folders folders);
  bool started() const { return worker_.joinable(); }

 private:
  std::jthread worker_;
};

}  // namespace desktop
