// What every image reader's fuzz target does with its bytes: reads them as
// a file of the given name would be read (the whole picture, then the
// header alone), then writes a picture of moderate size through the own
// writers into memory.
#pragma once

#include "image/image.h"
#include "image/image_archive.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

template <typename HeaderReader>
int FuzzImageReader(const wchar_t* name, const std::uint8_t* data, std::size_t size,
                    HeaderReader header) {
  const std::vector<std::uint8_t> bytes(data, data + size);
  Image image;
  ImageArchive file(name, bytes);
  image.Serialize(file);
  Image info;
  ImageArchive head(name, bytes);
  header(info, head);
  // Writing is linear in the pixels; the readers' bounds are tested above.
  if (image.GetCount() <= (1u << 20) && image.GetImageSize() <= (1u << 20)) {
    for (const wchar_t* out : {L"out.bmp", L"out.tga", L"out.txt"}) {
      ImageArchive written{std::wstring(out)};
      image.Serialize(written);
    }
  }
  return 0;
}
