/*
 * Checks how a view direction is chosen, recognised and turned, and how a projection built from it
 * maps points and boxes. An Eye holds an offset measured from its target, a type (parallel 'P',
 * perspective '2' or '3') and a kind letter; names and kinds set the offset, and a parallel offset
 * in turn yields the kind. A Prj takes such an eye, builds a matrix and returns screen x, depth
 * and screen y. Plan and elevation views are tested both through their direct formulas and through
 * the matrix, which must agree. One preset table drives the parameterised tests, and the others
 * build their own objects, so no test depends on another.
 */
#include "geometry/eye.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

constexpr double kPi = 3.141592653589793;
// An absolute tolerance. With offsets near 10000 it asks for a relative error of about 1e-11,
// which leaves room for rounding in the matrix but not for a wrong formula.
constexpr double kTol = 1e-7;
constexpr double kDeg = kPi / 180;

void ExpectNear(const P3& got, const P3& want, double tol = kTol) {
  EXPECT_NEAR(got.x, want.x, tol);
  EXPECT_NEAR(got.y, want.y, tol);
  EXPECT_NEAR(got.z, want.z, tol);
}

// The projected (x2, depth, y2) of a point.
P3 Project(const Prj& prj, const P3& p) {
  P3 out;
  EXPECT_EQ(prj.P3to2(p.x, p.y, p.z, &out.x, &out.y, &out.z), 1);
  return out;
}

// The same point through the matrix alone (the whole-array form never takes
// the direct plan and elevation formulas).
P3 ProjectByMatrix(const Prj& prj, const P3& p) {
  // One point serves as a matrix of one row and three columns. The result matrix starts empty, so
  // the call also has to size it.
  const Matrix d3(1, &p);
  Matrix d2;
  EXPECT_EQ(prj.P3to2(d3, &d2), 1);
  return P3(d2.Get(0, 0), d2.Get(0, 1), d2.Get(0, 2));
}

// One preset: the name and the kind letter must both lead to the same offset, and the offset's
// direction must lead back to the kind.
struct PresetCase {
  const wchar_t* name;
  // Case matters: 'B' and 'b' are mirrored views, as are 'U' and 'u'.
  EyeKind kind;
  P3 offset;
};

// No two rows may share a direction, because the kind is found again from the direction alone.
// PlnL differs from PlnF only by 0.01 in 10000, a tilt of about 1e-6, so recognition must be finer
// than that.
const PresetCase kPresetCases[] = {
    {L"StdR", 'R', {7000, -10000, 6000}},    {L"StdL", 'L', {-7000, -10000, 6000}},
    {L"StBR", 'B', {7000, 10000, 6000}},     {L"StBL", 'b', {-7000, 10000, 6000}},
    {L"StUR", 's', {7000, -10000, -6000}},   {L"StUL", 't', {-7000, -10000, -6000}},
    {L"SUBR", 'U', {7000, 10000, -6000}},    {L"SUBL", 'u', {-7000, 10000, -6000}},
    {L"IsoR", 'I', {10000, -10000, 10000}},  {L"IsoL", 'S', {-10000, -10000, 10000}},
    {L"IsBR", 'J', {10000, 10000, 10000}},   {L"IsBL", 'j', {-10000, 10000, 10000}},
    {L"IsUR", 'K', {10000, -10000, -10000}}, {L"IsUL", 'k', {-10000, -10000, -10000}},
    {L"IUBR", 'H', {10000, 10000, -10000}},  {L"IUBL", 'h', {-10000, 10000, -10000}},
    {L"PlnF", 'n', {0, 0, 10000}},           {L"PlnL", 'p', {0.01, 0, 10000}},
    {L"PlnB", 'm', {0, -0.01, -10000}},      {L"Rght", 'r', {10000, 0, 0}},
    {L"Left", 'l', {-10000, 0, 0}},          {L"Frnt", 'f', {0, -10000, 0}},
    {L"Back", 'c', {0, 10000, 0}},
};

