/*
 * Works out, writes and makes known a program's desktop registration in the user's own XDG
 * folders. PlanDesktopFiles compares the wanted texts with what is on disk, and an empty plan ends
 * the matter there. Otherwise a worker thread runs RunRegistration, which asks CurrentHandler who
 * opens each type, writes the files, sets the defaults and refreshes the databases. A plan's MIME
 * types run parallel to the program's types, and PlanDefaults reads both with one index.
 */
#include "apps/common/desktop_integration.h"

#include "platform/process.h"
#include "platform/shared_file.h"
#include "platform/text_codec.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <sstream>
#include <system_error>

namespace fs = std::filesystem;

namespace desktop {
namespace {

constexpr char kPackageName[] = "quenta.xml";
// The desktop files of the suite's programs begin so.
constexpr char kSuitePrefix[] = "quenta-";

// Larger files are none of the desktop's databases or of ours.
constexpr std::uint64_t kReadLimit = 64u << 20;

std::wstring WidePath(const fs::path& path) { return platform::from_utf8(path.string()); }

// The file's text; empty when it cannot be read.
std::string ReadText(const fs::path& path) {
  // Failure and an empty file look the same to the callers, so a file that cannot be read differs
  // from any text that is not empty and is planned for writing again.
  const auto bytes = platform::ReadWholeFile(WidePath(path), kReadLimit);
  return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

// Written beside and renamed over the old file, so no reader sees half of it.
bool WriteText(const fs::path& path, const std::string& text) {
  std::error_code ec;
  // An error here is not looked at, since the replacing below gives the result that counts.
  fs::create_directories(path.parent_path(), ec);
  return platform::ReplaceWholeFile(
      WidePath(path), std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

std::string Lowered(std::string text) {
  // Taking the character as unsigned keeps bytes above 127 from reaching tolower as negative
  // numbers, which would be undefined.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  return text;
}

void PlanFile(Plan& plan, const fs::path& path, const std::string& text) {
  std::error_code ec;
  // The existence test is needed beside the comparison: ReadText gives an empty string for a
  // missing file, which would equal an empty wanted text, and the file would never be made.
  if (!fs::exists(path, ec) || ReadText(path) != text) plan.files.emplace_back(path, text);
}

fs::path PackageFile(const Folders& folders) {
  return folders.data_home / "mime" / "packages" / kPackageName;
}

// Each character is looked at once, so an ampersand written here is not escaped again. The
// apostrophe stays as it is, because MimePackageText puts attribute values in double quotes.
std::string XmlEscape(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// A desktop entry's value: line breaks and backslashes escaped.
std::string EntryValue(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\\')
      out += "\\\\";
    else if (c == '\n')
      out += "\\n";
    else if (c == '\r')
      out += "\\r";
    else if (c == '\t')
      out += "\\t";
    else
      out += c;
  }
  return out;
}

std::vector<FileType> UnknownTypes(const Program& program, const SystemMimeGlobs& globs) {
  std::vector<FileType> unknown;
  for (const FileType& type : program.types)
    if (globs.TypesOf(type.extension).empty()) unknown.push_back(type);
  return unknown;
}

// Gives exactly one entry for each of the program's types, in their order and with duplicates
// kept, because PlanDefaults finds the type again by its index. If our name is model/a and the
// system lists model/b and model/c for the extension, the entry is model/b.
std::vector<std::string> MimeTypesOf(const Program& program, const SystemMimeGlobs& globs) {
  std::vector<std::string> types;
  for (const FileType& type : program.types) {
    const std::vector<std::string>& known = globs.TypesOf(type.extension);
    // Our own name when the system knows it, else the system's first one.
    if (known.empty() || std::find(known.begin(), known.end(), type.mime) != known.end())
      types.push_back(type.mime);
    else
      types.push_back(known.front());
  }
  return types;
}

fs::path DesktopFile(const Program& program, const Folders& folders) {
  return folders.data_home / "applications" / (program.id + ".desktop");
}

// The absolute folders of a list separated by ':'.
std::vector<fs::path> PathList(const char* value, const char* fallback) {
  // The fallback stands in only for an unset or empty variable. "share:/opt/share" gives just
  // /opt/share, and a value with relative entries alone gives an empty list.
  std::vector<fs::path> folders;
  std::istringstream parts(value && *value ? value : fallback);
  for (std::string dir; std::getline(parts, dir, ':');)
    if (!dir.empty() && dir.front() == '/') folders.emplace_back(dir);
  return folders;
}

// The desktop files a key file names for the type in one of its groups.
std::vector<std::string> KeyFileEntries(const fs::path& file, const std::string& group,
                                        const std::string& key) {
  std::istringstream lines(ReadText(file));
  bool inGroup = false;
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line.front() == '[') {
      // Any other group header switches the flag off again, so a key of the same name in a later
      // group is not taken.
      inGroup = line == "[" + group + "]";
      continue;
    }
    // Comparing with the "=" included makes the whole key match: "model/a" does not take the line
    // "model/a-b=x.desktop". The first matching line ends the search, and its
    // "x.desktop;y.desktop;" gives two entries, the empty piece being dropped.
    if (!inGroup || line.compare(0, key.size() + 1, key + "=") != 0) continue;
    std::vector<std::string> entries;
    std::istringstream values(line.substr(key.size() + 1));
    for (std::string value; std::getline(values, value, ';');)
      if (!value.empty()) entries.push_back(value);
    return entries;
  }
  return {};
}

// What the command returns is not looked at, so a failing one does not stop the steps after it.
void Run(const std::wstring& program, const std::vector<std::wstring>& arguments) {
  platform::StartRequest request{program, arguments, L"", L"/dev/null", L"/dev/null"};
  platform::run_and_wait(request);
}

}  // namespace

Folders Folders::FromEnvironment() {
  Folders folders;
  const char* user = std::getenv("HOME");
  // Without HOME the defaults start at the root, as in /.local/share.
  const fs::path home = user ? user : "/";
  const char* data = std::getenv("XDG_DATA_HOME");
  // A relative value counts as unset, the same rule PathList applies to the lists.
  folders.data_home = data && *data == '/' ? fs::path(data) : home / ".local/share";
  const char* config = std::getenv("XDG_CONFIG_HOME");
  folders.config_home = config && *config == '/' ? fs::path(config) : home / ".config";
  folders.data_dirs = PathList(std::getenv("XDG_DATA_DIRS"), "/usr/local/share:/usr/share");
  folders.config_dirs = PathList(std::getenv("XDG_CONFIG_DIRS"), "/etc/xdg");
  const char* desktops = std::getenv("XDG_CURRENT_DESKTOP");
  std::istringstream names(desktops ? Lowered(desktops) : std::string());
  for (std::string name; std::getline(names, name, ':');)
    if (!name.empty()) folders.desktops.push_back(name);
  return folders;
}

SystemMimeGlobs::SystemMimeGlobs(const Folders& folders) {
  // The user's data folder is left out on purpose: our own package is installed there, and reading
  // it back would make our types look known to the system, so that the next plan would remove the
  // package.
  for (const fs::path& dir : folders.data_dirs) {
    std::istringstream lines(ReadText(dir / "mime" / "globs2"));
    // weight:type:glob[:flags]
    for (std::string line; std::getline(lines, line);) {
      if (line.empty() || line.front() == '#') continue;
      const auto first = line.find(':');
      const auto second = first == std::string::npos ? first : line.find(':', first + 1);
      if (second == std::string::npos) continue;
      const auto third = line.find(':', second + 1);
      // For "50:model/a:*.AB" the colons stand at 2 and 10, the pattern becomes "*.ab" and the key
      // "ab". Without a third colon the length is a huge number, which substr cuts at the end of
      // the line.
      const std::string pattern = Lowered(line.substr(second + 1, third - second - 1));
      // Only the plain "*.ext" patterns name an extension.
      if (pattern.size() < 3 || pattern.compare(0, 2, "*.") != 0 ||
          pattern.find_first_of("*?[", 2) != std::string::npos)
        continue;
      std::vector<std::string>& types = types_[pattern.substr(2)];
      std::string type = line.substr(first + 1, second - first - 1);
      if (std::find(types.begin(), types.end(), type) == types.end())
        types.push_back(std::move(type));
    }
  }
}

// The reference points into the map or to one shared empty list, so a caller may hold it as long
// as this object lives.
const std::vector<std::string>& SystemMimeGlobs::TypesOf(const std::string& extension) const {
  static const std::vector<std::string> kNone;
  const auto found = types_.find(Lowered(extension));
  return found == types_.end() ? kNone : found->second;
}

// Two layers of escaping, in this order: the argument's quoting first, then the file's string
// rule. The path /a$b becomes "/a\$b" and then "/a\\$b" in the file. A percent sign is doubled,
// since a single one would start a field code such as %f.
std::string DesktopExecArgument(const std::string& argument) {
  std::string quoted = "\"";
  for (char c : argument) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    if (c == '%') quoted += '%';
    quoted += c;
  }
  quoted += '"';
  // The whole value is escaped once more as any string of the file.
  return EntryValue(quoted);
}

std::string DesktopFileText(const Program& program, const std::vector<std::string>& mimeTypes) {
  std::string text = "[Desktop Entry]\nType=Application\n";
  text += "Name=" + EntryValue(program.name) + "\n";
  text += "Comment=" + EntryValue(program.comment) + "\n";
  // The %f stays outside the quoted argument, so that the launcher sees it as a field code and
  // puts the opened file there.
  text += "Exec=" + DesktopExecArgument(program.exec.string()) + " %f\n";
  text += "Icon=" + program.id + "\n";
  text += "Terminal=false\nCategories=Graphics;3DGraphics;Viewer;\n";
  text += "MimeType=";
  for (const std::string& type : mimeTypes) text += type + ";";
  text += "\n";
  return text;
}

std::string MimePackageText(const std::vector<FileType>& unknown) {
  // The empty text tells PlanDesktopFiles that no package is wanted.
  if (unknown.empty()) return {};
  std::string text =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n";
  for (const FileType& type : unknown) {
    text += "  <mime-type type=\"" + XmlEscape(type.mime) + "\">\n";
    text += "    <comment>" + XmlEscape(type.comment) + "</comment>\n";
    text += "    <generic-icon name=\"model\"/>\n";
    text += "    <glob pattern=\"*." + XmlEscape(type.extension) + "\"/>\n";
    text += "  </mime-type>\n";
  }
  text += "</mime-info>\n";
  return text;
}

Plan PlanDesktopFiles(const Program& program, const Folders& folders) {
  Plan plan;
  const SystemMimeGlobs globs(folders);
  plan.mime_types = MimeTypesOf(program, globs);
  const std::string packageText = MimePackageText(UnknownTypes(program, globs));
  std::error_code ec;
  // With every extension known to the system, a package left by an earlier start is marked for
  // removal, and only if it is there, so the plan can still be empty.
  if (!packageText.empty())
    PlanFile(plan, PackageFile(folders), packageText);
  else
    plan.remove_package = fs::exists(PackageFile(folders), ec);
  PlanFile(plan, DesktopFile(program, folders), DesktopFileText(program, plan.mime_types));
  PlanFile(plan, folders.data_home / "icons/hicolor/scalable/apps" / (program.id + ".svg"),
           program.icon_svg);
  return plan;
}

Registration WritePlan(const Plan& plan, const Folders& folders) {
  Registration reg;
  const fs::path package = PackageFile(folders);
  std::error_code ec;
  // The removal counts as a change only when a file really went; a missing file or an error gives
  // false.
  if (plan.remove_package && fs::remove(package, ec)) {
    reg.written.push_back(package);
    reg.mime_package_changed = true;
  }
  for (const auto& [path, text] : plan.files) {
    // A file that failed is left out of the result, so it triggers no database refresh. It still
    // differs from the wanted text and is planned again at the next start.
    if (!WriteText(path, text)) continue;
    reg.written.push_back(path);
    if (path == package) reg.mime_package_changed = true;
    if (path.extension() == ".desktop") reg.desktop_file_changed = true;
  }
  return reg;
}

std::optional<Handler> CurrentHandler(const Folders& folders, const std::string& mime) {
  // The user's folder comes first here, and every search below keeps this order.
  std::vector<fs::path> apps = {folders.data_home / "applications"};
  for (const fs::path& dir : folders.data_dirs) apps.push_back(dir / "applications");
  std::error_code ec;
  const auto installed = [&apps, &ec](const std::string& file) {
    for (const fs::path& dir : apps) {
      if (fs::exists(dir / file, ec)) return true;
      // "vendor-name.desktop" may stand as vendor/name.desktop.
      const auto dash = file.find('-');
      // Only the first dash is split: "a-b-c.desktop" is looked for as a/b-c.desktop.
      if (dash != std::string::npos &&
          fs::exists(dir / file.substr(0, dash) / file.substr(dash + 1), ec))
        return true;
    }
    return false;
  };
  std::vector<fs::path> listDirs = {folders.config_home};
  listDirs.insert(listDirs.end(), folders.config_dirs.begin(), folders.config_dirs.end());
  listDirs.insert(listDirs.end(), apps.begin(), apps.end());
  // Within a folder the files of the current desktops go before the plain one, but a plain file in
  // an earlier folder still wins over a desktop's file in a later one. Entries whose program is
  // not installed are passed over.
  for (const fs::path& dir : listDirs) {
    std::vector<std::string> names;
    for (const std::string& desktop : folders.desktops) names.push_back(desktop + "-mimeapps.list");
    names.push_back("mimeapps.list");
    for (const std::string& name : names)
      for (const std::string& entry : KeyFileEntries(dir / name, "Default Applications", mime))
        if (installed(entry)) return Handler{entry, true};
  }
  // What nobody chose: the first program the databases name that is not one
  // of ours.
  const auto other = [](const std::vector<std::string>& entries) -> std::optional<Handler> {
    for (const std::string& entry : entries)
      if (entry.compare(0, std::size(kSuitePrefix) - 1, kSuitePrefix) != 0) return Handler{entry};
    return std::nullopt;
  };
  // Both databases of one folder are asked before the next folder, so the user's mimeinfo.cache
  // goes before a system defaults.list.
  for (const fs::path& dir : apps) {
    if (auto found = other(KeyFileEntries(dir / "defaults.list", "Default Applications", mime)))
      return found;
    if (auto found = other(KeyFileEntries(dir / "mimeinfo.cache", "MIME Cache", mime)))
      return found;
  }
  // Without the databases, the programs' own files say what they open.
  for (const fs::path& dir : apps) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(dir, ec))
      if (entry.path().extension() == ".desktop") files.push_back(entry.path());
    // The directory gives its entries in no fixed order; sorting makes the same program win each
    // time.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
      const auto types = KeyFileEntries(file, "Desktop Entry", "MimeType");
      if (std::find(types.begin(), types.end(), mime) == types.end()) continue;
      if (auto found = other({file.filename().string()})) return found;
    }
  }
  return std::nullopt;
}

