/*
 * Writes an optional debug trace, one code page 932 line per dumped value. Dbg objects share a
 * depth counter, an on/off switch, the stream and a mutex. The first object also makes a static
 * root, which takes depth 1, reads the switch from the profile and opens the file if it is on; the
 * root's destruction at exit closes it. A dump builds a head from depth, class and title, then
 * writes the line.
 */
#include "settings/debug_dump.h"

#include "foundation/backup.h"
#include "foundation/deferred_delete.h"
#include "foundation/file_ops_older.h"
#include "foundation/number_text.h"
#include "foundation/path.h"
#include "foundation/suite_folders.h"
#include "platform/text_codec.h"
#include "settings/profile.h"

#include <ctime>
#include <filesystem>
#include <string_view>

std::int32_t Dbg::Indent = 0;
std::int32_t Dbg::OutIsValid = 0;
std::ofstream Dbg::Out;
_MutexS_ Dbg::ME(0, L"Dbg::Out&Indent");

namespace {

constexpr std::size_t kLineBuffer = 1024;

bool is_lead_byte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// The bytes that fit the line buffer with its terminator, never half a
// double-byte character.
std::string_view fitted(std::string_view bytes) {
  // The terminator leaves 1023 bytes: after 1022 single bytes a double-byte character would reach
  // 1024, so the cut falls before it. A lead byte at the very end can carry n one past the size,
  // which substr clamps.
  std::size_t n = 0;
  while (n < bytes.size()) {
    const std::size_t len = is_lead_byte(static_cast<unsigned char>(bytes[n])) ? 2 : 1;
    if (n + len > kLineBuffer - 1) break;
    n += len;
  }
  return bytes.substr(0, n);
}

std::string cp932(const std::wstring& text) { return platform::to_cp932(text, '_').bytes; }

std::string time_stamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32] = {};
  std::strftime(text, sizeof text, "%m/%d/%y  %H:%M:%S", &local);
  return text;
}

std::wstring dump_folder() {
  std::wstring folder = Get_Quenta_tmp_name_date(L"_debug_");
  std::error_code ec;
  const std::filesystem::path path(platform::to_utf8(folder));
  // A plain file of that name, or a folder that cannot be made, sends the dump to a relative
  // folder instead.
  if ((std::filesystem::exists(path, ec) && !std::filesystem::is_directory(path, ec)) ||
      CreateFolder(folder) == 0) {
    folder = L"DbgDump";
  }
  return Path_AddLastSP(folder);
}

}  // namespace

Dbg::Dbg(const wchar_t* className) {
  Root();
  Enter(className);
}

// Must not call Root(): it runs inside the initialization of Root's own static.
Dbg::Dbg(RootTag) { Enter(nullptr); }

void Dbg::Enter(const wchar_t* className) {
  MutexS lock(&ME);
  // The root holds the depth at 1 or more until exit, so later objects do not read the switch
  // again.
  if (Indent == 0)
    OutIsValid = static_cast<std::int32_t>(Profile(L"").GetInt(L"Debug", L"DbgDump", 0));
  if (OutIsValid != 0 && Indent == 0) {
    Indent = 1;
    InitFistCall();
  } else {
    ++Indent;
  }
  if (className != nullptr) ClassName = className;
}

Dbg& Dbg::Root() {
  static Dbg root{RootTag{}};
  return root;
}

Dbg::~Dbg() {
  MutexS lock(&ME);
  // Tests the depth before the decrement: 2 to 1 leaves the file open, 1 to 0 closes it.
  if (Indent-- == 1 && OutIsValid != 0) TermLastCall();
}

int Dbg::SetTitle(const std::wstring& title) {
  Title = title;
  return 1;
}

int Dbg::Dump(const wchar_t* data) {
  std::wstring head;
  if (MakeLineHead(&head) != 0) Out1Line(head + (data != nullptr ? data : L""));
  return 1;
}

int Dbg::Dump(int data) { return Dump(std::to_wstring(data).c_str()); }

int Dbg::Dump(double data) { return Dump(ToString(data, 15).c_str()); }

int Dbg::Clear() { return 1; }

int Dbg::MakeLineHead(std::wstring* lineHead) {
  if (OutIsValid == 0) return 0;
  std::wstring head;
  // Depth 2 is the outermost object above the root and gets no indent; depth 4 gets two steps,
  // four spaces.
  for (std::int32_t i = 2; i < Indent; ++i) head += L"  ";
  if (!ClassName.empty()) head += L"<" + ClassName + L">::";
  if (!Title.empty()) head += L"[" + Title + L"]\t";
  if (lineHead != nullptr) *lineHead = head;
  return 1;
}

int Dbg::Out1Line(const std::wstring& str) {
  MutexS lock(&ME);
  const std::string bytes = cp932(str);
  Out << fitted(bytes) << "\r\n";
  // Flushed line by line: the dump is read while the program runs, and a
  // crash must not lose what led to it.
  Out.flush();
  return 1;
}

int Dbg::InitFistCall() {
  if (OutIsValid != 0) InitDebugOut();
  return 1;
}

int Dbg::TermLastCall() {
  if (OutIsValid != 0) TermDebugOut();
  return 1;
}

int Dbg::InitDebugOut() {
  const std::wstring folder = dump_folder();
  const std::wstring module = GetModuleFileNameW();
  const std::wstring name = Get_unique_name(folder + GetFileTitle(module) + L".txt", false);
  Profile(L"").SetStr(L"Debug", L"DbgFile", name.c_str());
  if (!Out.is_open() && !name.empty()) {
    Out.open(std::filesystem::path(platform::to_utf8(name)), std::ios::out | std::ios::binary);
  }
  Out << "Created by " << cp932(module) << '\t' << time_stamp() << "\r\n";
  Out.flush();
  Remove_File_later(folder + L".txt", 10);
  return 1;
}

int Dbg::TermDebugOut() {
  if (OutIsValid != 0) Out.close();
  return 1;
}

int Dbg::InitDebugWin() { return 1; }

int Dbg::TermDebugWin() { return 1; }

// The temporary object counts as one more level until the statement ends, so the line is indented
// below an enclosing Dbg.
int DbgDump(const wchar_t* data) { return Dbg().Dump(data); }

int DbgDump(int data) { return Dbg().Dump(data); }

int DbgDump(double data) { return Dbg().Dump(data); }