class EyePresets : public testing::TestWithParam<PresetCase> {};

// Starts from a perspective eye with a target off the origin, so that a type left unchanged or a
// target reset by the name would show. The last check fixes that the eye field is relative: the
// eye point is offset plus target.
TEST_P(EyePresets, NameSetsOffsetParallelTypeAndKindButNotTarget) {
  const PresetCase& c = GetParam();
  Eye e(P3(1, 2, 3), '3', P3(4, 5, 6));
  ASSERT_EQ(e.Set(std::wstring(c.name)), 1);
  EXPECT_EQ(e.eye, c.offset);
  EXPECT_EQ(e.GetType(), 'P');
  EXPECT_EQ(e.GetKind(), c.kind);
  EXPECT_EQ(e.GetTarget(), P3(4, 5, 6));
  EXPECT_EQ(e.GetEyePoint(), c.offset + P3(4, 5, 6));
}

TEST_P(EyePresets, KindConstructorMatchesTheName) {
  const PresetCase& c = GetParam();
  const Eye e(c.kind);
  EXPECT_EQ(e.eye, c.offset);
  EXPECT_EQ(e.type, 'P');
  EXPECT_EQ(e.kind, c.kind);
  EXPECT_EQ(e.target, P3());
}

// A perspective eye gets 'o' even when it stands exactly in a preset direction. The target of (9,
// 9, 9) shows that recognition looks at the offset and not at the absolute eye point.
TEST_P(EyePresets, KindIsRecognisedFromDirectionForParallelViewsOnly) {
  const PresetCase& c = GetParam();
  // Twice as far, same direction: the unit vectors agree exactly.
  EXPECT_EQ(Eye(c.offset * 2, 'P', P3(9, 9, 9)).kind, c.kind);
  EXPECT_EQ(Eye(c.offset * 2, '3', P3()).kind, 'o');
  EXPECT_EQ(Eye(c.offset * 2, '2', P3()).kind, 'o');
}

// Runs each of the fixture's tests once per table row, so a new preset needs only a new row.
INSTANTIATE_TEST_SUITE_P(AllTwentyThree, EyePresets, testing::ValuesIn(kPresetCases));

// Lookup takes whole names in exact case, without trimming. Equality ignores the kind, so the kind
// needs a check of its own.
TEST(Eye, UnknownNamesChangeNothing) {
  for (const wchar_t* name : {L"stdr", L"STDR", L"StdR ", L"Std", L"", L"o"}) {
    Eye e(P3(1, 2, 3), '3', P3(4, 5, 6));
    const Eye before = e;
    EXPECT_EQ(e.Set(std::wstring(name)), 0) << name;
    EXPECT_EQ(e, before);
    EXPECT_EQ(e.kind, 'o');
  }
}

// The call reports success, and leaves a kind that disagrees with the direction: 'Z' on an offset
// that is recognised as 'R'. Later tests use this mismatch to see whether a kind was copied or
// recomputed.
TEST(Eye, UnknownKindTakesStdROffsetButKeepsTheKind) {
  Eye e(P3(1, 2, 3), '3', P3(4, 5, 6));
  EXPECT_EQ(e.Set('Z'), 1);
  EXPECT_EQ(e.eye, P3(7000, -10000, 6000));
  EXPECT_EQ(e.type, 'P');
  EXPECT_EQ(e.kind, 'Z');
  EXPECT_EQ(e.target, P3(4, 5, 6));
}

// The offset has length 1 rather than the preset's 10000, yet the kind is 'n', as only the
// direction counts.
TEST(Eye, DefaultIsAPlanViewOfTheOrigin) {
  const Eye e;
  EXPECT_EQ(e.eye, P3(0, 0, 1));
  EXPECT_EQ(e.type, 'P');
  EXPECT_EQ(e.kind, 'n');
  EXPECT_EQ(e.target, P3());
}

