// An owned bitmap: a Cairo image surface in premultiplied ARGB32, freed when
// its owner goes. The null bitmap stands for "no picture".
#pragma once

typedef struct _cairo_surface cairo_surface_t;

namespace platform {

class Bitmap {
 public:
  Bitmap() = default;
  // Takes ownership of `surface`; a surface in an error state gives null.
  explicit Bitmap(cairo_surface_t* surface);
  ~Bitmap();
  Bitmap(Bitmap&& other) noexcept;
  Bitmap& operator=(Bitmap&& other) noexcept;
  Bitmap(const Bitmap&) = delete;
  Bitmap& operator=(const Bitmap&) = delete;

  // A transparent black bitmap; null when a side is not positive or memory
  // runs out.
  static Bitmap create(int width, int height);

  explicit operator bool() const { return surface_ != nullptr; }
  int width() const;
  int height() const;
  // The surface stays owned by the bitmap; null for the null bitmap.
  cairo_surface_t* surface() const { return surface_; }

 private:
  cairo_surface_t* surface_ = nullptr;
};

// `source` made smaller, when needed, to fit within max_width x max_height
// with its aspect ratio kept; never enlarged. Null for a null source or a
// box without area.
Bitmap scaled_to_fit(const Bitmap& source, int max_width, int max_height);

}  // namespace platform
