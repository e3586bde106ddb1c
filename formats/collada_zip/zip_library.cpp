// libzip, opened the first time an archive is read or written instead of
// at every program's start: with the libraries it brings (libcrypto among
// them) it took a fixed share of every small conversion that never meets a
// zip archive. These definitions stand for libzip's functions that the
// suite calls, each handing its call to the library's own. When the
// library cannot be opened, the calls fail the way libzip reports a
// failure (no archive, no source, an error code), and what asked says so.
#include <dlfcn.h>
#include <zip.h>

#include <cstdarg>
#include <cstring>

namespace {

constexpr const char* kNotLoaded = "the zip library (" QUENTA_LIBZIP_SONAME ") could not be loaded";

void* library() {
  // Never closed: what it made may be in use until the program ends.
  static void* const handle = ::dlopen(QUENTA_LIBZIP_SONAME, RTLD_NOW | RTLD_LOCAL);
  return handle;
}

// The library's own definition of `name`, of the type of ours; null when
// the library or the function is missing.
template <typename Function>
Function* real(Function*, const char* name) {
  void* const handle = library();
  return handle == nullptr ? nullptr : reinterpret_cast<Function*>(::dlsym(handle, name));
}

}  // namespace

// Each function looks its counterpart up once; `fallback` is what it gives
// without one.
#define QUENTA_ZIP_CALL(name, fallback, ...)     \
  static auto* const own = real(&::name, #name); \
  if (own == nullptr) return fallback;           \
  return own(__VA_ARGS__)

extern "C" {

int zip_close(zip_t* za) { QUENTA_ZIP_CALL(zip_close, -1, za); }
int zip_compression_method_supported(zip_int32_t method, int compress) {
  QUENTA_ZIP_CALL(zip_compression_method_supported, 0, method, compress);
}
zip_int64_t zip_dir_add(zip_t* za, const char* name, zip_flags_t flags) {
  QUENTA_ZIP_CALL(zip_dir_add, -1, za, name, flags);
}
void zip_discard(zip_t* za) { QUENTA_ZIP_CALL(zip_discard, void(), za); }
void zip_error_fini(zip_error_t* error) { QUENTA_ZIP_CALL(zip_error_fini, void(), error); }
void zip_error_init(zip_error_t* error) {
  std::memset(error, 0, sizeof *error);
  QUENTA_ZIP_CALL(zip_error_init, void(), error);
}
void zip_error_init_with_code(zip_error_t* error, int code) {
  std::memset(error, 0, sizeof *error);
  error->zip_err = code;
  QUENTA_ZIP_CALL(zip_error_init_with_code, void(), error, code);
}
void zip_error_set(zip_error_t* error, int zip_err, int sys_err) {
  QUENTA_ZIP_CALL(zip_error_set, void(), error, zip_err, sys_err);
}
const char* zip_error_strerror(zip_error_t* error) {
  QUENTA_ZIP_CALL(zip_error_strerror, kNotLoaded, error);
}
zip_int64_t zip_error_to_data(const zip_error_t* error, void* data, zip_uint64_t length) {
  QUENTA_ZIP_CALL(zip_error_to_data, -1, error, data, length);
}
int zip_fclose(zip_file_t* file) { QUENTA_ZIP_CALL(zip_fclose, -1, file); }
zip_int64_t zip_file_add(zip_t* za, const char* name, zip_source_t* source, zip_flags_t flags) {
  QUENTA_ZIP_CALL(zip_file_add, -1, za, name, source, flags);
}
int zip_file_get_external_attributes(zip_t* za, zip_uint64_t index, zip_flags_t flags,
                                     zip_uint8_t* opsys, zip_uint32_t* attributes) {
  QUENTA_ZIP_CALL(zip_file_get_external_attributes, -1, za, index, flags, opsys, attributes);
}
int zip_file_set_external_attributes(zip_t* za, zip_uint64_t index, zip_flags_t flags,
                                     zip_uint8_t opsys, zip_uint32_t attributes) {
  QUENTA_ZIP_CALL(zip_file_set_external_attributes, -1, za, index, flags, opsys, attributes);
}
int zip_file_set_mtime(zip_t* za, zip_uint64_t index, time_t mtime, zip_flags_t flags) {
  QUENTA_ZIP_CALL(zip_file_set_mtime, -1, za, index, mtime, flags);
}
const char* zip_file_strerror(zip_file_t* file) {
  QUENTA_ZIP_CALL(zip_file_strerror, kNotLoaded, file);
}
zip_file_t* zip_fopen_index(zip_t* za, zip_uint64_t index, zip_flags_t flags) {
  QUENTA_ZIP_CALL(zip_fopen_index, nullptr, za, index, flags);
}
zip_int64_t zip_fread(zip_file_t* file, void* data, zip_uint64_t length) {
  QUENTA_ZIP_CALL(zip_fread, -1, file, data, length);
}
const char* zip_get_name(zip_t* za, zip_uint64_t index, zip_flags_t flags) {
  QUENTA_ZIP_CALL(zip_get_name, nullptr, za, index, flags);
}
zip_int64_t zip_get_num_entries(zip_t* za, zip_flags_t flags) {
  QUENTA_ZIP_CALL(zip_get_num_entries, -1, za, flags);
}
zip_t* zip_open(const char* path, int flags, int* errorp) {
  if (library() == nullptr && errorp != nullptr) *errorp = ZIP_ER_INTERNAL;
  QUENTA_ZIP_CALL(zip_open, nullptr, path, flags, errorp);
}
zip_t* zip_open_from_source(zip_source_t* source, int flags, zip_error_t* error) {
  if (library() == nullptr && error != nullptr) error->zip_err = ZIP_ER_INTERNAL;
  QUENTA_ZIP_CALL(zip_open_from_source, nullptr, source, flags, error);
}
int zip_register_cancel_callback_with_state(zip_t* za, zip_cancel_callback callback,
                                            void (*free_state)(void*), void* state) {
  QUENTA_ZIP_CALL(zip_register_cancel_callback_with_state, -1, za, callback, free_state, state);
}
int zip_set_file_compression(zip_t* za, zip_uint64_t index, zip_int32_t method,
                             zip_uint32_t level) {
  QUENTA_ZIP_CALL(zip_set_file_compression, -1, za, index, method, level);
}
zip_source_t* zip_source_file_create(const char* path, zip_uint64_t start, zip_int64_t length,
                                     zip_error_t* error) {
  if (library() == nullptr && error != nullptr) error->zip_err = ZIP_ER_INTERNAL;
  QUENTA_ZIP_CALL(zip_source_file_create, nullptr, path, start, length, error);
}
void zip_source_free(zip_source_t* source) { QUENTA_ZIP_CALL(zip_source_free, void(), source); }
zip_source_t* zip_source_function(zip_t* za, zip_source_callback callback, void* state) {
  QUENTA_ZIP_CALL(zip_source_function, nullptr, za, callback, state);
}
zip_source_t* zip_source_function_create(zip_source_callback callback, void* state,
                                         zip_error_t* error) {
  if (library() == nullptr && error != nullptr) error->zip_err = ZIP_ER_INTERNAL;
  QUENTA_ZIP_CALL(zip_source_function_create, nullptr, callback, state, error);
}
// A variadic call cannot be handed on: the bits are set here as libzip sets
// them, for the commands up to the first negative one.
zip_int64_t zip_source_make_command_bitmap(zip_source_cmd_t first, ...) {
  zip_int64_t bitmap = ZIP_SOURCE_MAKE_COMMAND_BITMASK(first);
  std::va_list commands;
  va_start(commands, first);
  for (int command = va_arg(commands, int); command >= 0; command = va_arg(commands, int)) {
    bitmap |= ZIP_SOURCE_MAKE_COMMAND_BITMASK(command);
  }
  va_end(commands);
  return bitmap;
}
zip_int64_t zip_source_seek_compute_offset(zip_uint64_t offset, zip_uint64_t length, void* data,
                                           zip_uint64_t data_length, zip_error_t* error) {
  QUENTA_ZIP_CALL(zip_source_seek_compute_offset, -1, offset, length, data, data_length, error);
}
int zip_stat_index(zip_t* za, zip_uint64_t index, zip_flags_t flags, zip_stat_t* st) {
  QUENTA_ZIP_CALL(zip_stat_index, -1, za, index, flags, st);
}
void zip_stat_init(zip_stat_t* st) {
  std::memset(st, 0, sizeof *st);
  QUENTA_ZIP_CALL(zip_stat_init, void(), st);
}
const char* zip_strerror(zip_t* za) { QUENTA_ZIP_CALL(zip_strerror, kNotLoaded, za); }

}  // extern "C"
