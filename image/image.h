// A picture with every codec: loading and saving by file name. Loading asks
// the platform codecs first (PNG, JPEG, TIFF, GIF) and falls back to the own
// readers, chosen by the extension or, for any other extension, by trying
// them on the content; saving likewise uses the platform encoders for the
// extensions they serve and the own writers (BMP, TGA, the text dump) for
// the rest. All codecs share the one picture of ImageRoot.
#pragma once

#include "image/codecs/bmp.h"
#include "image/codecs/jpeg.h"
#include "image/codecs/pcx.h"
#include "image/codecs/pnm.h"
#include "image/codecs/tga.h"
#include "image/codecs/tiff.h"
#include "image/codecs/txt_prw.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {
struct CodecPicture;
}

class Image : public ImageBMP,
              public ImageJPG,
              public ImageTGA,
              public ImagePCX,
              public ImagePNM,
              public ImageTIF,
              public ImagePRW,
              public ImageTXT {
 public:
  Image() = default;
  // Copies the picture only; the codecs of the copy start empty.
  Image(const Image& other)
      : ImageRoot(other),
        ImageBMP(),
        ImageJPG(),
        ImageTGA(),
        ImagePCX(),
        ImagePNM(),
        ImageTIF(),
        ImagePRW(),
        ImageTXT() {}
  Image& operator=(const Image& other);

  // Copies a picture the platform decoded (rows top-down); returns 1.
  virtual int Load(const platform::CodecPicture& imgBuf);
  // Loads the file: 1 when a picture was read, 0 for a missing, empty or
  // unreadable file or a folder. An empty name stands for the stored one.
  virtual int Load(const std::wstring& file);
  // Fills imgBuf with the picture, rows top-down, at the depth saving uses
  // (the bit count, at least 24); returns 1.
  virtual int Save(platform::CodecPicture& imgBuf);
  // Writes the picture; 1 only when the file was written. A failed save
  // leaves the file as it was (or absent).
  virtual int Save(const std::wstring& file);
  // The bytes Save would write to the file, the file untouched; empty when
  // the picture cannot be encoded so.
  std::vector<std::uint8_t> Encode(const std::wstring& file);
  // Loads the file only when it decodes as a picture of one of the binary
  // picture formats (Image_IsPictureFile): 1, else 0. The file is read once,
  // so the bytes checked are the bytes decoded.
  int LoadPicture(const std::wstring& file);

  // Clears the picture (the codecs' tables stay).
  int Clear() override;
  // Reads the header through the codec of the extension; the supported flag.
  int ReadInfo(const std::wstring& file) override;
  // Loads or stores through the codec of the archive's extension; another
  // extension is recognised by content when loading and written as the
  // text dump when storing.
  void Serialize(ImageArchive& ar) override;

  // The 19 extensions that load, the 7 that save (any letter case).
  static int IsSupportExt(const wchar_t* file);
  static int IsSupportSave(const wchar_t* file);

 private:
  int LoadFile(const std::wstring& file);
  int LoadArchive(ImageArchive& archive);
  // The platform encoder's bytes for the file's extension; nothing when it
  // does not serve the extension or the depth, or failed.
  std::optional<std::vector<std::uint8_t>> PlatformEncode(const std::wstring& file);
  int SaveFile(const std::wstring& file);
};

// Whether the file decodes as a picture of one of the binary picture
// formats. The text dump, which makes a picture of any text, does not count:
// a user's text file named like a picture is no picture.
bool Image_IsPictureFile(const std::wstring& file);
