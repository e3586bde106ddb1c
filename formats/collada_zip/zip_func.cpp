/*
 * Packs a file or folder into a zip, or unpacks one, inside a dated temporary folder, and hands
 * back the path of what was made. Each job first goes to the archiver as a child process through
 * exec_qzip; when that program is missing or exec_qzip returns false for whatever reason, the same
 * job runs in this process through S_zip. Failure reaches callers as an empty path or false.
 */
#include "formats/collada_zip/zip_func.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "formats/collada_zip/shell_zip.h"
#include "foundation/backup.h"
#include "foundation/deferred_delete.h"
#include "foundation/file_ops.h"
#include "foundation/file_status.h"
#include "foundation/locks.h"
#include "foundation/path.h"
#include "foundation/progress.h"
#include "foundation/quoting.h"
#include "foundation/string_edit.h"
#include "foundation/suite_folders.h"
#include "foundation/text_file.h"
#include "foundation/time_text.h"
#include "foundation/trace_log.h"
#include "platform/error_stream.h"
#include "platform/host.h"
#include "platform/process.h"
#include "settings/preference.h"

namespace {

constexpr const wchar_t* kArchiver = L"qZIP";
// The wait: polls every 50 ms, for at most 200 s.
constexpr std::uint32_t kPollMs = 50;
// Also the length of the progress bar, which moves one step a poll: an archiver that runs about 3
// s moves it some 60 steps of 4000.
constexpr std::uint32_t kMaxPolls = 4000;
// How long a stopped archiver gets to remove what it wrote.
constexpr std::uint32_t kStopGraceMs = 2000;

// The path without a trailing separator and without enclosing quotes.
std::wstring bare_path(const std::wstring& path) {
  // Trimmed on both sides of the unquoting, since the separator may stand outside the quotes or
  // just inside them, as in "/a/b/", where it ends the text only once the quotes are gone.
  return Path_DelLastSP(QuotM_Del_All(Path_DelLastSP(path)));
}

std::wstring time_text() { return Now_Format(L"%H%M%S"); }

// "zip_func/<yyyymmdd>/<hhmmss>" of the suite's temporary folder; empty
// when that folder cannot be made private.
std::wstring work_folder() {
  // The time has whole seconds only, so two jobs in one second share this folder; callers tell
  // their outputs apart with Get_unique_name.
  const std::wstring dated = Get_Quenta_tmp_name_date(L"zip_func");
  return dated.empty() ? std::wstring() : dated + L"/" + time_text();
}

// The job's output is there: an archive file for "a", a folder for "x".
bool output_exists(const std::wstring& cmd, const std::wstring& dst) {
  const F_Stat st(dst.c_str());
  return cmd == L"x" ? st.IsDirectory() : st.IsRegular();
}

}  // namespace

// Looks beside the running program first, then in the "path_system" preference, which falls back
// to the program's own folder. Empty means no archiver, which callers take as the sign to work in
// process.
std::wstring get_qzip_exe() {
  const std::wstring own = Path_GetDir(Get_module_name());
  const std::wstring beside = Path_AddLastSP(own) + kArchiver;
  if (platform::is_program_file(beside)) return beside;
  const std::wstring configured = Path_AddLastSP(Prefer_Get(L"path_system", own)) + kArchiver;
  if (platform::is_program_file(configured)) return configured;
  platform::write_error(std::wstring(L"not found ... ") + kArchiver + L"\n");
  return {};
}

// Quotes are erased and case is folded, so "/tmp/A.zip" in quotes and /tmp/a.zip bare give one
// name and count as the same job.
std::wstring get_qzip_mutex_name(const std::wstring& src) {
  std::wstring name = Path_DelLastSP(src);
  std::erase_if(name, [](wchar_t c) { return c == L'"' || c == L'\''; });
  return Path_Normalize(String_ToLower(Path_DelLastSP(name)), L'/');
}

bool dump_mutex_name(const std::wstring& mutex_name) {
  const std::wstring file =
      Path_AddLastSP(Get_Quenta_tmp_date()) + String_ChangePathSP(mutex_name) + L".txt";
  SaveText(file, mutex_name, 0);
  DelFF_AE_Add(file);
  return true;
}

