/*
 * Copies, moves and grows a corner list that stays inside the object until it outgrows the inline
 * room. m_spilled says which half of the union is in use, and a larger block is made only by
 * Reallocate: resize and Grow reach it with the present corners kept, assign with none kept.
 */
#include "geometry/poly_corners.h"

#include <new>

PolyCorners::PolyCorners(size_type n) : PolyCorners() { resize(n); }

PolyCorners::PolyCorners(const PolyCorners& other) : PolyCorners() {
  if (!other.m_spilled) {
    // A fixed-size copy of the inline room is cheaper than one of the count.
    std::memcpy(static_cast<void*>(m_inline), other.m_inline, sizeof m_inline);
    m_size = other.m_size;
  } else {
    assign(other.begin(), other.end());
  }
}

PolyCorners::PolyCorners(PolyCorners&& other) noexcept : PolyCorners() {
  // These bytes are either the corners or the capacity and block address, so one copy serves both.
  // Clearing other's flag then stops its destructor from freeing the block taken here.
  std::memcpy(static_cast<void*>(m_inline), other.m_inline, sizeof m_inline);
  m_size = other.m_size;
  m_spilled = other.m_spilled;
  other.m_size = 0;
  other.m_spilled = 0;
}

PolyCorners& PolyCorners::operator=(const PolyCorners& other) {
  if (this != &other) assign(other.begin(), other.end());
  return *this;
}

PolyCorners& PolyCorners::operator=(PolyCorners&& other) noexcept {
  if (this != &other) {
    if (m_spilled) Release();
    std::memcpy(static_cast<void*>(m_inline), other.m_inline, sizeof m_inline);
    m_size = other.m_size;
    m_spilled = other.m_spilled;
    other.m_size = 0;
    other.m_spilled = 0;
  }
  return *this;
}

void PolyCorners::resize(size_type n, const value_type& c) {
  if (n > m_size) {
    const value_type fill = c;  // c may be a corner of this list
    reserve(n);
    std::uninitialized_fill(end(), data() + n, fill);
  }
  m_size = std::uint32_t(n);
}

void PolyCorners::Reallocate(size_type n, size_type keep) {
  if (n > kMaxSize) throw std::bad_alloc();
  value_type* block = std::allocator<value_type>().allocate(n);
  std::uninitialized_copy_n(data(), keep, block);
  // Release reads the old capacity, so it must run before the new one is written. In an inline
  // list that write lands on the corners, so they must be copied out first.
  if (m_spilled) Release();
  m_spill.capacity = std::uint32_t(n);
  SetHeap(block);
  m_spilled = 1;
}

void PolyCorners::Grow(size_type n) {
  // A full inline list of 3 asks for 4 and gets 6.
  Reallocate(std::max(n, std::min(2 * capacity(), size_type(kMaxSize))), m_size);
}

void PolyCorners::Release() noexcept {
  std::allocator<value_type>().deallocate(Heap(), m_spill.capacity);
  m_spilled = 0;
}
