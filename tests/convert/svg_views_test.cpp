#include "convert/svg_views.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "document/xml_reader.h"
#include "draw2d/parts_render.h"
#include "draw2d/pbh.h"
#include "draw2d/projections.h"
#include "draw2d/svg_in.h"
#include "draw2d/svg_out.h"
#include "foundation/suite_folders.h"
#include "platform/emf_player.h"
#include "platform/text_codec.h"
#include "tests/document/xmllint.h"
#include "tests/model/hidden_line_scenes.h"
#include "tests/support/peer_programs.h"

namespace {

namespace fs = std::filesystem;

fs::path P(const std::wstring& w) { return fs::path(platform::to_utf8(w)); }

// The four numbers of the root's viewBox.
std::vector<double> ViewBox(const std::wstring& svg) {
  const std::string text =
      platform::to_utf8(Load_xml_2018_12(svg.c_str()).GetAttribute(L"viewBox"));
  std::vector<double> v;
  const char* at = text.c_str();
  for (char* end = nullptr;; at = end) {
    const double d = std::strtod(at, &end);
    if (end == at) break;
    v.push_back(d);
  }
  return v;
}

// Whether our metafile player takes the file as an enhanced metafile.
bool IsEmf(const std::wstring& file) { return platform::LoadEnhMetaFile(file).has_value(); }

// Lines of the read-back drawing, dashed and solid, and their extent (the
// reader adds the view box as two points).
struct ReadLines {
  int dashed = 0;
  int solid = 0;
  E6 extent;
};
ReadLines LinesOf(const PartsA& pa) {
  ReadLines n;
  bool first = true;
  for (const Parts1& p : pa.PartList()) {
    (p.GetPStyle() != 0 ? n.dashed : n.solid) += p.GetLineCount();
    for (int i = 0; i < p.GetLineCount(); ++i) {
      for (const P3& end : {p.GetPLineS(i), p.GetPLineE(i)}) {
        if (first) n.extent = E6(end, end);
        n.extent.Extent(end);
        first = false;
      }
    }
  }
  return n;
}

PartsA FlatL() {
  // An L lying in the x-y plane: tall on the left, its foot to the right.
  Parts part;
  P3A l;
  for (const P3& p : {P3(0, 0, 0), P3(4, 0, 0), P3(4, 1, 0), P3(1, 1, 0), P3(1, 3, 0), P3(0, 3, 0),
                      P3(0, 0, 0)}) {
    l.Add(p);
  }
  part.SetPolyline(l, 0);
  PartsA pa;
  pa.Add(Parts1(part, 0, 0, L""));
  return pa;
}

TEST(PartsA_ToSVG4, FourViewsOfASolidWithTheirPreviews) {
  const std::wstring folder = Get_Quenta_tmp_date();
  const std::vector<std::wstring> files = PartsA_ToSVG4(L"/models/house.wrl", CubeWithCylinder());
  const std::vector<std::wstring> expected = {folder + L"house0.svg", folder + L"housep.svg",
                                              folder + L"housef.svg", folder + L"houser.svg",
                                              folder + L"house0.emf", folder + L"housep.emf",
                                              folder + L"housef.emf", folder + L"houser.emf"};
  ASSERT_EQ(files, expected);
  for (std::size_t k = 0; k < 4; ++k) {
    EXPECT_TRUE(XmllintAccepts(files[k]));
    const fs::path png = P(files[k] + L".png");
    EXPECT_EQ(RunPeer(L"rsvg-convert", {L"-o", png.wstring(), files[k]}).status, 0);
    EXPECT_GT(fs::file_size(png), 100u);
    fs::remove(png);
    EXPECT_TRUE(IsEmf(files[k + 4])) << P(files[k + 4]);
    // Framed at least as wide as tall.
    const std::vector<double> box = ViewBox(files[k]);
    ASSERT_EQ(box.size(), 4u);
    EXPECT_GE(box[2], box[3] - 1e-9);
  }

  // The front view read back: 24 visible and 26 hidden lines, the cube
  // (2 wide) with the cylinder (4 tall) through it, in a frame made square
  // around the 4 x 4 box with a margin of 5 % of its diagonal.
  PartsA front;
  ASSERT_EQ(SVG_ToPartsA(files[2].c_str(), &front), 1);
  const ReadLines n = LinesOf(front);
  EXPECT_EQ(n.solid, 24);
  EXPECT_EQ(n.dashed, 26);
  const std::vector<double> box = ViewBox(files[2]);
  EXPECT_NEAR(box[2], box[3], 1e-6);
  const E6& e = n.extent;
  const double g = 0.05 * 4 * std::sqrt(2.0);
  EXPECT_NEAR(e.D() / box[3], 4 / (4 + 2 * g), 1e-3);
  EXPECT_NEAR(e.W() / box[2], 2 / (4 + 2 * g), 1e-3);
}

TEST(PartsA_ToSVG4, AFlatDrawingGivesOneViewInItsPlane) {
  const std::wstring folder = Get_Quenta_tmp_date();
  const std::vector<std::wstring> files = PartsA_ToSVG4(L"/models/plan.dxf", FlatL());
  ASSERT_EQ(files, (std::vector<std::wstring>{folder + L"plan.svg", folder + L"plan.emf"}));
  EXPECT_TRUE(XmllintAccepts(files[0]));
  EXPECT_TRUE(IsEmf(files[1]));
  PartsA back;
  ASSERT_EQ(SVG_ToPartsA(files[0].c_str(), &back), 1);
  // The view box's points, then the L as drawn, up to scale: 4 wide, 3
  // tall, the tall leg on the left.
  ASSERT_EQ(back.GetCount(), 2);
  ASSERT_EQ(back[1].GetPolylineCount(), 1);
  const P3A l = back[1].GetPAPolyline(0);
  ASSERT_EQ(l.GetCount(), 7);
  const double s = (l[1].x - l[0].x) / 4;
  EXPECT_GT(s, 0);
  EXPECT_NEAR(l[4].y - l[0].y, 3 * s, 1e-3 * s);
  EXPECT_NEAR(l[4].x - l[0].x, 1 * s, 1e-3 * s);
}

TEST(PartsA_SaveSVGView, FramesATallDrawingSquareAndMovesThePreviewBeside) {
  Parts part;
  part.SetLine(P3(0, 0, 0), P3(100, 0, 300));
  PartsA pa;
  pa.Add(Parts1(part, 0, 0, L""));
  const fs::path dir = fs::temp_directory_path() / "views";
  fs::create_directories(dir);
  const std::wstring svg = platform::from_utf8((dir / "tall.svg").string());
  const std::wstring preview = PartsA_SaveSVGView(svg.c_str(), pa, 1);
  EXPECT_EQ(preview, platform::from_utf8((dir / "tall.emf").string()));
  EXPECT_TRUE(IsEmf(preview));
  std::vector<double> box = ViewBox(svg);
  ASSERT_EQ(box.size(), 4u);
  EXPECT_NEAR(box[2], box[3], 1e-6);

  // Unframed, the view box is the line's own 100 x 300.
  PartsA_SaveSVGView(svg.c_str(), pa, 0);
  box = ViewBox(svg);
  ASSERT_EQ(box.size(), 4u);
  EXPECT_NEAR(box[3] / box[2], 3, 1e-6);
  fs::remove_all(dir);

  // No name, no files.
  EXPECT_EQ(PartsA_SaveSVGView(nullptr, pa, 1), L"");
  EXPECT_EQ(PartsA_SaveSVGView(L"", pa, 1), L"");
  EXPECT_FALSE(fs::exists(".emf"));
}

// A picture as rows from the top, whether a pixel carries ink (anything
// clearly darker than the white ground) and, for the coloured drawings,
// its colour.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> rgb;  // 0xRRGGBB
  std::uint32_t At(int x, int y) const { return rgb[std::size_t(y) * width + x]; }
};

