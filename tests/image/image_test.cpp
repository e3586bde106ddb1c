#include "image/image.h"
#include "platform/image_codec.h"
#include "tests/image/image_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// The depth the platform codecs find in a file.
int PlatformDepth(const std::wstring& file) {
  const std::string bytes = file_bytes(file);
  platform::CodecPicture picture;
  const auto result = platform::decode_picture(
      std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), 20000, picture);
  return result.ok ? picture.bits_per_pixel : 0;
}

TEST(ImageLoad, PlatformFormatsKeepTheirAlphaAndDepth) {
  struct Case {
    const char* file;
    unsigned bits;
  };
  for (const Case c : {Case{"png32_alpha.png", 32}, Case{"png24.png", 24}, Case{"gif8.gif", 8},
                       Case{"jpeg444_opt.jpg", 24}}) {
    Image image;
    ASSERT_EQ(image.Load(Fixture(c.file)), 1) << c.file;
    EXPECT_EQ(image.GetBitCount(), c.bits) << c.file;
    EXPECT_EQ(image.GetFileName(), Fixture(c.file));
    EXPECT_EQ(MaxDifference(PicturePixels(image), MagickPixels(Fixture(c.file))), 0) << c.file;
  }
  Image png;
  ASSERT_EQ(png.Load(Fixture("png32_alpha.png")), 1);
  EXPECT_EQ(png.GetA(0), 128);
  EXPECT_EQ(png.GetInfoString(),
            L"　　7 Ｘ 5　　32　　Pitch　-28 Bytes　　DIB Section　Yes　　Indexed　No");
}

TEST(ImageLoad, OwnReadersByExtensionAndByContent) {
  ScratchFolder scratch;
  NoticeHost host;
  platform::ScopedHost scoped(host);
  Image tga;
  ASSERT_EQ(tga.Load(Fixture("tga24.tga")), 1);
  EXPECT_EQ(tga.GetWidth(), 7u);
  // A JPEG under another name is still read, by the platform or, on the
  // own path, by the JPEG reader once BMP, TGA and TIFF have refused it.
  const std::wstring dat = scratch.file("photo.dat", FixtureBytes("jpeg420.jpg"));
  Image viaPlatform;
  EXPECT_EQ(viaPlatform.Load(dat), 1);
  Image own;
  ASSERT_EQ(own.ReadWrite(0, dat), 1);
  EXPECT_EQ(own.IsSupported(), 1);
  EXPECT_NE(own.GetInfoString().find(L"JFIF"), std::wstring::npos);
  EXPECT_TRUE(host.beeps.empty());
}

TEST(ImageLoad, NothingToRead) {
  ScratchFolder scratch;
  NoticeHost host;
  platform::ScopedHost scoped(host);
  Image image;
  EXPECT_EQ(image.Load(scratch.file("empty.png", "")), 0);
  EXPECT_EQ(image.Load(scratch.folder("folder.png")), 0);
  EXPECT_EQ(image.Load(scratch.path("missing.png")), 0);
  EXPECT_EQ(image.Load(L""), 0);
  EXPECT_TRUE(host.beeps.empty());
  // A broken PNG: the platform's complaint, then no reader knows the file.
  const std::string png = FixtureBytes("png24.png");
  EXPECT_EQ(image.Load(scratch.file("cut.png", png.substr(0, 40))), 0);
  EXPECT_TRUE(host.showed(L"GDI+ Load image failed : "));
  // Bytes no reader knows are no text dump either.
  EXPECT_EQ(image.ReadWrite(0, scratch.file("noise.dat", std::string("\x01\x02\x03\x00", 4))), 0);
}

TEST(ImageSave, PlatformEncodersAndImageMagickAgree) {
  ScratchFolder scratch;
  Image image;
  ASSERT_EQ(image.Load(Fixture("png32_alpha.png")), 1);
  struct Case {
    const char* name;
    int tolerance;
  };
  // GIF keeps 5 bits a channel in its colour reduction; JPEG is lossy. The
  // platform path does not take the saved file's name, the own path does.
  for (const Case c : {Case{"out.png", 0}, Case{"out.tif", 0}, Case{"out.gif", 8},
                       Case{"out.bmp", 0}, Case{"out.tga", 0}}) {
    const bool own = std::string(c.name) == "out.bmp" || std::string(c.name) == "out.tga";
    const std::wstring file = scratch.path(c.name);
    ASSERT_EQ(image.Save(file), 1) << c.name;
    const bool alpha = std::string(c.name) != "out.gif";
    EXPECT_LE(MaxDifference(MagickPixels(file), PicturePixels(image), alpha), c.tolerance)
        << c.name;
    EXPECT_EQ(image.GetFileName(), own ? file : Fixture("png32_alpha.png")) << c.name;
    image.SetFileName(Fixture("png32_alpha.png"));
  }
  const std::wstring jpeg = scratch.path("out.jpg");
  ASSERT_EQ(image.Save(jpeg), 1);
  EXPECT_EQ(MagickPixels(jpeg).width, 7);
}

