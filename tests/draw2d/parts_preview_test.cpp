/*
 * Checks how a model's preview picture is composed and written. The first tests work in memory:
 * whether a model counts as light, which background part is put in front of it in the list, and
 * from which side it is viewed. The later ones write real EMF files, play one kind twice to
 * recover transparency, and compare pixels, file times and permissions. The background is expected
 * as the first part, with the model's own parts after it.
 */
#include "draw2d/parts_preview.h"

#include "foundation/cache_file.h"
#include "image/image_alpha.h"
#include "platform/emf_player.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

// A part of one line from the origin to `to`, drawn in `color`.
Parts1 Line(std::uint32_t color, const P3& to = P3(10, 10, 10), int penStyle = 0) {
  Parts1 part;
  part.SetColor(color);
  part.SetStyle(penStyle);
  part.SetLine(P3(0, 0, 0), to);
  return part;
}

PartsA Model(std::vector<Parts1> parts) {
  PartsA model;
  for (Parts1& part : parts) model.Add(std::move(part));
  return model;
}

TEST(PartsPreviewTest, LightColouredModels) {
  struct Case {
    const char* what;
    PartsA model;
    bool light;
  };
  // Light means that all three channels reach 190 (0xBE): 0xFFFFBD fails on one channel of 189,
  // and a set top byte fails too. A single dark part spoils the whole model, unless its pen is
  // null (style 5) or it holds no positions.
  const std::vector<Case> cases = {
      {"white", Model({Line(0xFFFFFF)}), true},
      {"white and black", Model({Line(0xFFFFFF), Line(0x000000)}), false},
      {"190 grey", Model({Line(0xBEBEBE)}), true},
      {"red 189", Model({Line(0xFFFFBD)}), false},
      {"top byte set", Model({Line(0x01FFFFFF)}), false},
      {"black null pen is not looked at", Model({Line(0xFFFFFF), Line(0, P3(1, 1, 1), 5)}), true},
      {"black part without positions", Model({Line(0xFFFFFF), Parts1()}), true},
  };
  for (const Case& c : cases) EXPECT_EQ(PartsA_IsLightColored(c.model), c.light) << c.what;
}

TEST(PartsPreviewTest, BackgroundsBehindTheModel) {
  // A light solid model: a dark box of faces with a margin, drawn unshaded.
  const PartsA light = PartsA_PreviewModel(Model({Line(0xFFFFFF)}));
  ASSERT_EQ(light.GetCount(), 2);
  const Parts1 box = light[0];
  EXPECT_EQ(box.GetFaceCount(), 6);
  EXPECT_EQ(box.GetBColor(), 0x200000u);
  EXPECT_EQ(box.GetDrawLine(), 0);
  EXPECT_EQ(box.GetCalcFace(), 0);
  // The line ends at 10, so the box reaches 0.25 beyond it; the flat model's rectangle below ends
  // at exactly 10.
  EXPECT_DOUBLE_EQ(box.GetExtent().max.x, 10.25);
  EXPECT_EQ(light[1].GetColor(), 0xFFFFFFu);
  // A dark one stays as it is.
  EXPECT_EQ(PartsA_PreviewModel(Model({Line(0x000000)})).GetCount(), 1);
  // A flat one, whatever its colours: a white rectangle of its exact extent.
  const PartsA flat = PartsA_PreviewModel(Model({Line(0xFFFFFF, P3(10, 10, 0))}));
  ASSERT_EQ(flat.GetCount(), 2);
  EXPECT_EQ(flat[0].GetPColor(), 0xFFFFFFu);
  EXPECT_EQ(flat[0].GetBColor(), 0xFFFFFFu);
  EXPECT_DOUBLE_EQ(flat[0].GetExtent().max.x, 10);
}

TEST(PartsPreviewTest, ViewByShapeAndFileType) {
  struct Case {
    const wchar_t* file;
    P3 to;
    EyeKind eye;
  };
  // A solid model is seen from 'R', except that the .MHD file gets 'f'. A flat one is seen along
  // the axis it has no depth in: z gives 'n', x gives 'r' and y gives 'f'.
  for (const Case& c : {Case{L"/models/part.MHD", P3(10, 10, 10), 'f'},
                        Case{L"a.dxf", P3(10, 10, 0), 'n'}, Case{L"a.dxf", P3(0, 10, 0), 'r'},
                        Case{L"a.dxf", P3(10, 0, 10), 'f'}, Case{L"a.stl", P3(10, 10, 10), 'R'}}) {
    EXPECT_EQ(PartsA_PreviewEye(c.file, Model({Line(0, c.to)})), c.eye) << char(c.eye);
  }
}

}  // namespace