TEST(Eye, AssignmentRecomputesTheKindWhileCopyConstructionKeepsIt) {
  const Eye odd('Z');  // the offset of "StdR" under another kind
  const Eye copied(odd);
  EXPECT_EQ(copied.kind, 'Z');
  Eye assigned;
  assigned = odd;
  EXPECT_EQ(assigned.kind, 'R');
  EXPECT_EQ(assigned, odd);  // the kind is not compared
}

// The offset assigned on its own is (0, 0, 5), straight up, hence 'n'. Perspective turns that into
// 'o' and parallel brings 'n' back. (14000, -20000, 12000) is twice the StdR offset, hence 'R'.
// The 'q' written by hand survives SetTarget because moving the target leaves the direction alone;
// UpdateKind then replaces it.
TEST(Eye, SettersRecomputeTheKindExceptSetTarget) {
  Eye e('f');
  e = P3(0, 0, 5);
  EXPECT_EQ(e.kind, 'n');
  EXPECT_EQ(e.SetType('3'), 1);
  EXPECT_EQ(e.kind, 'o');
  EXPECT_EQ(e.SetType('P'), 1);
  EXPECT_EQ(e.kind, 'n');
  EXPECT_EQ(e.SetEye(P3(14000, -20000, 12000), 'P', P3(1, 1, 1)), 1);
  EXPECT_EQ(e.kind, 'R');
  e.kind = 'q';
  EXPECT_EQ(e.SetTarget(P3(2, 2, 2)), 1);
  EXPECT_EQ(e.kind, 'q');
  EXPECT_EQ(e.UpdateKind(), 1);
  EXPECT_EQ(e.kind, 'R');
}

// A difference of 1e-10 in one coordinate already makes two eyes unequal.
TEST(Eye, EqualityIsExactOverOffsetTypeAndTarget) {
  const Eye a(P3(1, 2, 3), 'P', P3(0, 0, 0));
  EXPECT_TRUE(a == Eye(P3(1, 2, 3), 'P', P3(0, 0, 0)));
  EXPECT_TRUE(a != Eye(P3(1, 2, 3.0000000001), 'P', P3(0, 0, 0)));
  EXPECT_TRUE(a != Eye(P3(1, 2, 3), '3', P3(0, 0, 0)));
  EXPECT_TRUE(a != Eye(P3(1, 2, 3), 'P', P3(0, 0, 1)));
}

TEST(Eye, GetEyeTypeKeepsPerspectivesAndMakesAnythingElseParallel) {
  EXPECT_EQ(Eye::GetEyeType('2'), '2');
  EXPECT_EQ(Eye::GetEyeType('3'), '3');
  EXPECT_EQ(Eye::GetEyeType('P'), 'P');
  EXPECT_EQ(Eye::GetEyeType('p'), 'P');
  EXPECT_EQ(Eye::GetEyeType('\0'), 'P');
  EXPECT_EQ(Eye::GetEyeType('4'), 'P');
}

struct AngleCase {
  P3 offset;
  // Runs counterclockwise from +x without negative values: the direction -y gives 3*pi/2, not
  // -pi/2.
  double xy;  // GetAngleXY
  // Measured in the y-z plane with x left out. The offset (5, 1, -1) gives -pi/4 from z = -1 and
  // |y| = 1, although its true slope to the ground plane is much smaller.
  double z;   // GetAngleZ
};

