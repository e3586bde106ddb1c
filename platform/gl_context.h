// OpenGL without a window: one EGL display on Mesa's surfaceless platform
// for the whole process, one compatibility-profile context per rendering
// thread (made once: setting one up costs over 100 ms), and framebuffer
// objects to draw into, read back as 32-bit rows bottom-up. Windows paint
// the read-back pixels, so a picture is the same with or without a display.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace platform {

// The calling thread's context.
class GlContext {
 public:
  // The thread's context, made and made current on the first call; later
  // calls make it current again. Null when no context can be had (no EGL,
  // no driver), with the reason in *error when given.
  static GlContext* for_this_thread(std::wstring* error = nullptr);
  // How many contexts this process has set up so far, on all threads.
  static int setup_count();
  // Whether any context is current in the calling thread.
  static bool is_current_in_thread();

  GlContext(const GlContext&) = delete;
  GlContext& operator=(const GlContext&) = delete;
  ~GlContext();

  // Makes this context current without a surface; false when refused.
  bool make_current();
  // The driver's name for itself (GL_RENDERER).
  std::string renderer() const;

 private:
  friend struct GlContextMaker;
  explicit GlContext(void* context) : context_(context) {}
  void* context_ = nullptr;  // EGLContext
};

// A framebuffer object with a colour (8 bits a channel) and a depth buffer,
// made in the current context and deleted with it in the same thread.
class GlFramebuffer {
 public:
  // Null when the context is not current or the driver refuses the size
  // (the reason in *error when given). Sides below 1 are refused.
  static std::unique_ptr<GlFramebuffer> create(int width, int height,
                                               std::wstring* error = nullptr);
  ~GlFramebuffer();
  GlFramebuffer(const GlFramebuffer&) = delete;
  GlFramebuffer& operator=(const GlFramebuffer&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  // Makes it the target of drawing.
  void bind() const;
  // Copies the picture into rows of width * 4 bytes (blue, green, red,
  // alpha), bottom row first, as a 32-bit bottom-up bitmap holds them.
  void read_bgra(std::uint32_t* bottom_up_rows) const;

 private:
  GlFramebuffer(int width, int height) : width_(width), height_(height) {}
  int width_ = 0;
  int height_ = 0;
  unsigned framebuffer_ = 0;
  unsigned colour_ = 0;
  unsigned depth_ = 0;
};

}  // namespace platform
