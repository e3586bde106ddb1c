// Point and corner arrays written as lists, for the array-mesh tests.
#pragma once

#include <initializer_list>

#include "geometry/point_array.h"

inline P3A Points(std::initializer_list<P3> pts) {
  P3A a;
  for (const P3& p : pts) a.Add(p);
  return a;
}

inline Pi3A Corners(std::initializer_list<Pi3> cs) {
  Pi3A a;
  for (const Pi3& c : cs) a.Add(c);
  return a;
}
