/*
 * Tests conversion through an outside ImageMagick program without needing one installed. A shell
 * script named convert takes its place on PATH; the tests call the conversion functions, then
 * compare the logged arguments, the returned names and the files left behind. The script's version
 * text decides whether it is accepted, its exit status whether a conversion succeeded. PATH and
 * the working directory belong to the whole process, so these tests must not run beside others in
 * threads of it.
 */
#include "image/image_converter.h"
#include "foundation/suite_folders.h"
#include "image/q_dib.h"
#include "tests/image/image_test_support.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

// PATH holds only a folder of stand-ins named "convert" while it lives.
class FakeConverter {
 public:
  // `version` is what "-version" prints; any other call writes its
  // arguments, one a line, to calls.txt, makes its last argument a file and
  // ends with `status`.
  FakeConverter(const std::string& version, int status) {
    bin_ = scratch_.folder("bin");
    log_ = scratch_.path("calls.txt");
    // PATH will hold nothing but this script's folder, so the script may use only what the shell
    // has built in, such as printf and echo. The empty loop leaves the last argument in $last. The
    // version text and the log path stand in single quotes, so neither may contain one.
    const std::string script =
        "#!/bin/sh\n"
        "if [ \"$1\" = -version ]; then echo '" +
        version +
        "'; exit 0; fi\n"
        "printf '%s\\n' \"$@\" >> '" +
        platform::to_utf8(log_) +
        "'\n"
        "for last; do :; done\n"
        "echo made > \"$last\"\n"
        "exit " +
        std::to_string(status) + "\n";
    scratch_.file("bin/convert", script);
    std::filesystem::permissions(scratch_.native("bin/convert"), std::filesystem::perms::owner_all);
    const char* old = std::getenv("PATH");
    oldPath_ = old != nullptr ? old : "";
    ::setenv("PATH", platform::to_utf8(bin_).c_str(), 1);
  }
  ~FakeConverter() { ::setenv("PATH", oldPath_.c_str(), 1); }

  std::vector<std::string> Calls() const {
    std::vector<std::string> lines;
    std::istringstream in(file_bytes(log_));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  const ScratchFolder& Scratch() const { return scratch_; }

 private:
  ScratchFolder scratch_;
  std::wstring bin_;
  std::wstring log_;
  std::string oldPath_;
};

TEST(ImageConverter, AProgramThatIsNoImageMagickIsNeverUsed) {
  FakeConverter fake("Version: 1.0 of something else", 0);
  EXPECT_TRUE(im_convert_program().empty());
  const std::wstring source = fake.Scratch().file("photo.psd", "x");
  EXPECT_TRUE(im_convert_bmp(source, 0).empty());
  EXPECT_FALSE(im_convert_to(source, fake.Scratch().path("out.png")));
  EXPECT_FALSE(ConvertDIB(source.c_str(), fake.Scratch().path("out.bmp").c_str(), 256));
  // The script does not log the version question, so an empty log means that no conversion was
  // started.
  EXPECT_TRUE(fake.Calls().empty());
}

TEST(ImageConverter, ArgumentsAreAbsolutePathsEachOfItsOwn) {
  FakeConverter fake("Version: ImageMagick 6.9.11-60 Q16 x86_64 (stand-in)", 0);
  ASSERT_FALSE(im_convert_program().empty());
  const std::string odd = "-odd name; $(touch x) 'q' & msl:y.psd";
  const std::wstring source = fake.Scratch().file(odd, "x");
  const std::wstring cwd = GetCWD();
  // The odd name is passed relative to this folder. Handed on as it is, its leading dash would
  // read as an option, so the logged calls must show the full path.
  ASSERT_EQ(::chdir(platform::to_utf8(fake.Scratch().path()).c_str()), 0);
  const std::wstring first = im_convert_bmp(platform::from_utf8(odd), 256);
  const std::wstring second = im_convert_bmp(platform::from_utf8(odd), 0);
  ASSERT_EQ(::chdir(platform::to_utf8(cwd).c_str()), 0);

  const std::wstring folder = Get_Quenta_tmp_date();
  EXPECT_EQ(first, folder + platform::from_utf8(odd) + L".bmp");
  // The script has already made the first file, so the second result for the same source gets .000
  // before its ending.
  EXPECT_EQ(second, folder + platform::from_utf8(odd) + L".000.bmp");
  // ImageMagick takes [0] as the first picture of a file. A size of 256 adds -resize 256x, a width
  // whose height follows in proportion; 0 adds no resize.
  const std::string full = platform::to_utf8(source) + "[0]";
  const std::vector<std::string> expected = {full,   "-resize",
                                             "256x", "-depth",
                                             "32",   "-alpha",
                                             "set",  platform::to_utf8(first),
                                             full,   "-depth",
                                             "32",   "-alpha",
                                             "set",  platform::to_utf8(second)};
  EXPECT_EQ(fake.Calls(), expected);

  EXPECT_TRUE(im_convert_to(first, fake.Scratch().path("out.png")));
  EXPECT_EQ(fake.Calls().back(), platform::to_utf8(fake.Scratch().path("out.png")));
  std::filesystem::remove(platform::to_utf8(first));
  std::filesystem::remove(platform::to_utf8(second));
}

TEST(ImageConverter, AFailedConversionLeavesNothingAndSaysSo) {
  FakeConverter fake("Version: ImageMagick 6.9.11-60 Q16 x86_64 (stand-in)", 3);
  const std::wstring source = fake.Scratch().file("broken.psd", "x");
  EXPECT_TRUE(im_convert_bmp(source, 0).empty());
  // The script writes its output before it ends with 3, so the file is absent only if
  // im_convert_bmp removed it.
  EXPECT_FALSE(
      std::filesystem::exists(platform::to_utf8(Get_Quenta_tmp_date()) + "broken.psd.bmp"));
  EXPECT_FALSE(im_convert_to(source, fake.Scratch().path("out.png")));
  EXPECT_FALSE(ConvertDIB(source.c_str(), fake.Scratch().path("out.bmp").c_str(), 0));
}

}  // namespace
