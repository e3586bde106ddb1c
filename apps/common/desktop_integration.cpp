#include "apps/common/desktop_integration.h"

#include "platform/process.h"
#include "platform/text_codec.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

namespace fs = std::filesystem;

namespace desktop {
namespace {

constexpr char kPackageName[] = "quenta.xml";

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Written beside and renamed over the old file, so no reader sees half of it.
bool WriteFile(const fs::path& path, const std::string& text) {
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  const fs::path temp = path.string() + ".new-" + std::to_string(::getpid());
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out.flush()) {
      fs::remove(temp, ec);
      return false;
    }
  }
  fs::rename(temp, path, ec);
  if (ec) {
    fs::remove(temp, ec);
    return false;
  }
  return true;
}

void PlanFile(Plan& plan, const fs::path& path, const std::string& text) {
  std::error_code ec;
  if (!fs::exists(path, ec) || ReadFile(path) != text) plan.files.emplace_back(path, text);
}

fs::path PackageFile(const Folders& folders) {
  return folders.data_home / "mime" / "packages" / kPackageName;
}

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

std::vector<FileType> UnknownTypes(const Program& program, const Folders& folders) {
  std::vector<FileType> unknown;
  for (const FileType& type : program.types)
    if (SystemMimeTypes(folders, type.extension).empty()) unknown.push_back(type);
  return unknown;
}

std::vector<std::string> MimeTypesOf(const Program& program, const Folders& folders) {
  std::vector<std::string> types;
  for (const FileType& type : program.types) {
    const std::vector<std::string> known = SystemMimeTypes(folders, type.extension);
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
  std::vector<fs::path> folders;
  std::istringstream parts(value && *value ? value : fallback);
  for (std::string dir; std::getline(parts, dir, ':');)
    if (!dir.empty() && dir.front() == '/') folders.emplace_back(dir);
  return folders;
}

// The desktop files a key file names for the type in one of its groups.
std::vector<std::string> KeyFileEntries(const fs::path& file, const std::string& group,
                                        const std::string& key) {
  std::istringstream lines(ReadFile(file));
  bool inGroup = false;
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line.front() == '[') {
      inGroup = line == "[" + group + "]";
      continue;
    }
    if (!inGroup || line.compare(0, key.size() + 1, key + "=") != 0) continue;
    std::vector<std::string> entries;
    std::istringstream values(line.substr(key.size() + 1));
    for (std::string value; std::getline(values, value, ';');)
      if (!value.empty()) entries.push_back(value);
    return entries;
  }
  return {};
}

void Run(const std::wstring& program, const std::vector<std::wstring>& arguments) {
  platform::StartRequest request{program, arguments, L"", L"/dev/null", L"/dev/null"};
  platform::run_and_wait(request);
}

}  // namespace

Folders Folders::FromEnvironment() {
  Folders folders;
  const char* user = std::getenv("HOME");
  const fs::path home = user ? user : "/";
  const char* data = std::getenv("XDG_DATA_HOME");
  folders.data_home = data && *data == '/' ? fs::path(data) : home / ".local/share";
  const char* config = std::getenv("XDG_CONFIG_HOME");
  folders.config_home = config && *config == '/' ? fs::path(config) : home / ".config";
  folders.data_dirs = PathList(std::getenv("XDG_DATA_DIRS"), "/usr/local/share:/usr/share");
  folders.config_dirs = PathList(std::getenv("XDG_CONFIG_DIRS"), "/etc/xdg");
  return folders;
}

