// File attribute flags as the suite tests them, read from and written to a
// Linux file: read-only is the owner's write bit, hidden is a name starting
// with "."; system, archive and the rest have no counterpart and read clear.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

inline constexpr std::uint32_t file_attribute_readonly = 0x01;
inline constexpr std::uint32_t file_attribute_hidden = 0x02;
inline constexpr std::uint32_t file_attribute_system = 0x04;
inline constexpr std::uint32_t file_attribute_directory = 0x10;
inline constexpr std::uint32_t invalid_file_attributes = 0xFFFFFFFFu;

// The flags of an existing file or folder (symbolic links followed), or
// invalid_file_attributes when the path has no status.
std::uint32_t get_file_attributes(const std::wstring& path);

// Applies the read-only bit of `attributes` to the owner's write bit. Hidden
// follows the name and the other flags have nothing to change, so they are
// accepted as they are. False when the path has no status or chmod refuses.
bool set_file_attributes(const std::wstring& path, std::uint32_t attributes);

}  // namespace platform