TEST(Eye, AnglesFromAboveAndInTheYZPlane) {
  const AngleCase cases[] = {
      {{1, 0, 0}, 0, 0},
      {{0, 1, 0}, kPi / 2, 0},
      {{-1, 0, 0}, kPi, 0},
      {{0, -1, 0}, 3 * kPi / 2, 0},
      {{1, 1, 0}, kPi / 4, 0},
      {{0, -1, 1}, 3 * kPi / 2, kPi / 4},  // y enters as |y|
      {{5, 1, -1}, 0.19739555984988078, -kPi / 4},
      {{0, 0, 1}, 0, kPi / 2},
      {{0, 0, -1}, 0, -kPi / 2},
  };
  for (const AngleCase& c : cases) {
    const Eye e(c.offset, 'P', P3());
    EXPECT_NEAR(e.GetAngleXY(), c.xy, 1e-12)
        << c.offset.x << "," << c.offset.y << "," << c.offset.z;
    EXPECT_NEAR(e.GetAngleZ(), c.z, 1e-12) << c.offset.x << "," << c.offset.y << "," << c.offset.z;
  }
}

// In doubles cos(pi/2) is about 6e-17, so a plain rotation of 10000 would leave about 6e-13 in y.
// The expected offset has a plain 0 there.
TEST(Eye, SpinXYByAQuarterTurnIsExactAndFindsThePreset) {
  const Eye front('f');
  const Eye right = front.GetSpinXY(kPi / 2);
  EXPECT_EQ(right.eye, P3(10000, 0, 0));
  EXPECT_EQ(right.kind, 'r');
  const Eye back = front.GetSpinXY(kPi);
  EXPECT_EQ(back.eye, P3(0, 10000, 0));
  EXPECT_EQ(back.kind, 'c');

  // A spin about z keeps height and target. The angle goes from about 1.107 to 1.407, well short
  // of a full turn, so the comparison needs no wrapping.
  const Eye turned = Eye(P3(1, 2, 3), 'P', P3(7, 8, 9)).GetSpinXY(0.3);
  EXPECT_EQ(turned.kind, 'o');
  EXPECT_EQ(turned.eye.z, 3);
  EXPECT_EQ(turned.target, P3(7, 8, 9));
  EXPECT_NEAR(turned.GetAngleXY(), Eye(P3(1, 2, 3), 'P', P3()).GetAngleXY() + 0.3, 1e-12);
}

struct SpinZCase {
  const char* what;
  P3 offset;
  EyeType type;
  double theta;
  double elevation;  // GetAngleZ of the result
};

// The turn is added to GetAngleZ and happens in the y-z plane: x and the distance hypot(y, z) stay
// as they were. Elevation is limited to 89 degrees either way, or 75 for type '2', so the eye
// stops short of the poles.
TEST(Eye, SpinZRaisesAndLowersShortOfThePoles) {
  const P3 front(0, -10000, 0);
  const P3 back(0, 10000, 0);
  const P3 up60(0, -5000, 8660.254037844386);  // 60 degrees above the front
  // Sums beyond a half turn are judged by their equivalent angle. 60 + 130 = 190 is -170 and stops
  // at -89; 60 + 240 = 300 is -60 and is kept; for type '2', 60 + 220 = 280 is -80 and stops at
  // -75.
  const SpinZCase cases[] = {
      {"small raise from the front", front, 'P', 0.5, 0.5},
      {"small lowering from the back", back, 'P', -0.5, -0.5},
      {"past the top pole", front, 'P', kPi / 2, 89 * kDeg},
      {"past the bottom pole", front, 'P', -kPi / 2, -89 * kDeg},
      {"beyond a half turn up lands below", up60, 'P', 130 * kDeg, -89 * kDeg},
      {"beyond a half turn down lands above",
       {0, -5000, -8660.254037844386},
       'P',
       -130 * kDeg,
       89 * kDeg},
      {"kept beyond three quarters", up60, 'P', 240 * kDeg, -60 * kDeg},
      {"perspective without tilt stops at 75", front, '2', 80 * kDeg, 75 * kDeg},
      {"and at -75", front, '2', -80 * kDeg, -75 * kDeg},
      {"perspective with tilt stops at 89", front, '3', 80 * kDeg, 80 * kDeg},
      // 300 degrees is an elevation of -60: within the limit of 75.
      {"no tilt judges the equivalent angle", up60, '2', 240 * kDeg, -60 * kDeg},
      {"no tilt limits the equivalent angle", up60, '2', 220 * kDeg, -75 * kDeg},
  };
  for (const SpinZCase& c : cases) {
    const Eye e = Eye(c.offset, c.type, P3(1, 2, 3)).GetSpinZ(c.theta);
    EXPECT_NEAR(e.GetAngleZ(), c.elevation, 1e-9) << c.what;
    EXPECT_EQ(e.type, c.type) << c.what;
    EXPECT_EQ(e.target, P3(1, 2, 3)) << c.what;
    EXPECT_EQ(e.eye.x, c.offset.x) << c.what;
    EXPECT_NEAR(std::hypot(e.eye.y, e.eye.z), std::hypot(c.offset.y, c.offset.z), 1e-7) << c.what;
    // The eye stays on its side of the x-z plane (it never crosses the pole).
    EXPECT_GE(e.eye.y * (c.offset.y < 0 ? -1 : 1), 0) << c.what;
  }
}

