/*
 * Carries points, index triples and lists of them between two families of types. Small overloads
 * convert one element field by field, and three templates apply them to whole lists: vector to
 * vector, vector to array class and array class to vector. Nested lists call the overload of the
 * same name on each inner list, so the argument type alone decides which conversion runs. Nothing
 * is shared between calls; each function returns a new value.
 */
#include "geometry/array_convert.h"

namespace {

// Out comes first so that a caller names only the result type; In and F are deduced from the
// arguments.
template <typename Out, typename In, typename F>
std::vector<Out> MapAll(const std::vector<In>& in, F f) {
  std::vector<Out> out;
  out.reserve(in.size());
  for (const In& x : in) out.push_back(f(x));
  return out;
}

// Arrays are sized to the source first (keeping their growth step), then
// filled element by element.
template <typename Array, typename List, typename F>
Array FillArray(const List& in, F f) {
  Array out;
  // The array class counts in int, so the list's length must fit one.
  out.SetSize(int(in.size()), -1);
  for (std::size_t i = 0; i < in.size(); ++i) out.SetAt(int(i), f(in[i]));
  return out;
}

// List defaults to a vector of Out; a caller whose result is another container names it as the
// second argument, and it then needs reserve and push_back.
template <typename Out, typename List = std::vector<Out>, typename Array, typename F>
List FromArray(const Array& a, F f) {
  List out;
  out.reserve(std::size_t(a.GetSize()));
  for (int i = 0; i < a.GetSize(); ++i) out.push_back(f(a[i]));
  return out;
}

}  // namespace

Vector2<double> ToVd2(const P2& p) { return {p.x, p.y}; }
Vector2<double> ToVd2(const Vector3<double>& v) { return {v.x, v.y}; }
Vector3<double> ToVd3(const P3& p) { return {p.x, p.y, p.z}; }
// (2, 4, 6, 2) becomes (2, 4, 6), not (1, 2, 3), so a weighted point must be divided by w
// beforehand.
Vector3<double> ToVd3(const Vector4<double>& v) { return {v.x, v.y, v.z}; }
Vector2<std::int32_t> ToVl2(const Pi2& p) { return {p.x, p.y}; }
Vector3<std::int32_t> ToVl3(const Pi3& p) { return {p.x, p.y, p.z}; }
P2 ToP2(const Vector2<double>& v) { return {v.x, v.y}; }
P3 ToP3(const Vector3<double>& v) { return {v.x, v.y, v.z}; }
Pi2 ToPi2(const Vector2<std::int32_t>& v) { return {v.x, v.y}; }
Pi3 ToPi3(const Vector3<std::int32_t>& v) { return {v.x, v.y, v.z}; }
// Narrowing rounds each component: 0.1 widened back to double is no longer the same number.
Vector2<float> ToVf2(const Vector2<double>& v) { return {float(v.x), float(v.y)}; }
Vector3<float> ToVf3(const Vector3<double>& v) { return {float(v.x), float(v.y), float(v.z)}; }

P2A ToP2A(const std::vector<Vector2<double>>& v) {
  return FillArray<P2A>(v, [](const Vector2<double>& x) { return ToP2(x); });
}
P3A ToP3A(const std::vector<Vector3<double>>& v) {
  return FillArray<P3A>(v, [](const Vector3<double>& x) { return ToP3(x); });
}
Pi3A ToPi3A(const PolyCorners& v) {
  return FillArray<Pi3A>(v, [](const Vector3<std::int32_t>& x) { return ToPi3(x); });
}

