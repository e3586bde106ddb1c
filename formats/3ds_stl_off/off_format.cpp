/*
 * Converts between OFF text and the drawing model, with OFF_Model as the step between. Reading
 * decodes the bytes, sorts the lines into vertices, faces and edges by the announced counts, and
 * then groups the faces into parts by colour. Writing goes the other way: the parts are joined
 * into one vertex list, and the text is collected in a buffer that is handed to the file writer in
 * blocks. The encoding of the whole output is settled by the header text before the first byte
 * goes out.
 */
#include "formats/3ds_stl_off/off_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "formats/3ds_stl_off/byte_io.h"
#include "foundation/text_file.h"
#include "model/parts_ops.h"
#include "platform/text_codec.h"

namespace {

const WriterStamp kOffStamp{L"Fri Dec  5 14:11:32 2014", L"P_A_OFF"};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::vector<std::string_view> Tokens(std::string_view line) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    const std::size_t start = i;
    while (i < line.size() && !IsBlank(line[i])) ++i;
    if (i > start) out.push_back(line.substr(start, i - start));
  }
  return out;
}

// from_chars leaves v untouched when it fails, so a token that is no number gives 0; characters
// after a number are ignored.
double Number(std::string_view s) {
  double v = 0;
  std::from_chars(s.data(), s.data() + s.size(), v);
  return v;
}

// The leading integer of a token; 0 without digits, saturated at 64 bits.
std::int64_t Integer(std::string_view s) {
  std::int64_t v = 0;
  // from_chars takes a minus but no plus sign, so a leading plus is stepped over here.
  const auto r = std::from_chars(s.data() + (s.starts_with('+') ? 1 : 0), s.data() + s.size(), v);
  if (r.ec == std::errc::result_out_of_range) return s.starts_with('-') ? INT64_MIN : INT64_MAX;
  return v;
}

bool IsReal(std::string_view s) { return s.find_first_of(".eE") != std::string_view::npos; }

std::uint32_t Channel(std::string_view s, bool reals) {
  double v = reals ? Number(s) * 255.0 : double(Integer(s));
  // Written as a negated comparison so that NaN also ends here and does not reach lround.
  if (!(v > 0)) return 0;
  if (v > 255) return 255;
  return std::uint32_t(std::lround(v));
}

// The text as the loader of text files gives it: a byte-order mark decides
// the encoding and is dropped.
std::string TextOf(std::string_view bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF")) return std::string(bytes.substr(3));
  // The last mark begins with zero bytes, so its length is given explicitly; as a plain literal it
  // would be an empty string, which every text starts with.
  if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF") ||
      bytes.starts_with(std::string_view("\0\0\xFE\xFF", 4))) {
    std::wstring text;
    LoadText(std::vector<char>(bytes.begin(), bytes.end()), text, 0);
    return platform::to_utf8(text);
  }
  return std::string(bytes);
}

char* PutFixed6(char* p, double v) {
  return std::to_chars(p, p + 32, v, std::chars_format::fixed, 6).ptr;
}

}  // namespace

char* Put_ToString15(char* out, double v) {
  const bool belowOne = std::fabs(v) < 1.0;
  // From 1 upwards the general form serves; for small values it would switch to an exponent,
  // 0.00001 becoming 1e-05, so those take the fixed form below. No terminator is written: callers
  // go on from the returned end.
  if (v == 0.0 || !belowOne)
    return std::to_chars(out, out + 40, v, std::chars_format::general, 15).ptr;
  char* end = std::to_chars(out, out + 40, v, std::chars_format::fixed, 15).ptr;
  while (end - out > 1 && end[-1] == '0') --end;
  if (end - out == 1 && out[0] == '-') *end++ = '0';
  return end;
}

OFF_Model OFF_Read(const wchar_t* pathName) {
  const auto bytes = Load_FileBytes(pathName == nullptr ? L"" : pathName);
  return bytes ? OFF_Read(std::string_view(*bytes)) : OFF_Model();
}