bool Ink(std::uint32_t c) {
  return ((c >> 16) & 0xFF) < 200 || ((c >> 8) & 0xFF) < 200 || (c & 0xFF) < 200;
}

// rsvg-convert's picture of svg at width x height on white, read through
// ImageMagick's plain pixel map.
Picture PeerPicture(const std::wstring& svg, int width, int height) {
  Picture pic;
  const fs::path png = P(svg + L".png");
  const fs::path ppm = P(svg + L".ppm");
  const PeerRun rsvg =
      RunPeer(L"rsvg-convert", {L"-w", std::to_wstring(width), L"-h", std::to_wstring(height),
                                L"-b", L"white", L"-o", png.wstring(), svg});
  EXPECT_EQ(rsvg.status, 0) << rsvg.output;
  EXPECT_EQ(RunPeer(L"convert", {png.wstring(), L"-depth", L"8", ppm.wstring()}).status, 0);
  std::ifstream in(ppm, std::ios::binary);
  std::string magic;
  int maxv = 0;
  in >> magic >> pic.width >> pic.height >> maxv;
  in.get();
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  fs::remove(png);
  fs::remove(ppm);
  if (magic != "P6" || bytes.size() != std::size_t(pic.width) * pic.height * 3) {
    ADD_FAILURE() << "no picture from rsvg-convert";
    return {};
  }
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    pic.rgb.push_back(std::uint32_t(std::uint8_t(bytes[i])) << 16 |
                      std::uint32_t(std::uint8_t(bytes[i + 1])) << 8 | std::uint8_t(bytes[i + 2]));
  }
  return pic;
}

