#include "formats/collada_zip/shell_zip.h"

#include <string>

#include "formats/collada_zip/zip_archive.h"
#include "foundation/file_status.h"
#include "foundation/path.h"
#include "foundation/trace_log.h"

namespace {

std::wstring text_of(const wchar_t* text) { return text != nullptr ? text : L""; }

bool reported(const ZipResult& result, const std::wstring& what) {
  if (!result) LogMessage((L"S_zip: " + what + L": " + result.error).c_str());
  return result.ok;
}

}  // namespace

bool S_zip::Create(const wchar_t* src, const wchar_t* zipName) {
  const std::wstring source = Path_DelLastSP(text_of(src));
  const std::wstring archive = text_of(zipName);
  if (source.empty() || archive.empty()) return false;
  return reported(Zip_Create(source, archive), archive);
}

bool S_zip::Extract(const wchar_t* zipName, const wchar_t* outFolder) {
  const std::wstring archive = text_of(zipName);
  const std::wstring folder = Path_DelLastSP(text_of(outFolder));
  if (!F_Stat(archive).IsRegular() || folder.empty()) return false;
  return reported(Zip_Extract(archive, folder), archive);
}
