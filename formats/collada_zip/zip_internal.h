// Small helpers of the zip archive's units (reading and unpacking in
// zip_archive.cpp, packing in zip_packing.cpp); not for other code.
#pragma once

#include <zip.h>

#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "formats/collada_zip/zip_archive.h"
#include "platform/text_codec.h"

namespace zip_internal {

inline std::string native(const std::wstring& path) { return platform::to_utf8(path); }
inline std::wstring wide(std::string_view text) { return platform::from_utf8(text); }

inline ZipResult failure(std::wstring why) { return ZipResult{false, std::move(why)}; }
inline ZipResult success() { return ZipResult{true, {}}; }

inline std::wstring errno_text(int error) { return wide(std::strerror(error)); }

struct ArchiveCloser {
  void operator()(zip_t* za) const { zip_discard(za); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;

struct MemberCloser {
  void operator()(zip_file_t* file) const { zip_fclose(file); }
};
using MemberFile = std::unique_ptr<zip_file_t, MemberCloser>;

inline std::wstring archive_error(zip_t* za) { return wide(zip_strerror(za)); }

}  // namespace zip_internal