TEST(Eye, SpinZByZeroKeepsThePreset) {
  const Eye e = Eye('f').GetSpinZ(0);
  EXPECT_EQ(e.eye, P3(0, -10000, 0));
  EXPECT_EQ(e.kind, 'f');
}

TEST(Eye, ViewAngleTakesInTheFarthestCornerSeenFromTheOffset) {
  // Empty extent at the target, zero offset: the distance counts as 1.
  EXPECT_EQ(Eye(P3(), 'P', P3()).GetViewAngle(E6()), 0.0);

  const Eye e(P3(0, -10, 0), 'P', P3());
  // The corner (2, 1, 1) lies sqrt(4 + 1 + 1) from the target and sqrt(4 + 121 + 1) from the
  // offset (0, -10, 0). The result is twice the angle those two lengths form.
  EXPECT_DOUBLE_EQ(e.GetViewAngle(E6(P3(0, 0, 0), P3(2, 1, 1))),
                   2 * std::atan2(std::sqrt(6.0), std::sqrt(126.0)));

  // The offset on the farthest corner itself: distance 0 becomes 1.
  EXPECT_DOUBLE_EQ(Eye(P3(3, 4, 0), 'P', P3()).GetViewAngle(E6(P3(), P3(3, 4, 0))),
                   2 * std::atan2(5.0, 1.0));
}

// The direct plan and elevation formulas and the matrix agree.
struct DirectCase {
  EyeKind kind;
  P3 point;
  P3 want;  // x2, depth, y2
};

// Depth is 10000 less the coordinate that points towards the eye: from the front, y = 2 gives
// 10002, from the back 9998. Back and left views mirror the horizontal axis, so x2 is -x and -y
// there.
TEST(Prj, PlanAndElevationsAreDirectAndAgreeWithTheMatrix) {
  const DirectCase cases[] = {
      {'n', {1, 2, 3}, {1, 10000 - 3, 2}}, {'n', {-5, 7, -9}, {-5, 10009, 7}},
      {'f', {1, 2, 3}, {1, 10002, 3}},     {'f', {-5, 7, -9}, {-5, 10007, -9}},
      {'c', {1, 2, 3}, {-1, 9998, 3}},     {'c', {-5, 7, -9}, {5, 9993, -9}},
      {'r', {1, 2, 3}, {2, 9999, 3}},      {'r', {-5, 7, -9}, {7, 10005, -9}},
      {'l', {1, 2, 3}, {-2, 10001, 3}},    {'l', {-5, 7, -9}, {-7, 9995, -9}},
  };
  for (const DirectCase& c : cases) {
    // The target plays no part in either form of a parallel view.
    const Prj prj(c.kind, P3(100, 200, 300));
    const P3 direct = Project(prj, c.point);
    EXPECT_EQ(direct, c.want) << char(c.kind);
    ExpectNear(ProjectByMatrix(prj, c.point), c.want);
    EXPECT_EQ(prj.P3to2(c.point), P2(c.want.x, c.want.z)) << char(c.kind);
  }
}

