/*
 * Keeps two tables, from number to icon renderer and from number to bitmap, that live as long as
 * the program. Icons are drawn anew on each load, while bitmaps are copied both on the way in and
 * on the way out, so later drawing on a caller's bitmap cannot change the stored one.
 */
#include "platform/program_resources.h"

#include <cairo.h>

#include <map>
#include <utility>

namespace platform {

namespace {

std::map<int, IconRenderer>& icons() {
  static std::map<int, IconRenderer> table;
  return table;
}

std::map<int, Bitmap>& bitmaps() {
  static std::map<int, Bitmap> table;
  return table;
}

}  // namespace

Bitmap CopyBitmap(const Bitmap& bitmap) {
  if (!bitmap) return {};
  Bitmap copy = Bitmap::create(bitmap.width(), bitmap.height());
  if (!copy) return {};
  cairo_t* cr = cairo_create(copy.surface());
  // SOURCE replaces the pixels, alpha included, instead of blending them over the new bitmap.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, bitmap.surface(), 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(copy.surface());
  return copy;
}

void SetIconResource(int id, IconRenderer render) {
  if (render) {
    icons()[id] = std::move(render);
  } else {
    icons().erase(id);
  }
}

Bitmap LoadIconResource(int id, int side) {
  const auto found = icons().find(id);
  if (found == icons().end() || side <= 0) return {};
  Bitmap icon = found->second(side);
  if (!icon || (icon.width() == side && icon.height() == side)) return icon;
  // A renderer that drew another size: fitted into the square as asked.
  Bitmap fitted = Bitmap::create(side, side);
  if (!fitted) return {};
  cairo_t* cr = cairo_create(fitted.surface());
  // Each axis scales by itself, so a 32 x 16 icon asked for at 64 is stretched by 2 and by 4.
  cairo_scale(cr, double(side) / icon.width(), double(side) / icon.height());
  cairo_set_source_surface(cr, icon.surface(), 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(fitted.surface());
  return fitted;
}

void SetBitmapResource(int id, const Bitmap& bitmap) {
  if (Bitmap copy = CopyBitmap(bitmap)) {
    bitmaps()[id] = std::move(copy);
  } else {
    bitmaps().erase(id);
  }
}

Bitmap LoadBitmapResource(int id) {
  const auto found = bitmaps().find(id);
  return found == bitmaps().end() ? Bitmap() : CopyBitmap(found->second);
}

}  // namespace platform
