// What the image tests share: the fixtures, the pixels ImageMagick decodes
// from a file (the peer every reader is held against), the pixels of a
// picture in the same top-down RGBA form, and a host that records notices.
#pragma once

#include "image/image_root.h"
#include "platform/host.h"
#include "platform/process.h"
#include "platform/text_codec.h"
#include "tests/foundation/scratch_folder.h"
#include "tests/foundation/title_host.h"
#include "tests/support/test_data.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

inline std::wstring Fixture(const std::string& name) {
  return platform::from_utf8(std::string(quenta_test::test_data_folder) + "/" + name);
}

inline std::string FixtureBytes(const std::string& name) { return file_bytes(Fixture(name)); }

// Pixels top-down, four bytes each: red, green, blue, alpha.
struct Rgba {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> bytes;

  const std::uint8_t* at(int x, int y) const { return &bytes[(std::size_t(y) * width + x) * 4]; }
};

// ImageMagick, the peer that reads every format here; the real program, not
// whatever else PATH may call "convert".
inline std::wstring MagickProgram() { return L"/usr/bin/convert-im6.q16"; }

// The first frame of `file` as ImageMagick decodes it, with `options`
// before the file name (JPEG decoding options, say).
inline Rgba MagickPixels(const std::wstring& file, const std::vector<std::wstring>& options = {}) {
  ScratchFolder scratch;
  const std::wstring out = scratch.path("out.pam");
  platform::StartRequest request;
  request.program = MagickProgram();
  request.arguments = options;
  request.arguments.push_back(file + L"[0]");
  // Rows as the file's orientation puts them (ImageMagick keeps a bottom-up
  // TGA as stored and only notes the orientation), in RGB with alpha.
  for (const wchar_t* a : {L"-auto-orient", L"-depth", L"8", L"-type", L"TrueColorAlpha"}) {
    request.arguments.push_back(a);
  }
  request.arguments.push_back(L"pam:" + out);
  const auto status = platform::run_and_wait(request);
  EXPECT_TRUE(status && *status == 0) << "ImageMagick could not read " << platform::to_utf8(file);
  // A PAM header: "P7", then WIDTH, HEIGHT, DEPTH, MAXVAL, TUPLTYPE lines up to ENDHDR.
  const std::string bytes = file_bytes(out);
  std::istringstream header(bytes);
  Rgba rgba;
  std::string line;
  while (std::getline(header, line) && line != "ENDHDR") {
    std::istringstream words(line);
    std::string key;
    words >> key;
    if (key == "WIDTH") words >> rgba.width;
    if (key == "HEIGHT") words >> rgba.height;
  }
  const auto start = static_cast<std::size_t>(header.tellg());
  rgba.bytes.assign(bytes.begin() + static_cast<std::ptrdiff_t>(start), bytes.end());
  EXPECT_EQ(rgba.bytes.size(), std::size_t(rgba.width) * rgba.height * 4);
  return rgba;
}

// The picture's pixels top-down in the same form.
inline Rgba PicturePixels(const ImageRoot& image) {
  Rgba rgba;
  rgba.width = static_cast<int>(image.GetWidth());
  rgba.height = static_cast<int>(image.GetHeight());
  for (int y = rgba.height - 1; y >= 0; --y) {
    for (int x = 0; x < rgba.width; ++x) {
      const std::uint32_t v = image.GetARGB(x, y);
      for (int shift : {16, 8, 0, 24}) rgba.bytes.push_back(static_cast<std::uint8_t>(v >> shift));
    }
  }
  return rgba;
}

// The largest difference of one channel between two pictures of one size
// (alpha only when asked); 256 when the sizes differ.
inline int MaxDifference(const Rgba& a, const Rgba& b, bool alpha = true) {
  if (a.width != b.width || a.height != b.height || a.bytes.size() != b.bytes.size()) return 256;
  int worst = 0;
  for (std::size_t i = 0; i < a.bytes.size(); ++i) {
    if (!alpha && i % 4 == 3) continue;
    worst = std::max(worst, std::abs(int(a.bytes[i]) - int(b.bytes[i])));
  }
  return worst;
}

// A host with a main window whose notices (drawn into its title) and beeps
// are recorded, and whose pauses are only counted.
class NoticeHost : public TitleHost {
 public:
  void beep(std::uint32_t type) override { beeps.push_back(type); }
  void sleep(std::uint32_t milliseconds) override { slept += milliseconds; }

  std::vector<std::uint32_t> beeps;
  std::uint32_t slept = 0;
};