namespace {

namespace fs = std::filesystem;

// The preview as a picture with transparency: played twice, on grey and on
// white; what it does not paint comes out transparent.
q_DIB Played(const fs::path& emf, int side) {
  const auto bytes = platform::LoadEnhMetaFile(emf.wstring());
  // An ASSERT cannot be used in a function that returns a value, so a missing file is reported
  // here and skipped in the loop.
  EXPECT_TRUE(bytes.has_value());
  ImageAlpha picture(side);
  picture.InitMemoryDC();
  for (platform::DC* dc : {picture.GetMemoryDC1(), picture.GetMemoryDC2()}) {
    if (bytes) platform::PlayEnhMetaFile(*dc, *bytes, platform::Rect{0, 0, side - 1, side - 1});
  }
  return picture.GetImage();
}

std::int64_t Seconds(const fs::path& file) {
  // floor rounds down on both sides of the clock's epoch, so times within the same second compare
  // equal even when the file clock counts them as negative.
  return std::chrono::floor<std::chrono::seconds>(fs::last_write_time(file).time_since_epoch())
      .count();
}

class PreviewFiles : public testing::Test {
 protected:
  void SetUp() override { fs::create_directories(dir); }
  void TearDown() override { fs::remove_all(dir); }
  const fs::path dir = fs::temp_directory_path() / "parts_preview_test";
};

TEST_F(PreviewFiles, SolidModelOnTransparentFlatModelOnWhite) {
  const fs::path source = dir / "model.dxf";
  std::ofstream(source) << "source";
  // Moved five hours back, the source's time cannot match a newly written picture by chance;
  // equality later shows that it was copied.
  fs::last_write_time(source, fs::last_write_time(source) - std::chrono::hours(5));
  // A red face in the middle of a diagonal line from (0, 0, 0) to (40, y, z).
  for (const bool flat : {false, true}) {
    SCOPED_TRACE(flat ? "flat" : "solid");
    Parts1 part;
    part.SetSColor(0x0000FF);
    part.SetCalcFace(0);
    if (flat) {
      part.SetFace(std::vector<P3>{{10, 10, 0}, {30, 10, 0}, {30, 30, 0}, {10, 30, 0}}, 1);
      part.SetLine(P3(0, 0, 0), P3(40, 40, 0));
    } else {
      part.SetFace(std::vector<P3>{{10, 20, 10}, {30, 20, 10}, {30, 20, 30}, {10, 20, 30}}, 1);
      part.SetLine(P3(0, 0, 0), P3(40, 40, 40));
    }
    PartsA model;
    model.Add(part);
    const fs::path emf = dir / (flat ? "flat.emf" : "solid.emf");
    ASSERT_EQ(PartsA_MakeThumbnail(source.wstring().c_str(), emf.wstring().c_str(), model),
              emf.wstring());
    EXPECT_EQ(Seconds(emf), Seconds(source));
    const q_DIB picture = Played(emf, 200);
    // The face is centred in the view, so the middle pixel is opaque red: the colour 0x0000FF has
    // red in its low byte, while the picture's 0xFFFF0000 has alpha and red on top.
    EXPECT_EQ(picture.GetPixel(100, 100), 0xFFFF0000u);
    // The margin around the view is transparent; a flat model's extent is
    // white behind it.
    EXPECT_EQ(picture.GetPixel(0, 0), 0u);
    if (flat) EXPECT_EQ(picture.GetPixel(167, 32), 0xFFFFFFFFu);
  }
}

TEST_F(PreviewFiles, ThePreviewCacheTakesThePreviewByTheSourcesName) {
  const fs::path source = dir / "drawing.svg";
  std::ofstream(source) << "source";
  PartsA model;
  Parts1 part;
  part.SetLine(P3(0, 0, 0), P3(10, 10, 0));
  model.Add(part);
  const std::wstring cached = PartsA_MakeThumbnail(source.wstring().c_str(), model);
  EXPECT_EQ(cached, CacheFile::GetCF_Name(source.wstring().c_str(), 0));
  EXPECT_TRUE(platform::LoadEnhMetaFile(cached).has_value());
  EXPECT_EQ(PartsA_MakeThumbnail(nullptr, model), L"");
  // TearDown clears only the scratch folder, so the cached picture is removed here.
  fs::remove(cached);
}

TEST_F(PreviewFiles, ReadOnlyPreviewIsReplacedAndStaysReadOnly) {
  const fs::path source = dir / "model.dxf";
  std::ofstream(source) << "source";
  const fs::path emf = dir / "old.emf";
  std::ofstream(emf) << "old";
  fs::permissions(emf, fs::perms::owner_read);
  PartsA model;
  Parts1 part;
  part.SetLine(P3(0, 0, 0), P3(10, 10, 0));
  model.Add(part);
  EXPECT_EQ(PartsA_WriteThumbnail(source.wstring().c_str(), emf.wstring().c_str(), model), 1);
  // The old content was plain text, so a file that now loads as a metafile has been replaced
  // although it was read-only.
  EXPECT_TRUE(platform::LoadEnhMetaFile(emf.wstring()).has_value());
  EXPECT_EQ(fs::status(emf).permissions() & fs::perms::owner_write, fs::perms::none);
  // Nowhere to write: nothing written, nothing left.
  EXPECT_EQ(PartsA_WriteThumbnail(source.wstring().c_str(),
                                  (dir / "no" / "a.emf").wstring().c_str(), model),
            0);
  EXPECT_FALSE(fs::exists(dir / "no"));
}

}  // namespace
