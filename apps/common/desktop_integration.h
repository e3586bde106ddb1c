// The freedesktop form of a program's file types: a shared-mime-info package
// for the extensions the system's database does not know, one .desktop file
// whose Exec names the program where it runs now, a scalable hicolor icon,
// and, for the types nobody handles yet, the program as their default
// application. Files are written only when their content changed, so a
// second start changes nothing; defaults other programs hold are kept.
#pragma once

#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace desktop {

struct FileType {
  std::string extension;  // lower case, without the dot
  std::string mime;       // the type we name when the system knows none
  std::string comment;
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

// The MIME types the system's databases (not the user's) give an extension.
std::vector<std::string> SystemMimeTypes(const Folders& folders, const std::string& extension);

// The text of the .desktop file and of the MIME package (empty when every
// extension is known).
std::string DesktopFileText(const Program& program, const std::vector<std::string>& mimeTypes);
std::string MimePackageText(const std::vector<FileType>& unknown);
// An argument of an Exec line, quoted and escaped as the desktop entry
// format asks.
std::string DesktopExecArgument(const std::string& argument);

// Whether some program other than `desktopId` handles the type already: a
// default in a mimeapps.list, or an installed program that lists it (the
// desktop databases' mimeinfo.cache).
bool HasOtherHandler(const Folders& folders, const std::string& mime, const std::string& desktopId);

Plan PlanDesktopFiles(const Program& program, const Folders& folders);
// Writes the planned files (beside, then renamed).
Registration WritePlan(const Plan& plan, const Folders& folders);

// The whole registration of a plan, blocking while the commands run: writes
// the files, makes the program the default of the types no other program
// handles (one xdg-mime call) and refreshes the MIME and desktop databases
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
