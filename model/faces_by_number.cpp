/*
 * Adds faces to a part by renumbering another list's corners: the first use of a number appends
 * its position and marks it real, and later uses reuse the stored number. The search direction is
 * tracked alongside and written back on destruction.
 */
#include "model/faces_by_number.h"

#include "model/parts_members.h"

#include <algorithm>
#include <cstdint>

bool FacesByNumber::Fits(const P3A& from) {
  const std::int32_t limit = P3A_SearchLimit();
  // A negative limit passes whatever the count.
  return (limit < 0 || limit >= from.GetCount()) && from.IsDistinct();
}

FacesByNumber::FacesByNumber(Parts* to, const P3A& from)
    : m_to(to),
      m_from(from),
      m_renumbered(std::size_t(from.GetCount()), -1),
      m_backward(P3A_SearchBackward()) {}

FacesByNumber::~FacesByNumber() { P3A_SetSearchBackward(m_backward); }

void FacesByNumber::Reserve(std::size_t faces) {
  PartsMembers::Faces(*m_to).Reserve(int(std::min<std::size_t>(faces, INT32_MAX)));
}

void FacesByNumber::Add(std::span<const std::int32_t> numbers, int paint) {
  P3A& positions = PartsMembers::Positions(*m_to);
  std::vector<std::uint32_t>& real = PartsMembers::RealFlags(*m_to);
  m_face.clear();
  for (const std::int32_t n : numbers) {
    // A reference, so the number stored on first use serves later faces: 5, 2, 5 into an empty
    // part give 0, 1, 0.
    std::int32_t& to = m_renumbered[std::size_t(n)];
    if (to >= 0) {
      m_backward = P3A_DirectionAfterHit(m_backward, to, positions.GetCount());
    } else {
      to = positions.Add(m_from.GetData()[n]);
      if (real.size() <= std::size_t(to)) real.resize(std::size_t(to) + 1, 0);
      real[std::size_t(to)] = 1;
    }
    m_face.push_back(to);
  }
  PartsMembers::Faces(*m_to).AddFace(Face(m_face, paint));
}