std::vector<Vector2<double>> ToVd2A(const P2A& a) {
  return FromArray<Vector2<double>>(a, [](const P2& p) { return ToVd2(p); });
}
std::vector<Vector2<double>> ToVd2A(const std::vector<Vector3<double>>& v) {
  return MapAll<Vector2<double>>(v, [](const Vector3<double>& x) { return ToVd2(x); });
}
std::vector<Vector3<double>> ToVd3A(const P3A& a) {
  return FromArray<Vector3<double>>(a, [](const P3& p) { return ToVd3(p); });
}
std::vector<Vector3<double>> ToVd3A(const std::vector<Vector4<double>>& v) {
  return MapAll<Vector3<double>>(v, [](const Vector4<double>& x) { return ToVd3(x); });
}
std::vector<std::vector<Vector3<double>>> ToVd3A(
    const std::vector<std::vector<Vector4<double>>>& v) {
  // An empty inner list stays as an empty list, so outer indices still match the source.
  return MapAll<std::vector<Vector3<double>>>(
      v, [](const std::vector<Vector4<double>>& x) { return ToVd3A(x); });
}
std::vector<Vector2<std::int32_t>> ToVl2A(const Pi2A& a) {
  return FromArray<Vector2<std::int32_t>>(a, [](const Pi2& p) { return ToVl2(p); });
}
PolyCorners ToVl3A(const Pi3A& a) {
  // PolyCorners is named as the container here because the default would build a plain vector.
  return FromArray<Vector3<std::int32_t>, PolyCorners>(a, [](const Pi3& p) { return ToVl3(p); });
}
PolyList To_v_Vl3A(const std::vector<Pi3A>& a) {
  return MapAll<PolyCorners>(a, [](const Pi3A& x) { return ToVl3A(x); });
}

std::vector<Vector4<double>> ToVd4A(const std::vector<Vector3<double>>& v) {
  // With w at 1, dropping it again in ToVd3 gives back the same point.
  return MapAll<Vector4<double>>(v,
                                 [](const Vector3<double>& x) { return Vector4<double>(x, 1.0); });
}
std::vector<std::vector<Vector4<double>>> ToVd4A(
    const std::vector<std::vector<Vector3<double>>>& v) {
  return MapAll<std::vector<Vector4<double>>>(
      v, [](const std::vector<Vector3<double>>& x) { return ToVd4A(x); });
}
// Unlike the nested overload above, this one takes lists that are already four-component and
// flattens them, so the borders between lists are lost and empty lists leave no trace.
std::vector<Vector4<double>> ToVd4A(const std::vector<std::vector<Vector4<double>>>& v) {
  std::vector<Vector4<double>> out;
  for (const auto& list : v) out.insert(out.end(), list.begin(), list.end());
  return out;
}
std::vector<Vector4<double>> ToVd4A(const Matrix4<double>& m) {
  return {m.rows[0], m.rows[1], m.rows[2], m.rows[3]};
}

std::vector<Vector2<float>> ToVf2A(const std::vector<Vector2<double>>& v) {
  return MapAll<Vector2<float>>(v, [](const Vector2<double>& x) { return ToVf2(x); });
}
std::vector<Vector3<float>> ToVf3A(const std::vector<Vector3<double>>& v) {
  return MapAll<Vector3<float>>(v, [](const Vector3<double>& x) { return ToVf3(x); });
}

namespace {

template <typename V>
std::vector<std::vector<V>> Columns(const std::vector<std::vector<V>>& rows) {
  std::vector<std::vector<V>> columns;
  // front() below needs at least one row.
  if (rows.empty()) return columns;
  columns.reserve(rows.front().size());
  for (std::size_t j = 0; j < rows.front().size(); ++j) {
    // The reference stays valid while the column is filled, because columns grows only on the next
    // turn of the outer loop.
    std::vector<V>& column = columns.emplace_back();
    for (const std::vector<V>& row : rows) {
      // Stopping, rather than skipping the short row, keeps entry i of a column coming from row i.
      // With rows of 3, 2 and 3 points, column 2 holds just the point of row 0. Points of a later
      // row beyond the first row's length are left out.
      if (j >= row.size()) break;
      column.push_back(row[j]);
    }
  }
  return columns;
}

}  // namespace

std::vector<std::vector<Vector3<double>>> transpose(
    const std::vector<std::vector<Vector3<double>>>& rows) {
  return Columns(rows);
}

std::vector<std::vector<Vector4<double>>> transpose(
    const std::vector<std::vector<Vector4<double>>>& rows) {
  return Columns(rows);
}
