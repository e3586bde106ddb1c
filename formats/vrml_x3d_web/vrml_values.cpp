/*
 * Converts names, texts, colours, texture paths and axes between the model's form and that of the
 * files. The functions are independent and keep no state between calls.
 */
#include "formats/vrml_x3d_web/vrml_values.h"

#include "formats/support/texture_path.h"
#include "model/gons.h"

namespace {

bool breaks_name(wchar_t c) {
  return c < 0x21 || c == 0x7F || c == L'"' || c == L'\'' || c == L'#' || c == L',' || c == L'[' ||
         c == L']' || c == L'{' || c == L'}' || c == L'\\';
}

}  // namespace

// Characters are replaced one for one, so the length stays, but different names can become equal:
// "a b" and "a#b" both give "a_b".
std::wstring VRML_SafeName(std::wstring_view name) {
  std::wstring out(name);
  for (wchar_t& c : out) {
    if (breaks_name(c)) c = L'_';
  }
  return out;
}

std::wstring VRML_QuotedText(std::wstring_view text) {
  std::wstring out;
  out.reserve(text.size());
  for (const wchar_t c : text) {
    if (c == L'"' || c == L'\\') {
      out += L'\\';
      out += c;
    } else {
      out += (c < 0x20 || c == 0x7F) ? L'_' : c;
    }
  }
  return out;
}

std::string VRML_UnquotedText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Skipping the backslash keeps the character behind it, even another backslash; a lone one at
    // the end of the text is kept.
    if (text[i] == '\\' && i + 1 < text.size()) ++i;
    out += text[i];
  }
  return out;
}

Vector3<float> Color_Channels(std::uint32_t color, bool doublePrecision) {
  const std::uint32_t bytes[3] = {color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF};
  float c[3];
  for (int i = 0; i < 3; ++i) c[i] = doublePrecision ? float(bytes[i] / 255.0) : bytes[i] / 255.0f;
  return {c[0], c[1], c[2]};
}

void Resolve_Textures(GonsA& model, const std::wstring& modelPath) {
  TextureResolver textures(modelPath);
  for (Gons1& part : model) {
    const std::wstring texture = part.GetTexture();
    if (!texture.empty()) part.SetTexture(textures.FullPath(texture));
  }
}

// Works on the caller's part itself: (1000, 2000, 3000) in millimetres becomes (1, 3, -2) in
// metres.
void To_File_Axes(Gons& part) {
  Gons_Rotate(&part, kToFileAxes);
  Gons_Scale(&part, {kToMetres, kToMetres, kToMetres});
}