std::vector<std::string> SystemMimeTypes(const Folders& folders, const std::string& extension) {
  std::vector<std::string> types;
  const std::string glob = "*." + extension;
  for (const fs::path& dir : folders.data_dirs) {
    std::istringstream lines(ReadFile(dir / "mime" / "globs2"));
    // weight:type:glob[:flags]
    for (std::string line; std::getline(lines, line);) {
      if (line.empty() || line.front() == '#') continue;
      const auto first = line.find(':');
      const auto second = first == std::string::npos ? first : line.find(':', first + 1);
      if (second == std::string::npos) continue;
      const auto third = line.find(':', second + 1);
      const std::string pattern = line.substr(second + 1, third - second - 1);
      std::string lowered = pattern;
      std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                     [](unsigned char c) { return char(std::tolower(c)); });
      if (lowered != glob) continue;
      std::string type = line.substr(first + 1, second - first - 1);
      if (std::find(types.begin(), types.end(), type) == types.end()) types.push_back(type);
    }
  }
  return types;
}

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
  text += "Exec=" + DesktopExecArgument(program.exec.string()) + " %f\n";
  text += "Icon=" + program.id + "\n";
  text += "Terminal=false\nCategories=Graphics;3DGraphics;Viewer;\n";
  text += "MimeType=";
  for (const std::string& type : mimeTypes) text += type + ";";
  text += "\n";
  return text;
}

std::string MimePackageText(const std::vector<FileType>& unknown) {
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
  plan.mime_types = MimeTypesOf(program, folders);
  const std::string packageText = MimePackageText(UnknownTypes(program, folders));
  std::error_code ec;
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
  if (plan.remove_package && fs::remove(package, ec)) {
    reg.written.push_back(package);
    reg.mime_package_changed = true;
  }
  for (const auto& [path, text] : plan.files) {
    if (!WriteFile(path, text)) continue;
    reg.written.push_back(path);
    if (path == package) reg.mime_package_changed = true;
    if (path.extension() == ".desktop") reg.desktop_file_changed = true;
  }
  return reg;
}

bool HasOtherHandler(const Folders& folders, const std::string& mime,
                     const std::string& desktopId) {
  const std::string own = desktopId + ".desktop";
  auto other = [&own](const std::vector<std::string>& entries) {
    for (const std::string& entry : entries)
      if (entry != own) return true;
    return false;
  };
  std::vector<fs::path> lists = {folders.config_home / "mimeapps.list"};
  for (const fs::path& dir : folders.config_dirs) lists.push_back(dir / "mimeapps.list");
  lists.push_back(folders.data_home / "applications/mimeapps.list");
  for (const fs::path& dir : folders.data_dirs) lists.push_back(dir / "applications/mimeapps.list");
  for (const fs::path& list : lists)
    if (other(KeyFileEntries(list, "Default Applications", mime))) return true;
  std::vector<fs::path> apps = {folders.data_home / "applications"};
  for (const fs::path& dir : folders.data_dirs) apps.push_back(dir / "applications");
  std::error_code ec;
  for (const fs::path& dir : apps) {
    const fs::path cache = dir / "mimeinfo.cache";
    if (fs::exists(cache, ec)) {
      if (other(KeyFileEntries(cache, "MIME Cache", mime))) return true;
      continue;
    }
    // Without the database, the programs' own files say what they open.
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
      const fs::path& file = entry.path();
      if (file.extension() != ".desktop" || file.filename() == own) continue;
      for (const std::string& type : KeyFileEntries(file, "Desktop Entry", "MimeType"))
        if (type == mime) return true;
    }
  }
  return false;
}

Registration RunRegistration(const Program& program, const Plan& plan, const Folders& folders) {
  std::vector<std::wstring> setDefault = {L"default", platform::from_utf8(program.id + ".desktop")};
  for (const std::string& type : plan.mime_types)
    if (!HasOtherHandler(folders, type, program.id))
      setDefault.push_back(platform::from_utf8(type));
  const Registration reg = WritePlan(plan, folders);
  const std::wstring xdgMime = platform::find_program(L"xdg-mime");
  if (!xdgMime.empty() && setDefault.size() > 2) Run(xdgMime, setDefault);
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

BackgroundRegistration::BackgroundRegistration(Program program, Folders folders) {
  Plan plan = PlanDesktopFiles(program, folders);
  if (plan.empty()) return;
  worker_ = std::jthread([program = std::move(program), folders = std::move(folders),
                          plan = std::move(plan)] { RunRegistration(program, plan, folders); });
}

}  // namespace desktop
