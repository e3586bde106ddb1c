#include "apps/common/drawing_later.h"

#include <memory>
#include <utility>

bool DrawingLater(const Convert3D& loaded, const d3D_PgonsA& mesh) {
  const E6 e = mesh.GetExtent();
  return loaded.DrawingFromMesh() && e.W() != 0 && e.D() != 0 && e.H() != 0;
}

void HoldDrawing(BesideWork& work, Convert3D loaded, PartsA_C3D& parts,
                 const std::function<void()>& arrived) {
  work.Hold([made = std::make_shared<Convert3D>(std::move(loaded)), &parts, &arrived] {
    auto drawing = std::make_shared<PartsA>(made->GetPartsA());
    return std::function<void()>([drawing, &parts, &arrived] {
      // Moved into the empty model: the drawing model's own assignment from
      // a PartsA would copy it.
      static_cast<PartsA&>(parts) = std::move(*drawing);
      if (arrived) arrived();
    });
  });
}
