// One polygon's corners: (position, normal, texture coordinate) numbers, as
// the mesh model keeps them per face. A vector whose first corners live in
// the object itself, so that a mesh of triangles makes no heap block per face.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <vector>

#include "geometry/vector.h"

class PolyCorners {
 public:
  using value_type = Vector3<std::int32_t>;
  using size_type = std::size_t;
  using difference_type = std::ptrdiff_t;
  using reference = value_type&;
  using const_reference = const value_type&;
  using pointer = value_type*;
  using const_pointer = const value_type*;
  using iterator = value_type*;
  using const_iterator = const value_type*;

  // Nearly every face the readers make is a triangle (STL, 3DS and 3MF
  // hold nothing else, and triangles are what most OBJ, PLY and DAE files
  // hold): three corners and the count fit in 40 B, where a vector took 24 B
  // and a 48 B heap block. Room for a fourth corner makes every triangle
  // 52 B (measured on a million triangles: 20-40 MB more peak memory on STL
  // and 3DS to STL) to save a heap block per quad of OBJ and DAE files.
  static constexpr size_type kInline = 3;

  PolyCorners() noexcept : m_spill{}, m_size(0), m_spilled(0) {}
  explicit PolyCorners(size_type n);
  PolyCorners(std::initializer_list<value_type> corners) : PolyCorners() {
    assign(corners.begin(), corners.end());
  }
  template <std::forward_iterator It>
  PolyCorners(It first, It last) : PolyCorners() {
    assign(first, last);
  }
  PolyCorners(const PolyCorners& other);
  PolyCorners(PolyCorners&& other) noexcept;
  PolyCorners& operator=(const PolyCorners& other);
  PolyCorners& operator=(PolyCorners&& other) noexcept;
  ~PolyCorners() {
    if (m_spilled) Release();
  }

  template <std::forward_iterator It>
  void assign(It first, It last) {
    const size_type n = size_type(std::distance(first, last));
    if (n > capacity()) Reallocate(n, 0);
    m_size = 0;
    std::uninitialized_copy(first, last, data());
    m_size = std::uint32_t(n);
  }

  size_type size() const noexcept { return m_size; }
  bool empty() const noexcept { return m_size == 0; }
  size_type capacity() const noexcept { return m_spilled ? m_spill.capacity : kInline; }

  value_type* data() noexcept { return m_spilled ? Heap() : m_inline; }
  const value_type* data() const noexcept { return m_spilled ? Heap() : m_inline; }
  iterator begin() noexcept { return data(); }
  iterator end() noexcept { return data() + m_size; }
  const_iterator begin() const noexcept { return data(); }
  const_iterator end() const noexcept { return data() + m_size; }

  value_type& operator[](size_type i) noexcept { return data()[i]; }
  const value_type& operator[](size_type i) const noexcept { return data()[i]; }
  value_type& front() noexcept { return data()[0]; }
  const value_type& front() const noexcept { return data()[0]; }
  value_type& back() noexcept { return data()[m_size - 1]; }
  const value_type& back() const noexcept { return data()[m_size - 1]; }

  void push_back(const value_type& c) { emplace_back(c); }
  template <typename... Args>
  value_type& emplace_back(Args&&... args) {
    // Made first: the arguments may name a corner of this list.
    const value_type c(std::forward<Args>(args)...);
    if (m_size == capacity()) Grow(size_type(m_size) + 1);
    value_type* slot = std::construct_at(data() + m_size, c);
    ++m_size;
    return *slot;
  }
  void clear() noexcept { m_size = 0; }
  // Like std::vector's: room is kept when the list shrinks.
  void reserve(size_type n) {
    if (n > capacity()) Reallocate(n, m_size);
  }
  void resize(size_type n) { resize(n, value_type()); }
  void resize(size_type n, const value_type& c);

  friend bool operator==(const PolyCorners& a, const PolyCorners& b) noexcept {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
  }

 private:
  // The size is 31 bits so that the flag of where the corners are fits
  // beside it in the object's 40 B.
  static constexpr std::uint32_t kMaxSize = 0x7FFFFFFF;

  // Room for n corners (more when growing), keeping the first keep.
  void Reallocate(size_type n, size_type keep);
  // Room for at least n corners, at least twice the present room.
  void Grow(size_type n);
  void Release() noexcept;

  // The heap block's address is kept as bytes: the object is 4-aligned so
  // that three corners and the count make 40 B.
  value_type* Heap() const noexcept {
    value_type* p;
    std::memcpy(&p, m_spill.address, sizeof p);
    return p;
  }
  void SetHeap(value_type* p) noexcept { std::memcpy(m_spill.address, &p, sizeof p); }

  struct Spill {
    std::uint32_t capacity;
    unsigned char address[sizeof(value_type*)];
  };
  union {
    value_type m_inline[kInline];
    Spill m_spill;
  };
  std::uint32_t m_size : 31;
  std::uint32_t m_spilled : 1;
};

static_assert(sizeof(PolyCorners) == 40);

// The polygons of a mesh, each a list of corners.
using PolyList = std::vector<PolyCorners>;