// Our own raster drawing of a drawing in the x-y plane, seen from above,
// and where the drawing's extent lies in it (the view leaves a margin).
struct OwnDrawing {
  Picture pic;
  platform::Rect extent;
};
OwnDrawing OwnPicture(PartsA drawing, platform::Size size) {
  const PartsView view = PartsA_FitView(drawing, Eye('n'), size);
  const E6 e = drawing.GetExtent();
  const P2 lb = view.scale.PsD(view.prj.P3to2(e.min));
  const P2 rt = view.scale.PsD(view.prj.P3to2(e.max));
  const platform::Rect extent{int(std::lround(lb.x)), int(std::lround(rt.y)),
                              int(std::lround(rt.x)), int(std::lround(lb.y))};
  const q_DIB dib = PartsA_DrawDIB(drawing, view);
  Picture pic{dib.GetWidth(), dib.GetHeight(), {}};
  // The bitmap's rows run from the bottom.
  for (int y = pic.height - 1; y >= 0; --y) {
    for (int x = 0; x < pic.width; ++x) pic.rgb.push_back(dib.GetPixel(x, y) & 0xFFFFFF);
  }
  return {pic, extent};
}

// p placed at (left, top) on a white picture of width x height.
Picture Placed(const Picture& p, int width, int height, int left, int top) {
  Picture out{width, height, std::vector<std::uint32_t>(std::size_t(width) * height, 0xFFFFFF)};
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      if (x + left >= 0 && y + top >= 0 && x + left < width && y + top < height) {
        out.rgb[std::size_t(y + top) * width + x + left] = p.At(x, y);
      }
    }
  }
  return out;
}

// The share of a's pixels of the kind `is` that find no pixel of that kind
// in b within `reach` pixels each way (antialiasing, dash phases and pen
// ends differ between the two painters); `count` receives how many a has.
template <class Kind>
double Unmatched(const Picture& a, const Picture& b, Kind is, int reach, int* count) {
  int total = 0;
  int missing = 0;
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      if (!is(a.At(x, y))) continue;
      ++total;
      bool found = false;
      for (int dy = -reach; dy <= reach && !found; ++dy) {
        for (int dx = -reach; dx <= reach && !found; ++dx) {
          const int u = x + dx;
          const int v = y + dy;
          found = u >= 0 && v >= 0 && u < b.width && v < b.height && is(b.At(u, v));
        }
      }
      if (!found) ++missing;
    }
  }
  *count = total;
  return total == 0 ? 1.0 : double(missing) / total;
}

Picture Flipped(const Picture& p) {
  Picture f = p;
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x)
      f.rgb[std::size_t(y) * p.width + x] = p.At(x, p.height - 1 - y);
  }
  return f;
}

