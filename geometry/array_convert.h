// Conversions between the point and index arrays of the drawing model and
// the standard vectors of the vector mesh, used wherever a reader or writer
// crosses between the two model forms. Element order is kept.
#pragma once

#include <cstdint>
#include <vector>

#include "geometry/matrix.h"
#include "geometry/point.h"
#include "geometry/point_array.h"
#include "geometry/poly_corners.h"
#include "geometry/vector.h"

Vector2<double> ToVd2(const P2& p);
Vector2<double> ToVd2(const Vector3<double>& v);  // z dropped
Vector3<double> ToVd3(const P3& p);
Vector3<double> ToVd3(const Vector4<double>& v);  // w dropped, no division
Vector2<std::int32_t> ToVl2(const Pi2& p);
Vector3<std::int32_t> ToVl3(const Pi3& p);
P2 ToP2(const Vector2<double>& v);
P3 ToP3(const Vector3<double>& v);
Pi2 ToPi2(const Vector2<std::int32_t>& v);
Pi3 ToPi3(const Vector3<std::int32_t>& v);
Vector2<float> ToVf2(const Vector2<double>& v);
Vector3<float> ToVf3(const Vector3<double>& v);

P2A ToP2A(const std::vector<Vector2<double>>& v);
P3A ToP3A(const std::vector<Vector3<double>>& v);
Pi3A ToPi3A(const PolyCorners& v);

std::vector<Vector2<double>> ToVd2A(const P2A& a);
std::vector<Vector2<double>> ToVd2A(const std::vector<Vector3<double>>& v);
std::vector<Vector3<double>> ToVd3A(const P3A& a);
std::vector<Vector3<double>> ToVd3A(const std::vector<Vector4<double>>& v);
std::vector<std::vector<Vector3<double>>> ToVd3A(
    const std::vector<std::vector<Vector4<double>>>& v);
std::vector<Vector2<std::int32_t>> ToVl2A(const Pi2A& a);
PolyCorners ToVl3A(const Pi3A& a);
PolyList To_v_Vl3A(const std::vector<Pi3A>& a);

// (x, y, z, 1).
std::vector<Vector4<double>> ToVd4A(const std::vector<Vector3<double>>& v);
std::vector<std::vector<Vector4<double>>> ToVd4A(
    const std::vector<std::vector<Vector3<double>>>& v);
// All lists joined in order.
std::vector<Vector4<double>> ToVd4A(const std::vector<std::vector<Vector4<double>>>& v);
// The four rows in order.
std::vector<Vector4<double>> ToVd4A(const Matrix4<double>& m);

std::vector<Vector2<float>> ToVf2A(const std::vector<Vector2<double>>& v);
std::vector<Vector3<float>> ToVf3A(const std::vector<Vector3<double>>& v);

// A grid of rows read by columns: column j holds the j-th point of each row
// in order, ending at the first row that has none; one column per point of
// the first row. An empty grid gives an empty grid.
std::vector<std::vector<Vector3<double>>> transpose(
    const std::vector<std::vector<Vector3<double>>>& rows);
std::vector<std::vector<Vector4<double>>> transpose(
    const std::vector<std::vector<Vector4<double>>>& rows);
