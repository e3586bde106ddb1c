// The lists of both mesh forms as plain ranges, so that one writer walks a
// part of the vector mesh and a part of the array mesh alike.
#pragma once

#include <span>
#include <vector>

#include "geometry/point_array.h"
#include "geometry/poly_corners.h"

template <typename T>
std::span<const T> Items(const std::vector<T>& list) {
  return list;
}
inline std::span<const PolyCorners::value_type> Items(const PolyCorners& list) {
  return {list.data(), list.size()};
}
inline std::span<const P3> Items(const P3A& list) {
  return {list.GetData(), std::size_t(list.GetCount())};
}
inline std::span<const P2> Items(const P2A& list) {
  return {list.GetData(), std::size_t(list.GetCount())};
}
inline std::span<const Pi3> Items(const Pi3A& list) {
  return {list.GetData(), std::size_t(list.GetCount())};
}
inline std::span<const Pi2> Items(const Pi2A& list) {
  return {list.GetData(), std::size_t(list.GetCount())};
}