// True only when the archiver exited with code 0 and its output is there.
bool exec_qzip(const std::wstring& cmd, const std::wstring& src_, const std::wstring& dst_) {
  const std::wstring src = bare_path(src_);
  const std::wstring dst = bare_path(dst_);
  const std::wstring jobName = get_qzip_mutex_name(src);
  bool busy = false;
  {
    // The probe lives only in this block, so it is gone before the archiver starts.
    W_mutex probe(jobName.c_str());
    busy = probe.Is_exist();
    dump_mutex_name(jobName);
  }
  if (busy) return false;
  const std::wstring exe = get_qzip_exe();
  if (exe.empty()) return false;

  platform::write_error(exe + L"\t" + cmd + L"  " + QuotM_Add_Auto(src) + L"  " +
                        QuotM_Add_Auto(dst) + L"\n");
  platform::ChildProcess archiver;
  // The arguments go as a list, so the paths are passed bare; the quoting above is for the printed
  // line alone.
  if (const int error = archiver.start({exe, {cmd, src, dst}, {}, {}, {}}); error != 0) {
    LogMessage((L"exec_qzip: cannot start " + exe + L" (" + std::to_wstring(error) + L")").c_str());
    return false;
  }

  std::optional<platform::ProcessEnd> end;
  {
    AP_state job;
    MessageMFC bar(
        (Path_GetTitle(exe) + L" " + cmd + L" " + Path_GetName(src) + L" " + Path_GetName(dst))
            .c_str(),
        kMaxPolls);
    for (std::uint32_t poll = 0; poll < kMaxPolls; ++poll) {
      // Polled before the stop is looked at, so an archiver that has just ended counts as
      // finished.
      end = archiver.poll();
      if (end || job.Is_break()) break;
      bar.SetBarInc();
      platform::host().sleep(kPollMs);
    }
    // Stopped by the user or out of time: the archiver goes before anyone
    // else writes to its output.
    if (!end) {
      archiver.stop(kStopGraceMs);
      LogMessage((L"exec_qzip: stopped " + cmd + L" " + src).c_str());
      return false;
    }
  }
  // A death by signal is sorted out before the exit code is read.
  if (!end->exited) {
    LogMessage((L"exec_qzip: the archiver died of signal " + std::to_wstring(end->signal)).c_str());
    return false;
  }
  return end->code == 0 && output_exists(cmd, dst);
}

std::wstring zip_create(const wchar_t* src) {
  const std::wstring source = bare_path(src != nullptr ? src : L"");
  std::wstring title = Path_GetTitle(source);
  if (title.empty()) title = time_text();
  const std::wstring work = work_folder();
  // Going on with an empty folder would put the archive at "/" + title, the root of the file
  // system.
  if (work.empty()) return {};
  const std::wstring archive = Get_unique_name(work + L"/" + title + L".zip", false);
  if (archive.empty()) return {};
  // Asking for the program first skips the mutex probe and its dump file when there is no
  // archiver.
  if (!get_qzip_exe().empty() && exec_qzip(L"a", source, archive)) return archive;
  return S_zip::Create(source.c_str(), archive.c_str()) ? archive : std::wstring();
}

// The archive is finished in the temporary folder before the target is touched, so a failed
// packing leaves an existing target as it was.
bool zip_create(const wchar_t* src, const wchar_t* zipName) {
  const std::wstring target = Path_DelLastSP(zipName != nullptr ? zipName : L"");
  const std::wstring archive = zip_create(Path_DelLastSP(src != nullptr ? src : L"").c_str());
  if (archive.empty() || target.empty()) return false;
  if (!File_Copy(archive, target, false)) return false;
  DelFF_AE_Add(archive);
  return true;
}

// A file that is not a zip is turned away before a work folder is asked for.
std::wstring zip_extract(const wchar_t* zipFile) {
  const std::wstring archive = bare_path(zipFile != nullptr ? zipFile : L"");
  if (!File_Is_ZIP(archive.c_str())) return {};
  std::wstring name = Path_GetName(archive);
  if (name.empty()) name = time_text();
  const std::wstring work = work_folder();
  if (work.empty()) return {};
  const std::wstring folder = Get_unique_name(work + L"/" + name, false);
  if (folder.empty()) return {};
  if (!get_qzip_exe().empty() && exec_qzip(L"x", archive, folder)) return folder;
  return S_zip::Extract(archive.c_str(), folder.c_str()) ? folder : std::wstring();
}