// The counts steer the reading: lines go to vertices until that count is used up, then to faces,
// then to edges. Without a keyword line the counts stay 0 and nothing is taken. The token views
// point into text, which therefore has to outlive the loop.
OFF_Model OFF_Read(std::string_view bytes) {
  const std::string text = TextOf(bytes);
  OFF_Model model;
  std::int64_t counts[3] = {0, 0, 0};
  std::int64_t taken[3] = {0, 0, 0};
  bool countsExpected = false;
  std::size_t pos = 0;
  while (pos < text.size()) {
    // Either character ends a line, so CR LF yields an additional empty line, which is passed over
    // below.
    std::size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string::npos) end = text.size();
    const std::string_view line(text.data() + pos, end - pos);
    pos = end + 1;
    if (line.empty() || line.front() == '#') continue;
    const std::vector<std::string_view> tok = Tokens(line);
    if (tok.empty()) continue;
    if (tok[0] == "OFF" || tok[0] == "COFF") {
      countsExpected = true;
      if (tok.size() >= 4) {
        for (int k = 0; k < 3; ++k) counts[k] = Integer(tok[std::size_t(k) + 1]);
        countsExpected = false;
      }
      continue;
    }
    if (countsExpected) {
      if (tok.size() >= 3) {
        for (int k = 0; k < 3; ++k) counts[k] = Integer(tok[std::size_t(k)]);
        countsExpected = false;
      }
      continue;
    }
    if (taken[0] < counts[0]) {
      // Counted before the line is checked: a short line still uses up its place, so the face
      // lines begin where the counts say.
      ++taken[0];
      if (tok.size() >= 3)
        model.vertices.push_back(P3(Number(tok[0]), Number(tok[1]), Number(tok[2])));
    } else if (taken[1] < counts[1]) {
      ++taken[1];
      const std::int64_t n = Integer(tok[0]);
      if (n < 0) continue;
      OFF_Face face;
      // A line may announce more corners than it holds: "5 0 1 2" gives 3 listed corners. The
      // unsigned 64-bit comparison also copes with a huge n.
      const std::size_t listed = std::min<std::uint64_t>(std::uint64_t(n), tok.size() - 1);
      for (std::size_t k = 1; k <= listed; ++k) {
        const std::int64_t v = Integer(tok[k]);
        if (v >= 0 && std::uint64_t(v) < model.vertices.size())
          face.corners.push_back(std::uint32_t(v));
      }
      // The colour starts after the announced corners: in "3 0 1 2 255 0 0" there are 7 tokens, c
      // is 4 and the result is 0x0000FF.
      if (std::uint64_t(n) + 3 < tok.size()) {
        const std::size_t c = std::size_t(n) + 1;
        // One real among the three makes all of them real, so in "1 0 0.5" the 1 means full
        // intensity, not 1 of 255.
        const bool reals = IsReal(tok[c]) || IsReal(tok[c + 1]) || IsReal(tok[c + 2]);
        face.color = Channel(tok[c], reals) | Channel(tok[c + 1], reals) << 8 |
                     Channel(tok[c + 2], reals) << 16;
      }
      model.faces.push_back(std::move(face));
    } else if (taken[2] < counts[2]) {
      ++taken[2];
    }
  }
  model.edgeCount = std::uint32_t(std::clamp<std::int64_t>(counts[2], 0, UINT32_MAX));
  return model;
}