TEST(Prj, DefaultEyeStandsOnTheZAxisAndLooksDown) {
  const Prj prj{Eye()};
  // Offset (0, 0, 1): az = 0 and el = pi/2 through the matrix.
  ExpectNear(ProjectByMatrix(prj, P3(1, 2, 3)), P3(1, -2, 2));
  // Depth here is the offset's length less the height: 1 - 3 = -2 for the point above, 1 - 0 = 1
  // for the origin. A parallel view thus gives points behind the eye a negative depth instead of
  // rejecting them.
  ExpectNear(ProjectByMatrix(prj, P3(0, 0, 0)), P3(0, 1, 0));
}

TEST(Prj, ObliqueParallelViewKeepsUpUpAndRightRight) {
  const Prj prj('R', P3());
  const double dist = P3(7000, -10000, 6000).Distance();
  ExpectNear(Project(prj, P3(0, 0, 0)), P3(0, dist, 0), 1e-9);
  // The eye point itself is at depth 0 on the line of sight.
  ExpectNear(Project(prj, P3(7000, -10000, 6000)), P3(0, 0, 0), 1e-9);
  const P3 up = Project(prj, P3(0, 0, 1));
  EXPECT_NEAR(up.x, 0, kTol);
  EXPECT_GT(up.z, 0.5);
  EXPECT_GT(Project(prj, P3(1, 0, 0)).x, 0.5);
  EXPECT_LT(Project(prj, P3(0, 0, 0)).y, Project(prj, P3(-1, 1, 0)).y);  // farther is deeper
}

TEST(Prj, IsometricCubeBounds) {
  const Prj prj('I', P3());
  R4 r;
  ASSERT_EQ(prj.GetLBRT(P3(-1, -1, -1), P3(1, 1, 1), &r), 1);
  // Screen right is (1, 1, 0)/sqrt(2) and screen up is (-1, 1, 2)/sqrt(6). The corner (1, 1, 1)
  // therefore reaches sqrt(2) to the right, and (-1, 1, 1) reaches 4/sqrt(6) upwards.
  EXPECT_NEAR(r.l, -std::sqrt(2.0), kTol);
  EXPECT_NEAR(r.r, std::sqrt(2.0), kTol);
  EXPECT_NEAR(r.b, -4 / std::sqrt(6.0), kTol);
  EXPECT_NEAR(r.t, 4 / std::sqrt(6.0), kTol);
}

TEST(Prj, PerspectiveScalesByDistanceAndGuardsAZeroW) {
  // The expected values fit w = 6 * d / 10000 for a point at distance d along the line of sight,
  // with depth (w - 6) / w. At d = 10000, w is 6 and 600 becomes 100; at d = 20000, w is 12,
  // giving 50 and a depth of 0.5.
  const Prj prj(P3(0, -10000, 0), '3', P3(0, 0, 0));
  EXPECT_EQ(prj.GetEye().kind, 'o');
  // At the target (depth H) the scale is 1/K and the depth column 0.
  ExpectNear(Project(prj, P3(600, 0, 300)), P3(100, 0, 50), 1e-9);
  // Twice as far: half the size.
  ExpectNear(Project(prj, P3(600, 10000, 300)), P3(50, 0.5, 25), 1e-9);
  // A point at the eye: w is exactly 0 and the smallest normal float
  // stands in for it.
  const P3 atEye = Project(prj, P3(1, -10000, 0));
  EXPECT_EQ(atEye.x, 1 / 1.1754943508222875e-38);
  EXPECT_EQ(atEye.y, -6 / 1.1754943508222875e-38);
  EXPECT_EQ(atEye.z, 0.0);
}