TEST(ImageSave, DepthDecidesThePngKind) {
  ScratchFolder scratch;
  Image image;
  ASSERT_EQ(image.ReadWrite(0, Fixture("bmp8.bmp")), 1);
  ASSERT_EQ(image.GetBitCount(), 8u);
  ASSERT_EQ(image.Save(scratch.path("eight.png")), 1);
  EXPECT_EQ(PlatformDepth(scratch.path("eight.png")), 24);
  image.SetBitCount(32);
  ASSERT_EQ(image.Save(scratch.path("alpha.png")), 1);
  EXPECT_EQ(PlatformDepth(scratch.path("alpha.png")), 32);
}

TEST(ImageSave, FailuresLeaveNoFileAndKeepTheOld) {
  ScratchFolder scratch;
  NoticeHost host;
  platform::ScopedHost scoped(host);
  Image image;
  ASSERT_EQ(image.Load(Fixture("png24.png")), 1);
  EXPECT_EQ(image.Save(scratch.path("out.pcx")), 0);
  EXPECT_FALSE(std::filesystem::exists(scratch.native("out.pcx")));
  EXPECT_EQ(image.Save(scratch.path("no/such/folder/out.bmp")), 0);
  // A read-only file is not replaced.
  const std::wstring kept = scratch.file("kept.png", "old");
  std::filesystem::permissions(scratch.native("kept.png"), std::filesystem::perms::owner_read);
  EXPECT_EQ(image.Save(kept), 0);
  EXPECT_EQ(file_bytes(kept), "old");
  EXPECT_TRUE(host.showed(L"GDI+ Save image failed : "));
  // An extension nobody writes gets the text dump.
  ASSERT_EQ(image.Save(scratch.path("out.xyz")), 1);
  EXPECT_EQ(file_bytes(scratch.path("out.xyz")).rfind(";Width\r\n7\r\n", 0), 0u);
}

TEST(ImageSave, RefusedHeadersLeaveNothingToWrite) {
  ScratchFolder scratch;
  // The size a refused header states stays with the picture; no writer
  // writes a picture beyond the bound, pixel by pixel or at all.
  for (const char* name :
       {"fuzz_wide_header.bmp", "fuzz_wide_header.tga", "fuzz_wide_header.pcx"}) {
    Image image;
    EXPECT_EQ(image.ReadWrite(0, Fixture(name)), 0) << name;
    EXPECT_GT(std::max(image.GetWidth(), image.GetHeight()), 20000u) << name;
    for (const char* out : {"out.txt", "out.bmp", "out.tga"}) {
      EXPECT_EQ(image.ReadWrite(1, scratch.path(out)), 0) << name << " " << out;
      EXPECT_FALSE(std::filesystem::exists(scratch.native(out))) << name << " " << out;
    }
  }
}

TEST(ImageInfo, ExtensionsAndHeaders) {
  struct Case {
    const wchar_t* name;
    int load;
    int save;
  };
  for (const Case c :
       {Case{L"a.JPEG", 1, 0}, Case{L"a.jpeg", 1, 0}, Case{L"a.gif", 1, 1}, Case{L"a.jif", 1, 1},
        Case{L"a.epx", 1, 0}, Case{L"a.Tga", 1, 1}, Case{L"a.pnm", 0, 0}, Case{L"a", 0, 0}}) {
    EXPECT_EQ(Image::IsSupportExt(c.name), c.load) << c.name;
    EXPECT_EQ(Image::IsSupportSave(c.name), c.save) << c.name;
  }
  Image image;
  EXPECT_EQ(image.ReadInfo(Fixture("png24.png")), 0);
  EXPECT_EQ(image.GetInfoString(), L"このファイルはサポートしていません");
  ScratchFolder scratch;
  const std::wstring tif = scratch.file("a.tif", FixtureBytes("tif_strips.tif"));
  EXPECT_EQ(image.IsSupport(tif), 1);
  EXPECT_EQ(image.GetWidth(), 40u);
  EXPECT_EQ(image.GetImageSize(), 0u);
  // The answer is kept for the same name: the file is not read again.
  std::filesystem::remove(scratch.native("a.tif"));
  EXPECT_EQ(image.IsSupport(tif), 1);
  EXPECT_EQ(image.IsSupport(L""), 1);
}

}  // namespace

TEST(ImageInfo, PictureFilesAreBinaryPictures) {
  ScratchFolder scratch;
  EXPECT_TRUE(Image_IsPictureFile(Fixture("png24.png")));
  EXPECT_TRUE(Image_IsPictureFile(Fixture("tga24.tga")));
  // Any text reads as a text dump, and is still no picture file.
  EXPECT_FALSE(Image_IsPictureFile(scratch.file("secret.png", "user data, no picture")));
  EXPECT_FALSE(Image_IsPictureFile(scratch.path("missing.png")));
  EXPECT_FALSE(Image_IsPictureFile(scratch.path("")));
}