bool OFF_Write(const OFF_Model& model, const HeaderRequest& header, const std::wstring& pathName) {
  const std::wstring head = L"OFF\r\n" + Header_Text(header);
  std::string headBytes;
  bool wide = false;
  // Only the header can hold characters beyond ASCII, so testing it alone settles the encoding of
  // the file.
  if (platform::fits_cp932(head)) {
    headBytes = platform::to_cp932(head).bytes;
  } else {
    wide = true;
    headBytes = "\xFF\xFE" + platform::to_utf16le(head);
  }
  BlockWriter out(pathName);
  if (!out.IsOpen()) return false;
  out.Append(headBytes);
  // The rest is ASCII; in the UTF-16 form every byte is widened.
  std::string ascii;
  auto flush = [&](bool last) {
    // Text gathers to 64 KiB before it is passed on; only the final call writes a smaller rest.
    if (ascii.size() < (1u << 16) && !last) return;
    if (!wide) {
      out.Append(ascii);
    } else {
      std::string w(ascii.size() * 2, '\0');
      // The low byte comes first and the high byte keeps the zero the string was filled with: 'A'
      // becomes 41 00.
      for (std::size_t i = 0; i < ascii.size(); ++i) w[2 * i] = ascii[i];
      out.Append(w);
    }
    ascii.clear();
  };
  char buf[256];
  auto line = [&](char* end) {
    ascii.append(buf, end);
    ascii += "\r\n";
    flush(false);
  };
  char* p = buf;
  for (std::uint64_t n : {std::uint64_t(model.vertices.size()), std::uint64_t(model.faces.size()),
                          std::uint64_t(model.edgeCount)}) {
    if (p != buf) *p++ = ' ';
    p = std::to_chars(p, buf + sizeof buf, n).ptr;
  }
  line(p);
  for (const P3& v : model.vertices) {
    p = Put_ToString15(buf, v.x);
    *p++ = ' ';
    p = Put_ToString15(p, v.y);
    *p++ = ' ';
    line(Put_ToString15(p, v.z));
  }
  for (const OFF_Face& face : model.faces) {
    p = std::to_chars(buf, buf + 24, face.corners.size()).ptr;
    ascii.append(buf, p);
    ascii += '\t';
    for (std::size_t k = 0; k < face.corners.size(); ++k) {
      if (k != 0) ascii += ' ';
      p = std::to_chars(buf, buf + 24, face.corners[k]).ptr;
      ascii.append(buf, p);
    }
    ascii += '\t';
    // The red byte is the lowest one. The grey default gives 127 / 255, written as 0.498039, in
    // each channel.
    const std::uint32_t c = face.color.value_or(0x7F7F7F);
    p = PutFixed6(buf, double(c & 0xFF) / 255.0);
    *p++ = ' ';
    p = PutFixed6(p, double((c >> 8) & 0xFF) / 255.0);
    *p++ = ' ';
    p = PutFixed6(p, double((c >> 16) & 0xFF) / 255.0);
    *p++ = ' ';
    line(PutFixed6(p, 1.0));
  }
  flush(true);
  // The appends above are not checked one by one; a failed write shows up in the result of Close.
  return out.Close();
}

PartsA OFF_ToPartsA(const OFF_Model& off) {
  PartsA model;
  Parts1 part;
  std::uint32_t current = part.GetColor();
  P3A points;
  for (const OFF_Face& face : off.faces) {
    // Compared with the running colour only, so a colour that returns later opens another part. A
    // face without a colour joins the current part.
    if (face.color && *face.color != current) {
      model.Add(part);
      part = Parts1();
      part.SetColor(*face.color);
      current = *face.color;
    }
    points.Clear();
    // The corners index the list unchecked. OFF_Read has dropped those outside it; a model built
    // in another way must keep the same rule.
    for (std::uint32_t v : face.corners) points.Add(off.vertices[v]);
    part.SetFace(points, 0);
  }
  model.Add(std::move(part));
  // The finish of a freshly read 3D model (convex faces, ridges, paint
  // cleared); a flat model, or one without faces, stays as read.
  PartsA_Fnc_MakeEdge(&model, 0);
  return model;
}

PartsA OFF_ToPartsA(const wchar_t* pathName) {
  const auto bytes = Load_FileBytes(pathName == nullptr ? L"" : pathName);
  if (!bytes) return PartsA();
  return OFF_ToPartsA(OFF_Read(std::string_view(*bytes)));
}

int PartsA_ToOFF(const PartsA& pa_, const wchar_t* pathName) {
  const PartsA draw = pa_.GetDrawPartsA();
  OFF_Model off;
  // A negative count would turn into a huge unsigned one.
  off.edgeCount = std::uint32_t(std::max(0, draw.GetEdgeCount()));
  std::uint32_t base = 0;
  for (const Parts1& part : draw.PartList()) {
    for (int i = 0; i < part.GetPositionCount(); ++i) off.vertices.push_back(part.GetPosition(i));
    for (int f = 0; f < part.GetFaceCount(); ++f) {
      OFF_Face face;
      const Face source = part.GetFace(f);
      // Part-local numbers are shifted by the positions of the parts before: after a part with 8
      // positions, vertex 3 of the next part becomes 11.
      for (std::int32_t v : source.VertNos()) face.corners.push_back(base + std::uint32_t(v));
      face.color = part.GetColor();
      off.faces.push_back(std::move(face));
    }
    // Moved on only after the part's faces, which still need the old base.
    base += std::uint32_t(part.GetPositionCount());
  }
  const std::wstring path = pathName == nullptr ? L"" : pathName;
  HeaderRequest header(HeaderRow::PartsA_ToOFF, kOffStamp);
  const E6 extent = draw.GetExtent();
  header.extentMin = {extent.min.x, extent.min.y, extent.min.z};
  header.extentMax = {extent.max.x, extent.max.y, extent.max.z};
  header.objectCount = draw.GetCount();
  header.savePath = path;
  return OFF_Write(off, header, path) ? 1 : 0;
}