// Both ends of the vertical line lie off the middle of the view on purpose: a vertical through the
// target has x2 = 0 under either type and would show no difference.
TEST(Prj, PerspectiveWithoutTiltKeepsVerticalsVertical) {
  const P3 offset(3000, -10000, 5000);
  const Prj noTilt(offset, '2', P3());
  const Prj tilt(offset, '3', P3());
  EXPECT_NEAR(Project(noTilt, P3(100, 0, 0)).x, Project(noTilt, P3(100, 0, 1000)).x, 1e-9);
  EXPECT_GT(std::fabs(Project(tilt, P3(100, 0, 0)).x - Project(tilt, P3(100, 0, 1000)).x), 1e-3);
}

// The kind 'f' shows that the type is made parallel before the kind is worked out, since a
// perspective eye would have 'o'.
TEST(Prj, UnknownTypeBecomesParallel) {
  const Prj prj(P3(0, -5, 0), 'x', P3());
  EXPECT_EQ(prj.GetEye().type, 'P');
  EXPECT_EQ(prj.GetEye().kind, 'f');
}

// Unlike copying an Eye, copying a Prj recomputes the kind, so 'Z' becomes 'R'. The matrix must
// still match entry for entry.
TEST(Prj, CopyRecomputesTheKindAndKeepsTheMatrix) {
  const Prj odd('Z', P3());
  EXPECT_EQ(odd.GetEye().kind, 'Z');
  const Prj copy(odd);
  EXPECT_EQ(copy.GetEye().kind, 'R');
  Prj assigned('f', P3());
  assigned = odd;
  EXPECT_EQ(assigned.GetEye().kind, 'R');
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      EXPECT_EQ(copy.GetMatrix().Get(r, c), odd.GetMatrix().Get(r, c));
      EXPECT_EQ(assigned.GetMatrix().Get(r, c), odd.GetMatrix().Get(r, c));
    }
  }
}

// After each change a point is projected, because a new eye with the old matrix or old direct
// formula would pass the kind checks alone.
TEST(Prj, CnvFormsChangeTheEyeAndRebuild) {
  Prj prj('n', P3());
  EXPECT_EQ(prj.Cnv('f'), 1);
  EXPECT_EQ(prj.GetEye().kind, 'f');
  EXPECT_EQ(prj.P3to2(P3(1, 2, 3)), P2(1, 3));

  EXPECT_EQ(prj.Cnv(0, -10000, 0, '3'), 1);
  EXPECT_EQ(prj.GetEye().kind, 'o');
  ExpectNear(Project(prj, P3(600, 0, 300)), P3(100, 0, 50), 1e-9);

  EXPECT_EQ(prj.Cnv(P3(10000, 0, 0), 'P'), 1);
  EXPECT_EQ(prj.GetEye().kind, 'r');
  EXPECT_EQ(prj.P3to2(P3(1, 2, 3)), P2(2, 3));

  EXPECT_EQ(prj.Cnv(Eye('c')), 1);
  EXPECT_EQ(prj.P3to2(P3(1, 2, 3)), P2(-1, 3));
}

// The form with two corners aims at their midpoint, (100, 200, 300) here. The eye point follows,
// being an offset from the target, so whatever the target is lands at (0, 0, 0).
TEST(Prj, SetTargetMovesAPerspectiveView) {
  Prj prj(P3(0, -10000, 0), '3', P3());
  EXPECT_EQ(prj.SetTarget(P3(0, 0, 0), P3(200, 400, 600)), 1);
  EXPECT_EQ(prj.GetEye().target, P3(100, 200, 300));
  ExpectNear(Project(prj, P3(100, 200, 300)), P3(0, 0, 0), 1e-9);
  EXPECT_EQ(prj.SetTarget(P3(-100, 0, 0)), 1);
  ExpectNear(Project(prj, P3(-100, 0, 0)), P3(0, 0, 0), 1e-9);
}

