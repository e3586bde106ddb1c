// Solid scenes for the hidden-line tests and benchmarks: boxes, prisms
// standing for cylinders, and random towns of boxes, each part with its
// ridges made.
#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <span>
#include <vector>

#include "model/parts_array.h"

// A closed prism of sides faces about the z axis through (cx, cy), from zlo
// to zhi, its faces looking out.
inline void AddCylinder(Parts* p, double cx, double cy, double r, double zlo, double zhi,
                        int sides) {
  std::vector<P3> lo, hi;
  for (int k = 0; k < sides; ++k) {
    const double a = 2 * std::numbers::pi * k / sides;
    lo.push_back(P3(cx + r * std::cos(a), cy + r * std::sin(a), zlo));
    hi.push_back(P3(cx + r * std::cos(a), cy + r * std::sin(a), zhi));
  }
  for (int k = 0; k < sides; ++k) {
    const int n = (k + 1) % sides;
    p->SetFace(lo[std::size_t(k)], lo[std::size_t(n)], hi[std::size_t(n)], hi[std::size_t(k)]);
  }
  p->SetFace(std::span<const P3>(hi), 0);
  const std::vector<P3> down(lo.rbegin(), lo.rend());
  p->SetFace(std::span<const P3>(down), 0);
}

inline Parts1 Solid(const Parts& p) {
  Parts1 part(p, 0, 0, L"");
  part.MakeEdge();
  return part;
}

// The cube from (-1, -1, -1) to (1, 1, 1) and a 16-sided cylinder of radius
// 0.5 through it from z = -2 to 2, as two parts.
inline PartsA CubeWithCylinder() {
  Parts cube;
  cube.SetBoxFace(P3(-1, -1, -1), P3(1, 1, 1));
  Parts cylinder;
  AddCylinder(&cylinder, 0, 0, 0.5, -2, 2, 16);
  PartsA model;
  model.Add(Solid(cube));
  model.Add(Solid(cylinder));
  return model;
}

// parts parts of boxes boxes each, placed at random over a square that
// they crowd, so that most of them hide others; some stand turned, some are
// cylinders, and a few share a face's plane with a neighbour. With
// districts, each part crowds a square of its own, the squares in a row.
inline PartsA RandomTown(std::uint32_t seed, int parts, int boxes, bool districts = false) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const double side = std::sqrt(double((districts ? 1 : parts) * boxes)) * 1.5;
  PartsA model;
  for (int k = 0; k < parts; ++k) {
    Parts p;
    const double x0 = districts ? k * side * 1.25 : 0.0;
    for (int b = 0; b < boxes; ++b) {
      // Positions on a grid of quarters, so that faces meet and share planes.
      const double x = x0 + std::floor(unit(rng) * side * 4) / 4;
      const double y = std::floor(unit(rng) * side * 4) / 4;
      const double w = 0.25 + std::floor(unit(rng) * 8) / 4;
      const double h = 0.25 + std::floor(unit(rng) * 12) / 4;
      const double kind = unit(rng);
      if (kind < 0.15) {
        AddCylinder(&p, x, y, w / 2, 0, h, 6 + int(unit(rng) * 10));
      } else if (kind < 0.3) {
        const double a = unit(rng) * std::numbers::pi;
        const P3 u(std::cos(a) * w, std::sin(a) * w, 0), v(-std::sin(a) * w, std::cos(a) * w, 0);
        const P3 o(x, y, 0), up(0, 0, h);
        p.SetFace(o, o + v, o + u + v, o + u);
        p.SetFace(o + up, o + u + up, o + u + v + up, o + v + up);
        p.SetFace(o, o + u, o + u + up, o + up);
        p.SetFace(o + u, o + u + v, o + u + v + up, o + u + up);
        p.SetFace(o + u + v, o + v, o + v + up, o + u + v + up);
        p.SetFace(o + v, o, o + up, o + v + up);
      } else {
        p.SetBoxFace(P3(x, y, 0), P3(x + w, y + w * 0.75, h));
      }
    }
    model.Add(Solid(p));
  }
  return model;
}
