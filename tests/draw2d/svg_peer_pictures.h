// Pictures of an SVG file drawn by outside programs (rsvg-convert and
// Inkscape), for tests that compare them with what our own code reads or
// draws.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/text_codec.h"
#include "tests/support/peer_programs.h"

enum class SvgPeer { kRsvg, kInkscape };

// The picture of `svg` by `peer` at width x height on white, 0x00RRGGBB
// values with the top row first; empty when the peer or convert fails.
inline std::vector<std::uint32_t> SvgPeerPicture(SvgPeer peer, const std::filesystem::path& svg,
                                                 int width, int height) {
  namespace fs = std::filesystem;
  auto wide = [](const fs::path& p) { return platform::from_utf8(p.string()); };
  const fs::path png = fs::temp_directory_path() / "svg-peer-picture.png";
  const fs::path ppm = fs::temp_directory_path() / "svg-peer-picture.ppm";
  const std::wstring w = std::to_wstring(width);
  const std::wstring h = std::to_wstring(height);
  const PeerRun drawn =
      peer == SvgPeer::kRsvg
          ? RunPeer(L"rsvg-convert",
                    {L"-w", w, L"-h", h, L"-b", L"white", L"-o", wide(png), wide(svg)})
          : RunPeer(L"inkscape",
                    {wide(svg), L"--export-type=png", L"--export-filename=" + wide(png), L"-w", w,
                     L"-h", h, L"--export-background=white", L"--export-background-opacity=1"});
  std::vector<std::uint32_t> out;
  if (drawn.status != 0 ||
      RunPeer(L"convert", {wide(png), L"-alpha", L"off", L"-depth", L"8", wide(ppm)}).status != 0)
    return out;
  std::ifstream in(ppm, std::ios::binary);
  std::string magic;
  int pw = 0, ph = 0, maxv = 0;
  in >> magic >> pw >> ph >> maxv;
  in.get();
  const std::string rgb((std::istreambuf_iterator<char>(in)), {});
  if (pw == width && ph == height && rgb.size() == std::size_t(pw) * ph * 3)
    for (std::size_t i = 0; i < rgb.size(); i += 3)
      out.push_back(std::uint32_t(std::uint8_t(rgb[i])) << 16 |
                    std::uint32_t(std::uint8_t(rgb[i + 1])) << 8 | std::uint8_t(rgb[i + 2]));
  fs::remove(png);
  fs::remove(ppm);
  return out;
}