TEST(Prj, WholeArrayFormResizesOnlyWhenTheRowCountDiffers) {
  const Prj prj('R', P3());
  const P3 pts[3] = {P3(1, 2, 3), P3(-4, 5, -6), P3(0, 0, 0)};
  const Matrix d3(3, pts);

  Matrix d2;
  ASSERT_EQ(prj.P3to2(d3, &d2), 1);
  ASSERT_EQ(d2.GetRowCnt(), 3);
  ASSERT_EQ(d2.GetColCnt(), 3);
  for (int i = 0; i < 3; ++i) {
    const P3 one = Project(prj, pts[i]);
    EXPECT_EQ(d2.Get(i, 0), one.x);
    EXPECT_EQ(d2.Get(i, 1), one.y);
    EXPECT_EQ(d2.Get(i, 2), one.z);
  }

  // Three rows already match, so the matrix keeps its fourth column and the 42 in it; only the
  // first three columns are written.
  Matrix wide(3, 4);
  wide.Set(1, 3, 42.0);
  ASSERT_EQ(prj.P3to2(d3, &wide), 1);
  EXPECT_EQ(wide.GetColCnt(), 4);
  EXPECT_EQ(wide.Get(1, 3), 42.0);
  EXPECT_EQ(wide.Get(1, 0), d2.Get(1, 0));
}

struct LbrtCase {
  EyeKind kind;
  // In the order left, bottom, right, top.
  R4 want;
};

// The back and left views mirror x2, so the box spans -2 to 0 and -3 to 0. Left and right must
// come from the projected corners, not from the order of the input.
TEST(Prj, BoundsOfTheProjectedBoxInEveryForm) {
  const P3 lo(0, 0, 0);
  const P3 hi(2, 3, 4);
  const LbrtCase cases[] = {
      {'f', {0, 0, 2, 4}}, {'c', {-2, 0, 0, 4}}, {'n', {0, 0, 2, 3}},
      {'r', {0, 0, 3, 4}}, {'l', {-3, 0, 0, 4}},
  };
  for (const LbrtCase& c : cases) {
    const Prj prj(c.kind, P3(50, 50, 50));
    R4 forms[5];
    EXPECT_EQ(prj.GetLBRT(lo.x, lo.y, lo.z, hi.x, hi.y, hi.z, &forms[0]), 1);
    EXPECT_EQ(prj.GetLBRT(hi, lo, &forms[1]), 1);  // corner order does not matter
    // The forms with a single corner take the origin as the other one; they match the rest only
    // because lo is the origin.
    EXPECT_EQ(prj.GetLBRT(hi.x, hi.y, hi.z, &forms[2]), 1);
    EXPECT_EQ(prj.GetLBRT(hi, &forms[3]), 1);
    forms[4] = prj.GetLBRT(E6(lo, hi));
    for (const R4& r : forms) {
      EXPECT_NEAR(r.l, c.want.l, kTol) << char(c.kind);
      EXPECT_NEAR(r.b, c.want.b, kTol) << char(c.kind);
      EXPECT_NEAR(r.r, c.want.r, kTol) << char(c.kind);
      EXPECT_NEAR(r.t, c.want.t, kTol) << char(c.kind);
    }
    EXPECT_EQ(prj.GetLBRT(lo, hi), forms[0]);
  }
}

// Each output pointer may be null on its own, and the call still returns 1. The whole-array form
// differs: with no result matrix it returns 0.
TEST(Prj, NullOutputsAreSkipped) {
  const Prj prj('R', P3());
  EXPECT_EQ(prj.P3to2(1, 2, 3, nullptr, nullptr, nullptr), 1);
  double y2 = 0;
  EXPECT_EQ(prj.P3to2(0, 0, 1, nullptr, &y2), 1);
  EXPECT_GT(y2, 0.5);
  EXPECT_EQ(prj.GetLBRT(P3(), P3(1, 1, 1), nullptr), 1);
  EXPECT_EQ(prj.P3to2(Matrix(1, 4), nullptr), 0);
}

}  // namespace
