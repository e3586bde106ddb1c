// A small drawing model holding every kind of element the model's own file
// forms store, and the expectation that two models agree on what both the
// binary archive and the qpx text carry.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "model/parts_array.h"
#include "model/parts_members.h"

// Two parts: a face, a polyline, a spline, lines, a circle and an arc, a
// point, names and texts with line breaks, quotes and commas, a horizontal
// and a vertical text; the second part on layer "A" with its own pen.
// Every real has at most 15 significant digits, so text round trips are
// exact.
inline P3A PointsOf(std::initializer_list<P3> points) {
  P3A a;
  for (const P3& p : points) a.Add(p);
  return a;
}

inline PartsA SampleDrawingModel() {
  PartsA model;
  Parts1 first;
  first.SetFace(PointsOf({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}), 1);
  first.SetPolyline(PointsOf({{0, 0, 0}, {0.25, 0.5, 0}, {2, 0, 0.1}}), 0);
  first.SetSpline(PointsOf({{0, 0, 1}, {1, 2, 3}, {4, 5, 6}, {7, 8, 9}}), 0);
  first.SetLine(P3(-1.5, 0, 0), P3(10, 20, 30));
  first.SetCircle(P3(5, 5, 0), 2.5, 0);
  first.SetCircle(P3(6, 6, 0), 1, 1, P3(7, 6, 0), P3(6, 7, 0));
  first.SetPoint(P3(3, 3, 3));
  first.SetName(P3(0, 0, 0), L"origin");
  first.SetText(P3(1, 1, 0), L"a\r\nb \"q\" 'x', \\");
  first.SetTextH(P3(2, 2, 0), L"H text", 3, 4, 0.5, 0.25, L"Sans", 1);
  first.SetTextV(P3(2, 3, 0), L"V", 2, 2, 0, 0, L"Serif", 0);
  first.SetExtent(P3(0, 0, 0), P3(10, 20, 30));
  model.Add(first);
  Parts1 second;
  second.SetFace(PointsOf({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}), 1);
  second.SetLayer(L"A");
  second.SetPColor(255);
  second.SetPStyle(2);
  model.Add(second);
  return model;
}

// A cube of side 4 with six red faces and its twelve ridges, standing at
// (10, 20, 0): what the views show.
inline PartsA RedCube() {
  const P3 o(10, 20, 0);
  const P3 c[8] = {o + P3(0, 0, 0), o + P3(4, 0, 0), o + P3(4, 4, 0), o + P3(0, 4, 0),
                   o + P3(0, 0, 4), o + P3(4, 0, 4), o + P3(4, 4, 4), o + P3(0, 4, 4)};
  Parts1 part;
  part.SetColor(0x0000FF);
  const int faces[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4},
                           {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
  for (const auto& f : faces) part.SetFace(c[f[0]], c[f[1]], c[f[2]], c[f[3]]);
  const int edges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                            {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
  for (const auto& e : edges) part.SetEdge(c[e[0]], c[e[1]], 'N', -1, -1, 0);
  PartsA model;
  model.Add(part);
  return model;
}

template <typename R, typename Same>
void ExpectSameRecords(const std::vector<R>& a, const std::vector<R>& b, Same same) {
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    SCOPED_TRACE(i);
    same(a[i], b[i]);
  }
}

inline void ExpectSameText(const Text& a, const Text& b) {
  EXPECT_EQ(a.GetPoint(), b.GetPoint());
  EXPECT_EQ(a.GetText(), b.GetText());
}

inline void ExpectSameTextH(const TextH& a, const TextH& b) {
  ExpectSameText(a, b);
  EXPECT_EQ(a.GetWidth(), b.GetWidth());
  EXPECT_EQ(a.GetHeight(), b.GetHeight());
  EXPECT_EQ(a.GetIncX(), b.GetIncX());
  EXPECT_EQ(a.GetIncY(), b.GetIncY());
  EXPECT_EQ(a.GetFont(), b.GetFont());
  EXPECT_EQ(a.IsChangeScale(), b.IsChangeScale());
}

inline void ExpectSameFaces(const FaceA& a, const FaceA& b) {
  EXPECT_EQ(a.GetAutoGrow(), b.GetAutoGrow());
  ExpectSameRecords(a.Elements(), b.Elements(), [](const Face& x, const Face& y) {
    EXPECT_EQ(std::vector<std::int32_t>(x.VertNos().begin(), x.VertNos().end()),
              std::vector<std::int32_t>(y.VertNos().begin(), y.VertNos().end()));
  });
}

// Parts in order with positions, elements (the values both forms store),
// view, extent, real flags, pen colour and style, and layer.
inline void ExpectSameDrawing(const PartsA& a, const PartsA& b) {
  EXPECT_EQ(PartsMembers::AutoGrow(a), PartsMembers::AutoGrow(b));
  ASSERT_EQ(a.GetCount(), b.GetCount());
  for (int k = 0; k < a.GetCount(); ++k) {
    SCOPED_TRACE(k);
    const Parts1& x = a.PartList()[std::size_t(k)];
    const Parts1& y = b.PartList()[std::size_t(k)];
    ASSERT_EQ(x.GetPositionCount(), y.GetPositionCount());
    for (int i = 0; i < x.GetPositionCount(); ++i) EXPECT_EQ(x.GetPosition(i), y.GetPosition(i));
    ExpectSameRecords(x.Names().Elements(), y.Names().Elements(), ExpectSameText);
    ExpectSameRecords(x.Lines().Elements(), y.Lines().Elements(),
                      [](const Line1& p, const Line1& q) {
                        EXPECT_EQ(p.GetLineS(), q.GetLineS());
                        EXPECT_EQ(p.GetLineE(), q.GetLineE());
                      });
    ExpectSameRecords(x.Circles().Elements(), y.Circles().Elements(),
                      [](const Circle& p, const Circle& q) {
                        EXPECT_EQ(p.GetCenter(), q.GetCenter());
                        EXPECT_EQ(p.GetRadius(), q.GetRadius());
                        EXPECT_EQ(p.IsPaint(), q.IsPaint());
                        EXPECT_EQ(p.GetArcS(), q.GetArcS());
                        EXPECT_EQ(p.GetArcE(), q.GetArcE());
                      });
    ExpectSameFaces(x.Polylines(), y.Polylines());
    ExpectSameFaces(x.Splines(), y.Splines());
    ExpectSameFaces(x.Faces(), y.Faces());
    ExpectSameRecords(
        x.Points().Elements(), y.Points().Elements(),
        [](const Point& p, const Point& q) { EXPECT_EQ(p.GetPntNo(), q.GetPntNo()); });
    ExpectSameRecords(x.Texts().Elements(), y.Texts().Elements(), ExpectSameText);
    ExpectSameRecords(x.TextsH().Elements(), y.TextsH().Elements(), ExpectSameTextH);
    ExpectSameRecords(x.TextsV().Elements(), y.TextsV().Elements(),
                      [](const TextV& p, const TextV& q) { ExpectSameTextH(p, q); });
    EXPECT_EQ(x.GetEye().GetType(), y.GetEye().GetType());
    EXPECT_EQ(x.GetEye().eye, y.GetEye().eye);
    EXPECT_EQ(x.GetExtent().min, y.GetExtent().min);
    EXPECT_EQ(x.GetExtent().max, y.GetExtent().max);
    EXPECT_EQ(x.RealFlags(), y.RealFlags());
    EXPECT_EQ(x.GetPColor(), y.GetPColor());
    EXPECT_EQ(x.GetPStyle(), y.GetPStyle());
    EXPECT_EQ(x.GetLayer(), y.GetLayer());
  }
}
