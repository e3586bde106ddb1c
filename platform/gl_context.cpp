/*
 * Gives each thread its own OpenGL context on one shared EGL display, and framebuffers to draw
 * into since there is no window surface. The first request in a thread initialises the display if
 * needed, creates the context and stores either it or the failure text in thread-local state;
 * later requests only make the context current again. Framebuffers belong to the context that was
 * current when they were created, so they have to be destroyed in that thread, with that context
 * current, before the thread ends.
 */
#include "platform/gl_context.h"

#include "platform/never_destroyed.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
// Has to come before the GL headers, which otherwise leave out the prototypes of functions such as
// glGenFramebuffers.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <atomic>
#include <mutex>

namespace platform {

namespace {

// Counts successful creations only and is not lowered when a context is destroyed.
std::atomic<int> contexts_made{0};

// eglGetError reports on the thread's latest EGL call and resets the code, so this has to run
// right after the failing call, with no other EGL call between.
std::wstring egl_failure(const wchar_t* step) {
  wchar_t code[16];
  swprintf(code, 16, L"0x%04X", static_cast<unsigned>(eglGetError()));
  return std::wstring(step) + L" failed (EGL error " + code + L")";
}

// The process's display, initialised on first use and kept to the end: the
// contexts of threads that end after main still need it, and the driver it
// loaded stays loaded for them.
class Display {
 public:
  static Display& get() {
    // The language makes this initialisation run once even when several threads arrive together;
    // the others wait for it.
    static NeverDestroyed<Display> display;
    return display.get();
  }
  Display(const Display&) = delete;
  Display& operator=(const Display&) = delete;

  EGLDisplay handle() const { return display_; }
  const std::wstring& failure() const { return failure_; }

 private:
  friend class NeverDestroyed<Display>;
  // On failure the handle stays EGL_NO_DISPLAY and the reason is kept. The constructor runs once,
  // so the display is not tried again in this process.
  Display() {
    // This is an extension function, so its address is looked up at run time instead of being
    // linked.
    auto get_platform_display = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (get_platform_display == nullptr) {
      failure_ = L"EGL has no eglGetPlatformDisplayEXT";
      return;
    }
    EGLDisplay display =
        get_platform_display(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY) {
      failure_ = egl_failure(L"eglGetPlatformDisplayEXT(surfaceless)");
      return;
    }
    if (eglInitialize(display, nullptr, nullptr) != EGL_TRUE) {
      failure_ = egl_failure(L"eglInitialize");
      return;
    }
    // Set only after eglInitialize succeeded, so any handle other than EGL_NO_DISPLAY is ready for
    // use.
    display_ = display;
  }

  EGLDisplay display_ = EGL_NO_DISPLAY;
  std::wstring failure_;
};

void set_error(std::wstring* error, std::wstring text) {
  if (error != nullptr) *error = std::move(text);
}

}  // namespace

// Makes the thread's context; a friend of GlContext for its constructor.
struct GlContextMaker {
  // Writes through `failure` unchecked, so it must not be null. The reason is left untouched on
  // success.
  static std::unique_ptr<GlContext> make(std::wstring* failure) {
    Display& display = Display::get();
    if (display.handle() == EGL_NO_DISPLAY) {
      *failure = display.failure();
      return nullptr;
    }
    // The API binding belongs to the thread, not to the display.
    if (eglBindAPI(EGL_OPENGL_API) != EGL_TRUE) {
      *failure = egl_failure(L"eglBindAPI(EGL_OPENGL_API)");
      return nullptr;
    }
    // Drawing goes to framebuffer objects: the context needs no config
    // and no surface.
    EGLContext context =
        eglCreateContext(display.handle(), EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, nullptr);
    if (context == EGL_NO_CONTEXT) {
      *failure = egl_failure(L"eglCreateContext");
      return nullptr;
    }
    contexts_made.fetch_add(1);
    // The constructor is private, which rules out make_unique; the friendship covers only this
    // struct.
    return std::unique_ptr<GlContext>(new GlContext(context));
  }
};

namespace {

// Holds the outcome of the thread's single attempt. With `tried` set and no context, `failure` has
// the reason, and later calls repeat it without asking the driver again.
struct ThreadContext {
  std::unique_ptr<GlContext> context;
  std::wstring failure;
  bool tried = false;
  // The thread has state in the driver, let go of at its end.
  bool used = false;

