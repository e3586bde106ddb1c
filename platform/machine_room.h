// How much the machine has for work that must stay within it: its memory,
// and the room left on a file system.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// The machine's physical memory in bytes; 0 when it cannot be told.
std::uint64_t physical_memory();

// The bytes an unprivileged user may still write on the file system that
// holds `path` (an existing file or folder); nothing when it cannot be told.
std::optional<std::uint64_t> free_disk(const std::wstring& path);

}  // namespace platform
