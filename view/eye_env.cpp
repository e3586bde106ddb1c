/*
 * Keeps named viewpoints and the eye settings in one profile section. A viewpoint is stored as a
 * line of text with a type number and three coordinates, normally divided by a unit taken from the
 * model's size and multiplied by it again on reading, so that it suits models of other sizes.
 * Names that Eye itself knows are answered without the store, and others fall back on built-in
 * directions.
 */
#include "view/eye_env.h"

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <memory>
#include <vector>

#include "settings/profile.h"

namespace view {
namespace {

constexpr const wchar_t* kSection = L"EyeChg";

int SuiteInt(const wchar_t* key, int def) { return int(Env_GetInt(kSection, key, def)); }

// The store of the viewpoints and the rotation settings.
std::unique_ptr<Profile> PointStore() {
  // The switch is read on each call, so a change of it redirects the very next read or write.
  if (SuiteInt(L"RegIsLocal", 0) != 0) return std::make_unique<Profile>(L"");
  return std::make_unique<Env>(Profile::GetReg_Common().c_str());
}

struct DefaultPoint {
  const wchar_t* name;
  char type;
  P3 direction;
};

DefaultPoint DefaultFor(const std::wstring& name) {
  static const DefaultPoint kDefaults[] = {
      {L"Us1", '2', {0.7, -1, 0.3}},  {L"Us2", '2', {-0.7, -1, 0.3}},
      {L"Us3", '2', {0.5, -1, 0.3}},  {L"Us4", '2', {-0.5, -1, 0.3}},
      {L"Us5", '2', {0, -1, 0.2}},    {L"Us6", '2', {0.7, -1, 0.2}},
      {L"Us7", '2', {-0.7, -1, 0.2}}, {L"Us8", '2', {0.5, -1, 0.2}},
      {L"Us9", '2', {-0.5, -1, 0.2}}, {L"UsA", '2', {0.7, -1, 0.1}},
      {L"Prc", 'P', {0.7, -1, 0.6}},
  };
  for (const DefaultPoint& d : kDefaults)
    if (name == d.name) return d;
  // An unknown name still gets a usable direction, straight along +Z.
  return {nullptr, 'P', {0, 0, 1}};
}

std::wstring PointText(int type, const P3& v) {
  wchar_t buf[160];
  // The type character is written as its number: the default for Prc becomes "80 0.514650
  // -0.735215 0.441129".
  std::swprintf(buf, std::size(buf), L"%d %f %f %f", type, v.x, v.y, v.z);
  return buf;
}

}  // namespace

EnvEye::EnvEye() : Env(Profile::GetReg_Common().c_str()) {}

// The distance limits come from this object's own profile, so RegIsLocal does not affect them,
// unlike the rotation settings.
double EnvEye::GetDistanceMin() { return GetFlt(kSection, L"DistanceMin", 1.5); }

double EnvEye::GetDistanceMax() { return GetFlt(kSection, L"DistanceMax", 1000.0); }

double EnvEye::GetEyeUnit(double w, double d, double h) {
  // Sizes 2, 5 and 1 give 15. The floor of 1 also keeps SetEye from dividing by zero for an empty
  // model.
  return std::max(1.0, 3 * std::max({w, d, h}));
}

Eye EnvEye::GetEye(const std::wstring& name, double w, double d, double h) {
  const double unit = GetEyeUnit(w, d, h);
  Eye preset;
  if (preset.Set(name) != 0) {
    preset.eye = preset.eye.Uni() * unit;
    return preset;
  }
  const DefaultPoint def = DefaultFor(name);
  const P3 dir = def.direction.Uni();
  // The added space ends the last token, since the loop stores a token only when it meets a
  // separator.
  const std::wstring text =
      PointStore()->GetStr(kSection, name.c_str(), PointText(def.type, dir).c_str()) + L" ";

  std::vector<std::wstring> tokens;
  std::wstring token;
  for (wchar_t c : text) {
    if (c == L' ' || c == L'\r' || c == L'\n') {
      if (!token.empty()) tokens.push_back(token);
      token.clear();
    } else {
      token += c;
    }
  }
  // As the C run-time reads numbers: what is no number reads as 0.
  auto number = [&](std::size_t i) {
    return i < tokens.size() ? std::wcstod(tokens[i].c_str(), nullptr) : 0.0;
  };
  const EyeType type = tokens.empty()
                           ? Eye::GetEyeType(def.type)
                           : Eye::GetEyeType(char(std::wcstol(tokens[0].c_str(), nullptr, 10)));
  // This must mirror the choice in SetEye; a point written under one setting of PointIsFix and
  // read under the other comes back at a different distance.
  const double scale = SuiteInt(L"PointIsFix", 0) != 0 ? 1.0 : unit;
  // The target is not part of the stored text, so a default eye supplies it.
  return Eye(P3(number(1), number(2), number(3)) * scale, type, Eye().target);
}

int EnvEye::SetEye(const std::wstring& name, double w, double d, double h, const Eye& eye) {
  // With a unit of 15, an eye at (0, -30, 15) is stored as (0, -2, 1).
  const double unit = SuiteInt(L"PointIsFix", 0) != 0 ? 1.0 : GetEyeUnit(w, d, h);
  return PointStore()->SetStr(kSection, name.c_str(), PointText(eye.type, eye.eye / unit).c_str());
}

int EnvEye::GetRotateDeg() { return int(PointStore()->GetInt(kSection, L"RotateDeg", 3)); }

int EnvEye::GetRotateTiming() { return int(PointStore()->GetInt(kSection, L"RotateTiming", 100)); }

}  // namespace view
