#include "settings/error_collector.h"

#include "foundation/number_text.h"
#include "foundation/trace_log.h"
#include "platform/text_codec.h"
#include "settings/profile.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>

namespace {

constexpr int kMaxGlErrors = 100;

std::atomic<GlErrorQueue*> gl_queue{nullptr};

std::wstring hex8(std::uint32_t code) { return u32to0t(code, 16, 8); }

}  // namespace

// Constant-initialised (not asserted with constinit, which the fuzz build's
// clang cannot), so that errors recorded by other static objects'
// constructors are kept; what it holds at exit is flushed by its destructor.
Error EM(0);

Error::~Error() { Flush(); }

int Error::IsEmpty() {
  std::lock_guard<std::mutex> hold(TextLock);
  return ErrText.empty() ? 1 : 0;
}

std::wstring Error::Get() {
  std::lock_guard<std::mutex> hold(TextLock);
  return ErrText;
}

int Error::Set(const std::wstring& msg) {
  {
    std::lock_guard<std::mutex> hold(TextLock);
    ErrText += msg;
    if (msg.empty() || msg.back() != L'\n') ErrText += L'\n';
  }
  if (RealTime != 0) Flush();
  return 1;
}

int Error::Flush() {
  std::wstring text;
  {
    std::lock_guard<std::mutex> hold(TextLock);
    text.swap(ErrText);
  }
  if (!text.empty() && ShowBox != 0) LogMessageBox(text.c_str(), 0, 0);
  return 1;
}

int Error::Clear() {
  std::lock_guard<std::mutex> hold(TextLock);
  ErrText.clear();
  return 1;
}

int Error::CheckError(const std::wstring& title) {
  // Taken first: reading the settings sets errno of its own.
  const int pending = errno;
  static std::atomic<std::uint16_t> calls{0};
  if (calls++ == 0) {
    static Profile pro(L"");
    ShowBox = static_cast<int>(pro.GetInt(L"Error", L"ShowMessageBox", ShowBox));
    errno = pending;
  }
  if (pending != 0) {
    const auto code = static_cast<std::uint32_t>(pending);
    Set(L"WinError(" + hex8(code) + L") " + title + L" " + FormatMessage(code));
    errno = 0;
    return 0;
  }
  GlErrorQueue* queue = gl_queue.load();
  if (queue == nullptr || !queue->has_current_context()) return 1;
  for (int i = 0; i < kMaxGlErrors; ++i) {
    const std::uint32_t code = queue->next_error();
    if (code == 0) return 1;
    Set(L"GL Error(" + hex8(code) + L") " + title + L" " + queue->describe(code));
  }
  return 0;
}

std::wstring Error::FormatMessage(std::uint32_t error) {
  char buffer[256] = {};
  // The GNU strerror_r may return a static text instead of filling the buffer.
  const char* text = ::strerror_r(static_cast<int>(error), buffer, sizeof buffer);
  if (text == nullptr || std::strncmp(text, "Unknown error", 13) == 0) return std::wstring();
  return platform::from_utf8(text);
}

GlErrorQueue* Error::SetGlErrorQueue(GlErrorQueue* queue) { return gl_queue.exchange(queue); }
