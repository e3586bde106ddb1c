#include "model/vector_mesh_ops.h"

#include <cstddef>

#include "model/mesh_normals.h"

namespace {

// Runs pass on every part of a copy, parts spread over the threads in
// contiguous blocks. Each part is processed in its place in the copy, which
// is what copying it out and assigning it back would give.
template <typename Pass>
GonsA EachPartInParallel(const GonsA& gnsa_, Pass pass) {
  GonsA out = gnsa_;
  const std::int64_t count = std::int64_t(out.size());
#pragma omp parallel for schedule(static)
  for (std::int64_t i = 0; i < count; ++i) pass(&out[std::size_t(i)]);
  return out;
}

}  // namespace

Vector3<double> GonsA_GetVolume(const GonsA& gnsa) { return GonsA_GetExtent(gnsa).Volume(); }

GonsA GonsA_Rotate(const GonsA& gnsa_, const Vector3<double>& rot) {
  GonsA out = gnsa_;
  if (rot == Vector3<double>()) return out;
  for (Gons1& part : out) Gons_Rotate(&part, rot);
  return out;
}

GonsA GonsA_Scale(const GonsA& gnsa_, const Vector3<double>& scale) {
  GonsA out = gnsa_;
  if (scale == Vector3<double>(1.0)) return out;
  for (Gons1& part : out) Gons_Scale(&part, scale);
  return out;
}

GonsA GonsA_CalcNormal(const GonsA& gnsa_, bool force) {
  return EachPartInParallel(gnsa_, [force](Gons1* part) {
    if (force || part->GetCountNormal() == 0) Gons_CalcNormal(part, 30);
  });
}

GonsA GonsA_ReCalcNormal(const GonsA& gnsa_, std::uint16_t smAngle) {
  return EachPartInParallel(gnsa_, [smAngle](Gons1* part) { Gons_CalcNormal(part, smAngle); });
}

GonsA GonsA_Pack(const GonsA& gnsa_) {
  return EachPartInParallel(gnsa_, [](Gons1* part) { Gons_Pack(part); });
}