// The oblique view of the solid (not symmetric top to bottom, its hidden
// lines dashed): rsvg-convert's picture of the view file and our own
// drawing of the same view agree on where ink is; turned upside down they
// do not.
TEST(SvgViewPicture, PeerPictureOfAViewMatchesOurOwnDrawing) {
  const std::vector<std::wstring> files = PartsA_ToSVG4(L"/models/house.wrl", CubeWithCylinder());
  ASSERT_EQ(files.size(), 8u);
  const std::vector<SVGView> views = PartsA_SVGViews(L"/models/house.wrl", CubeWithCylinder());
  OwnDrawing ours = OwnPicture(views[0].drawing, {600, 600});
  Picture& own = ours.pic;
  const platform::Rect& at = ours.extent;
  // The frame's two points are drawn as small marks here and not at all in
  // the SVG: they are wiped out of our picture.
  for (const auto [cx, cy] : {std::pair{at.left, at.bottom}, std::pair{at.right, at.top}}) {
    for (int y = std::max(cy - 6, 0); y <= std::min(cy + 6, own.height - 1); ++y) {
      for (int x = std::max(cx - 6, 0); x <= std::min(cx + 6, own.width - 1); ++x) {
        own.rgb[std::size_t(y) * own.width + x] = 0xFFFFFF;
      }
    }
  }
  ASSERT_GT(at.right - at.left, 300);
  // rsvg-convert fills the picture with the view box, the drawing's extent.
  const Picture drawn = PeerPicture(files[0], at.right - at.left, at.bottom - at.top);
  ASSERT_EQ(drawn.width, at.right - at.left);
  const Picture peer = Placed(drawn, own.width, own.height, at.left, at.top);
  int ownInk = 0;
  int peerInk = 0;
  EXPECT_LT(Unmatched(own, peer, Ink, 3, &ownInk), 0.005);
  EXPECT_LT(Unmatched(peer, own, Ink, 3, &peerInk), 0.005);
  EXPECT_GT(ownInk, 2000);
  EXPECT_GT(peerInk, 2000);
  EXPECT_GT(Unmatched(own, Flipped(peer), Ink, 3, &ownInk), 0.2);
}

// Whether a pixel is mostly of one colour channel (0 red, 1 green, 2 blue):
// clearly stronger there than in the other two, as the antialiased pixels
// of a line thinner than a pixel still are.
auto Channel(int channel) {
  return [channel](std::uint32_t c) {
    const int v[3] = {int(c >> 16 & 0xFF), int(c >> 8 & 0xFF), int(c & 0xFF)};
    return v[channel] > 150 && v[channel] - v[(channel + 1) % 3] > 40 &&
           v[channel] - v[(channel + 2) % 3] > 40;
  };
}

// A flat drawing in colour: a red filled square, a blue circle above it and
// a green L on the right; each colour lies where our own drawing has it. (The
// circle stays inside the extent of the positions, which is what both
// pictures frame.)
TEST(SvgViewPicture, PeerPictureOfAColouredDrawingMatchesOurOwnDrawing) {
  Parts square;
  P3A corners;
  for (const P3& p : {P3(0, 0, 0), P3(40, 0, 0), P3(40, 40, 0), P3(0, 40, 0)}) corners.Add(p);
  square.SetFace(corners, 1);
  Parts1 red(square, 0x0000FF, 0, L"");
  red.SetBHatch(PBH::HS_Solid);
  red.SetBColor(0x0000FF);
  Parts circle;
  circle.SetCircle(P3(20, 70, 0), 15, 0);
  Parts ell;
  P3A l;
  for (const P3& p : {P3(70, 90, 0), P3(70, 10, 0), P3(110, 10, 0)}) l.Add(p);
  ell.SetPolyline(l, 0);
  PartsA pa;
  pa.Add(red);
  pa.Add(Parts1(circle, 0xFF0000, 0, L""));
  pa.Add(Parts1(ell, 0x00FF00, 0, L""));

  const std::wstring svg =
      platform::from_utf8((fs::temp_directory_path() / "colours.svg").string());
  ASSERT_EQ(PartsA_ToSVG(pa, svg.c_str(), nullptr), 1);
  const OwnDrawing ours = OwnPicture(pa, {600, 600});
  const platform::Rect& at = ours.extent;
  const Picture drawn = PeerPicture(svg, at.right - at.left, at.bottom - at.top);
  const Picture peer = Placed(drawn, ours.pic.width, ours.pic.height, at.left, at.top);
  for (int channel = 0; channel < 3; ++channel) {
    int own = 0;
    int theirs = 0;
    EXPECT_LT(Unmatched(ours.pic, peer, Channel(channel), 3, &own), 0.005) << channel;
    EXPECT_LT(Unmatched(peer, ours.pic, Channel(channel), 3, &theirs), 0.005) << channel;
    EXPECT_GT(own, 300) << channel;
    EXPECT_GT(theirs, 300) << channel;
  }
  fs::remove(P(svg));
}

}  // namespace