Defaults PlanDefaults(const Program& program, const std::vector<std::string>& mimeTypes,
                      const Folders& folders) {
  Defaults defaults;
  const std::string own = program.id + ".desktop";
  for (std::size_t i = 0; i < mimeTypes.size(); ++i) {
    const std::optional<Handler> handler = CurrentHandler(folders, mimeTypes[i]);
    // A default somebody chose is left out of the result, so no command touches it.
    if (handler && handler->chosen) continue;
    const bool suiteForm = i < program.types.size() && program.types[i].suite_form;
    // With viewer.desktop opening model/a unchosen, model/a is listed under viewer.desktop and so
    // fixed as its default. If model/a is a suite form, or nobody opens it, it goes under our own
    // file.
    defaults[handler && !suiteForm ? handler->desktop_file : own].push_back(mimeTypes[i]);
  }
  return defaults;
}

Registration RunRegistration(const Program& program, const Plan& plan, const Folders& folders) {
  // What opens each type now, before our files change that.
  const Defaults defaults = PlanDefaults(program, plan.mime_types, folders);
  const Registration reg = WritePlan(plan, folders);
  // The files are written by now, so a default naming our desktop file points to one that is in
  // place. Where a command is not found, its step is left out.
  const std::wstring xdgMime = platform::find_program(L"xdg-mime");
  if (!xdgMime.empty()) {
    for (const auto& [desktopFile, types] : defaults) {
      std::vector<std::wstring> setDefault = {L"default", platform::from_utf8(desktopFile)};
      for (const std::string& type : types) setDefault.push_back(platform::from_utf8(type));
      Run(xdgMime, setDefault);
    }
  }
  // The command takes the mime folder itself, not the packages folder below it, and builds the
  // databases from the packages.
  if (reg.mime_package_changed) {
    const std::wstring update = platform::find_program(L"update-mime-database");
    if (!update.empty()) Run(update, {platform::from_utf8((folders.data_home / "mime").string())});
  }
  if (reg.desktop_file_changed) {
    const std::wstring update = platform::find_program(L"update-desktop-database");
    if (!update.empty())
      Run(update, {platform::from_utf8((folders.data_home / "applications").string())});
  }
  return reg;
}

// Planning runs on the caller's thread, with its reading of the globs files. The worker gets its
// own program, folders and plan by move, so it refers to nothing of the caller's. It takes no stop
// token: the jthread's end waits until all commands are through.
BackgroundRegistration::BackgroundRegistration(Program program, Folders folders) {
  Plan plan = PlanDesktopFiles(program, folders);
  if (plan.empty()) return;
  worker_ = std::jthread([program = std::move(program), folders = std::move(folders),
                          plan = std::move(plan)] { RunRegistration(program, plan, folders); });
}

}  // namespace desktop
