#include "model/vector_mesh_ops.h"

#include <cstddef>
#include <utility>

#include "model/mesh_normals.h"

namespace {

// Each part of the result made by make from the part at its place, parts
// spread over the threads in contiguous blocks, so that every thread also
// allocates and first touches the lists of its own parts. A model of one
// part starts no threads.
template <typename Make>
GonsA EachPartMade(const GonsA& gnsa_, Make make) {
  GonsA out = GonsA_EmptyLike(gnsa_);
  const std::int64_t count = std::int64_t(out.size());
#pragma omp parallel for schedule(static) if (count > 1)
  for (std::int64_t i = 0; i < count; ++i) out[std::size_t(i)] = make(gnsa_[std::size_t(i)]);
  return out;
}

// Runs pass on every part of the model in its place, in the same blocks.
template <typename Pass>
GonsA EachPartInPlace(GonsA gnsa, Pass pass) {
  const std::int64_t count = std::int64_t(gnsa.size());
#pragma omp parallel for schedule(static) if (count > 1)
  for (std::int64_t i = 0; i < count; ++i) pass(&gnsa[std::size_t(i)]);
  return gnsa;
}

// A copy of the part with vertex normals at smAngle, or the part as it is.
Gons1 WithNormals(const Gons1& part, std::uint16_t smAngle) {
  Gons1 out = part;
  Gons_CalcNormal(&out, smAngle);
  return out;
}

// A new part with part's material and Gons_Pack's lists.
Gons1 Packed(const Gons1& part) {
  Gons1 out;
  out.SetMaterial(part);
  static_cast<Gons&>(out) = Gons_Packed(part);
  return out;
}

}  // namespace

Vector3<double> GonsA_GetVolume(const GonsA& gnsa) { return GonsA_GetExtent(gnsa).Volume(); }

GonsA GonsA_Rotate(const GonsA& gnsa_, const Vector3<double>& rot) {
  return GonsA_Rotate(GonsA(gnsa_), rot);
}

GonsA GonsA_Rotate(GonsA&& gnsa_, const Vector3<double>& rot) {
  GonsA out = std::move(gnsa_);
  if (rot == Vector3<double>()) return out;
  for (Gons1& part : out) Gons_Rotate(&part, rot);
  return out;
}

GonsA GonsA_Scale(const GonsA& gnsa_, const Vector3<double>& scale) {
  return GonsA_Scale(GonsA(gnsa_), scale);
}

GonsA GonsA_Scale(GonsA&& gnsa_, const Vector3<double>& scale) {
  GonsA out = std::move(gnsa_);
  if (scale == Vector3<double>(1.0)) return out;
  for (Gons1& part : out) Gons_Scale(&part, scale);
  return out;
}

GonsA GonsA_CalcNormal(const GonsA& gnsa_, bool force) {
  return EachPartMade(gnsa_, [force](const Gons1& part) {
    return force || part.GetCountNormal() == 0 ? WithNormals(part, 30) : part;
  });
}

GonsA GonsA_CalcNormal(GonsA&& gnsa_, bool force) {
  return EachPartInPlace(std::move(gnsa_), [force](Gons1* part) {
    if (force || part->GetCountNormal() == 0) Gons_CalcNormal(part, 30);
  });
}

GonsA GonsA_ReCalcNormal(const GonsA& gnsa_, std::uint16_t smAngle) {
  return EachPartMade(gnsa_, [smAngle](const Gons1& part) { return WithNormals(part, smAngle); });
}

GonsA GonsA_ReCalcNormal(GonsA&& gnsa_, std::uint16_t smAngle) {
  return EachPartInPlace(std::move(gnsa_),
                         [smAngle](Gons1* part) { Gons_CalcNormal(part, smAngle); });
}

GonsA GonsA_Pack(const GonsA& gnsa_) { return EachPartMade(gnsa_, Packed); }

GonsA GonsA_Pack(GonsA&& gnsa_) {
  return EachPartInPlace(std::move(gnsa_), [](Gons1* part) { Gons_Pack(part); });
}
