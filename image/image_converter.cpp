#include "image/image_converter.h"

#include "foundation/backup.h"
#include "foundation/file_ops.h"
#include "foundation/path.h"
#include "foundation/quoting.h"
#include "foundation/suite_folders.h"
#include "foundation/trace_log.h"
#include "platform/error_stream.h"
#include "platform/leftovers.h"
#include "platform/posix_util.h"
#include "platform/process.h"
#include "platform/text_codec.h"
#include "platform/unique_fd.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace {

constexpr int kNameTries = 1000;

std::string Native(const std::wstring& path) { return platform::to_utf8(path); }

// The first picture of a file: a layered or multi-page file would otherwise
// give one numbered output per picture, and the output asked for would be
// missing. A name's own brackets are not read as a picture number then.
std::wstring FirstPicture(const std::wstring& path) { return path + L"[0]"; }

void Forget(const std::wstring& path) {
  std::error_code ignored;
  std::filesystem::remove(Native(path), ignored);
}

// The path from the root: a relative name keeps its meaning but can no longer
// begin with "-" or with a format prefix.
std::wstring Absolute(const std::wstring& path) {
  std::error_code error;
  const std::filesystem::path full = std::filesystem::absolute(Native(path), error);
  return error ? std::wstring() : platform::from_utf8(full.string());
}

// The program and its arguments as one line, each argument in double quotes
// when it holds a blank, comma, tab or line break.
std::wstring CommandLine(const std::wstring& program, const std::vector<std::wstring>& arguments) {
  std::wstring line = program;
  for (const std::wstring& argument : arguments) line += L" " + QuotM_Add_Auto(argument);
  return line;
}

// Runs the converter; true when it ended with status 0.
bool Run(const std::wstring& program, const std::vector<std::wstring>& arguments) {
  const std::wstring line = CommandLine(program, arguments);
  platform::write_error(line + L"\n");
  platform::StartRequest request;
  request.program = program;
  request.arguments = arguments;
  int error = 0;
  const std::optional<int> status = platform::run_and_wait(request, &error);
  if (status && *status == 0) return true;
  const std::wstring why = status ? L"exit status " + std::to_wstring(*status)
                                  : (error != 0 ? L"not started, errno " + std::to_wstring(error)
                                                : L"ended by a signal");
  platform::write_error(L"image converter failed (" + why + L"): " + line + L"\n");
  LogMessage((L"image converter failed (" + why + L"): " + line).c_str());
  return false;
}

// What "-version" prints names ImageMagick.
bool SaysImageMagick(const std::wstring& program) {
  std::string temporary;
  platform::Leftover leftover;
  const std::string probe = Native(Get_Quenta_tmp_date() + L"convert-version.txt");
  platform::UniqueFd fd(
      platform::create_temporary_beside(probe, temporary, O_WRONLY, 0600, leftover));
  if (!fd.valid()) return false;
  fd.close();
  platform::StartRequest request;
  request.program = program;
  request.arguments = {L"-version"};
  request.output_file = platform::from_utf8(temporary);
  const std::optional<int> status = platform::run_and_wait(request);
  std::ifstream in(temporary, std::ios::binary);
  const std::string text(std::istreambuf_iterator<char>(in), {});
  ::unlink(temporary.c_str());
  return status && *status == 0 && text.starts_with("Version: ImageMagick ");
}

// Takes a free name for the intermediate bitmap by creating it empty.
std::wstring ReserveName(const std::wstring& wanted) {
  for (int attempt = 0; attempt < kNameTries; ++attempt) {
    const std::wstring name = Get_unique_name(wanted, false);
    if (name.empty()) return {};
    const platform::UniqueFd fd(
        ::open(Native(name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (fd.valid()) return name;
    if (errno != EEXIST) return {};
  }
  return {};
}

}  // namespace

std::wstring im_convert_program() {
  static std::mutex lock;
  static std::map<std::wstring, bool> checked;
  const std::wstring program = platform::find_program(L"convert");
  if (program.empty()) return {};
  const std::lock_guard<std::mutex> guard(lock);
  const auto [known, first] = checked.try_emplace(program, false);
  if (first) {
    known->second = SaysImageMagick(program);
    if (!known->second) {
      LogMessage((L"\"" + program + L"\" is no ImageMagick; no image converter is used").c_str());
    }
  }
  const bool magick = known->second;
  return magick ? program : std::wstring();
}

std::wstring im_convert_bmp(const std::wstring& dib_path, std::int32_t resize_w) {
  const std::wstring program = im_convert_program();
  const std::wstring source = Absolute(dib_path);
  if (program.empty() || source.empty()) return {};
  const std::wstring bitmap = ReserveName(Get_Quenta_tmp_date() + Path_GetName(source) + L".bmp");
  if (bitmap.empty()) return {};
  std::vector<std::wstring> arguments{FirstPicture(source)};
  if (resize_w >= 1) {
    arguments.push_back(L"-resize");
    arguments.push_back(std::to_wstring(resize_w) + L"x");
  }
  for (const wchar_t* option : {L"-depth", L"32", L"-alpha", L"set"}) arguments.push_back(option);
  arguments.push_back(bitmap);
  if (Run(program, arguments) && File_IsExist(bitmap, true)) return bitmap;
  Forget(bitmap);
  return {};
}

bool im_convert_to(const std::wstring& dib_path, const std::wstring& out_path) {
  const std::wstring program = im_convert_program();
  const std::wstring source = Absolute(dib_path);
  const std::wstring target = Absolute(out_path);
  if (program.empty() || source.empty() || target.empty()) return false;
  return Run(program, {FirstPicture(source), target}) && File_IsExist(target, true);
}
