// The list of position or ridge numbers that a face record owns. Most
// faces are triangles and quads, so up to four numbers are kept in the
// record itself (in the place of the pointer to a longer list): a model of a
// million faces then needs no allocation per face and half the memory.
#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <vector>

class NumberList {
 public:
  NumberList() = default;
  NumberList(std::size_t n, std::int32_t value) { assign(n, value); }
  NumberList(std::initializer_list<std::int32_t> values) {
    assign(std::span<const std::int32_t>(values.begin(), values.size()));
  }
  explicit NumberList(std::span<const std::int32_t> values) { assign(values); }
  NumberList(const NumberList& other) { assign(other.span()); }
  NumberList(NumberList&& other) noexcept { Take(other); }
  NumberList& operator=(const NumberList& other) {
    if (this != &other) assign(other.span());
    return *this;
  }
  NumberList& operator=(NumberList&& other) noexcept {
    if (this != &other) {
      Free();
      Take(other);
    }
    return *this;
  }
  ~NumberList() { Free(); }

  std::size_t size() const { return m_size; }
  bool empty() const { return m_size == 0; }
  const std::int32_t* data() const { return OnHeap() ? m_heap : m_inline; }
  std::int32_t* data() { return OnHeap() ? m_heap : m_inline; }
  const std::int32_t* begin() const { return data(); }
  const std::int32_t* end() const { return data() + m_size; }
  std::int32_t* begin() { return data(); }
  std::int32_t* end() { return data() + m_size; }
  std::int32_t operator[](std::size_t i) const { return data()[i]; }
  std::int32_t& operator[](std::size_t i) { return data()[i]; }
  std::int32_t front() const { return data()[0]; }
  std::int32_t back() const { return data()[m_size - 1]; }
  std::span<const std::int32_t> span() const { return {data(), m_size}; }
  std::vector<std::int32_t> ToVector() const { return {begin(), end()}; }

  void assign(std::span<const std::int32_t> values) {
    Reserve(values.size(), false);
    std::copy(values.begin(), values.end(), data());
    m_size = std::uint32_t(values.size());
  }
  void assign(std::size_t n, std::int32_t value) {
    Reserve(n, false);
    std::fill_n(data(), n, value);
    m_size = std::uint32_t(n);
  }
  // New entries get value.
  void resize(std::size_t n, std::int32_t value) {
    Reserve(n, true);
    if (n > m_size) std::fill(data() + m_size, data() + n, value);
    m_size = std::uint32_t(n);
  }
  void push_back(std::int32_t value) {
    if (m_size == Capacity()) Reserve(std::max<std::size_t>(2 * std::size_t(m_size), 8), true);
    data()[m_size++] = value;
  }

  bool operator==(const NumberList& o) const {
    return m_size == o.m_size && std::equal(begin(), end(), o.begin());
  }

 private:
  static constexpr std::size_t kInline = 4;

  bool OnHeap() const { return m_capacity != 0; }
  std::size_t Capacity() const { return OnHeap() ? m_capacity : kInline; }
  void Reserve(std::size_t n, bool keep) {
    if (n <= Capacity()) return;
    std::int32_t* heap = std::allocator<std::int32_t>().allocate(n);
    if (keep) std::copy(begin(), end(), heap);
    Free();
    m_heap = heap;
    m_capacity = std::uint32_t(n);
  }
  void Free() {
    if (OnHeap()) std::allocator<std::int32_t>().deallocate(m_heap, m_capacity);
    m_capacity = 0;
  }
  void Take(NumberList& other) {
    m_size = other.m_size;
    m_capacity = other.m_capacity;
    if (other.OnHeap()) {
      m_heap = other.m_heap;
    } else {
      std::copy(other.m_inline, other.m_inline + kInline, m_inline);
    }
    other.m_size = 0;
    other.m_capacity = 0;
  }

  // Up to four numbers in place, or the heap block of a longer list.
  union {
    std::int32_t m_inline[kInline] = {};
    std::int32_t* m_heap;
  };
  std::uint32_t m_size = 0;
  std::uint32_t m_capacity = 0;  // 0: the numbers are in place
};
