// rsvg-convert's picture of an SVG file, for tests that compare it with
// what our own code reads or draws.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/text_codec.h"
#include "tests/support/peer_programs.h"

// The picture of `svg` at width x height on white, 0x00RRGGBB values with
// the top row first; empty when rsvg-convert or convert fails.
inline std::vector<std::uint32_t> RsvgPicture(const std::filesystem::path& svg, int width,
                                              int height) {
  namespace fs = std::filesystem;
  auto wide = [](const fs::path& p) { return platform::from_utf8(p.string()); };
  const fs::path png = fs::temp_directory_path() / "rsvg-picture.png";
  const fs::path ppm = fs::temp_directory_path() / "rsvg-picture.ppm";
  std::vector<std::uint32_t> out;
  if (RunPeer(L"rsvg-convert", {L"-w", std::to_wstring(width), L"-h", std::to_wstring(height),
                                L"-b", L"white", L"-o", wide(png), wide(svg)})
              .status != 0 ||
      RunPeer(L"convert", {wide(png), L"-depth", L"8", wide(ppm)}).status != 0)
    return out;
  std::ifstream in(ppm, std::ios::binary);
  std::string magic;
  int w = 0, h = 0, maxv = 0;
  in >> magic >> w >> h >> maxv;
  in.get();
  const std::string rgb((std::istreambuf_iterator<char>(in)), {});
  if (w == width && h == height && rgb.size() == std::size_t(w) * h * 3)
    for (std::size_t i = 0; i < rgb.size(); i += 3)
      out.push_back(std::uint32_t(std::uint8_t(rgb[i])) << 16 |
                    std::uint32_t(std::uint8_t(rgb[i + 1])) << 8 | std::uint8_t(rgb[i + 2]));
  fs::remove(png);
  fs::remove(ppm);
  return out;
}