  ThreadContext() = default;
  ThreadContext(const ThreadContext&) = delete;
  ThreadContext& operator=(const ThreadContext&) = delete;
  ~ThreadContext() {
    // The context goes first because destroying it makes EGL calls, which could set up the
    // thread's EGL state again after eglReleaseThread had dropped it.
    context.reset();
    if (used) eglReleaseThread();
  }
};

thread_local ThreadContext thread_context;

}  // namespace

// The thread-local state owns the returned context: callers must not delete it, hand it to another
// thread for keeping, or use it after this thread ends.
GlContext* GlContext::for_this_thread(std::wstring* error) {
  ThreadContext& mine = thread_context;
  if (!mine.tried) {
    mine.tried = true;
    // Set before the attempt, since a failed one may also have left EGL state in the thread.
    mine.used = true;
    mine.context = GlContextMaker::make(&mine.failure);
  }
  if (!mine.context) {
    set_error(error, mine.failure);
    return nullptr;
  }
  if (!mine.context->make_current()) {
    set_error(error, egl_failure(L"eglMakeCurrent"));
    return nullptr;
  }
  return mine.context.get();
}

int GlContext::setup_count() { return contexts_made.load(); }

bool GlContext::is_current_in_thread() { return eglGetCurrentContext() != EGL_NO_CONTEXT; }

GlContext::~GlContext() {
  EGLDisplay display = Display::get().handle();
  // EGL puts off destroying a context while it is current, so it is unbound first. Another context
  // that is current stays as it is.
  if (eglGetCurrentContext() == context_) {
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  }
  eglDestroyContext(display, context_);
}

bool GlContext::make_current() {
  if (eglGetCurrentContext() == context_) return true;
  // The API bound belongs to the thread: a context made in another thread
  // needs it here too.
  if (eglQueryAPI() != EGL_OPENGL_API && eglBindAPI(EGL_OPENGL_API) != EGL_TRUE) return false;
  return eglMakeCurrent(Display::get().handle(), EGL_NO_SURFACE, EGL_NO_SURFACE, context_) ==
         EGL_TRUE;
}

// Asks whichever context is current, not necessarily this one; without a current context
// glGetString gives null and the result is empty.
std::string GlContext::renderer() const {
  const auto* text = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return text != nullptr ? text : "";
}

std::unique_ptr<GlFramebuffer> GlFramebuffer::create(int width, int height, std::wstring* error) {
  if (!GlContext::is_current_in_thread()) {
    set_error(error, L"no OpenGL context is current");
    return nullptr;
  }
  GLint largest = 0;
  // Both attachments are renderbuffers, so this limit applies to each side. With a limit of 16384,
  // 20000 x 100 is refused although its area is small.
  glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &largest);
  if (width < 1 || height < 1 || width > largest || height > largest) {
    set_error(error, L"framebuffer size " + std::to_wstring(width) + L" x " +
                         std::to_wstring(height) + L" outside 1 to " + std::to_wstring(largest));
    return nullptr;
  }
  // Owned from here on, so the early return for an incomplete framebuffer also deletes the names
  // generated so far. On success the new framebuffer is left bound.
  std::unique_ptr<GlFramebuffer> made(new GlFramebuffer(width, height));
  glGenFramebuffers(1, &made->framebuffer_);
  glGenRenderbuffers(1, &made->colour_);
  glGenRenderbuffers(1, &made->depth_);
  glBindRenderbuffer(GL_RENDERBUFFER, made->colour_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glBindRenderbuffer(GL_RENDERBUFFER, made->depth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, made->framebuffer_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, made->colour_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, made->depth_);
  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    wchar_t code[16];
    swprintf(code, 16, L"0x%04X", status);
    set_error(error, std::wstring(L"framebuffer incomplete (") + code + L")");
    return nullptr;
  }
  return made;
}

GlFramebuffer::~GlFramebuffer() {
  // Names of a context that is no longer current would delete another
  // context's objects.
  if (!GlContext::is_current_in_thread()) return;
  // Unbinds this framebuffer only if it is the bound one, leaving another target in place.
  GLint bound = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
  if (static_cast<unsigned>(bound) == framebuffer_) glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteFramebuffers(1, &framebuffer_);
  glDeleteRenderbuffers(1, &colour_);
  glDeleteRenderbuffers(1, &depth_);
}

// Does not touch the viewport, which the drawing code has to set to suit the size.
void GlFramebuffer::bind() const {
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glDrawBuffer(GL_COLOR_ATTACHMENT0);
  glReadBuffer(GL_COLOR_ATTACHMENT0);
}

// The caller provides room for width * height values: a 3 x 2 picture fills 6, the first 3 being
// the bottom row. The framebuffer stays bound afterwards.
void GlFramebuffer::read_bgra(std::uint32_t* bottom_up_rows) const {
  bind();
  // Pack settings are context state that other code may have changed; a row length of 0 makes rows
  // follow each other at exactly the picture's width.
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glPixelStorei(GL_PACK_ROW_LENGTH, 0);
  glReadPixels(0, 0, width_, height_, GL_BGRA, GL_UNSIGNED_BYTE, bottom_up_rows);
}

}  // namespace platform
