// Two small codecs. The text dump: the picture's size and one decimal number
// per pixel, as plain text, written for every file whose extension no codec
// claims and read when no other reader recognises a file. PRW: fixed 80 x 80
// preview pictures with run-length coding, read only.
#pragma once

#include "image/image_root.h"

#include <cstdint>
#include <string>
#include <vector>

class ImageTXT : public virtual ImageRoot {
 public:
  ImageTXT() = default;
  ImageTXT(const ImageTXT& other) : ImageRoot(other) {}
  ImageTXT& operator=(const ImageTXT& other);

  // Reads the size from the first ten lines.
  virtual int ReadInfoTxt(ImageArchive& ar);
  // Loading or storing the text dump.
  virtual void SerializeTxt(ImageArchive& ar);
  // Appends the dump's lines, each ended by CR LF: ";Width", the width,
  // ";Height", the height, ";Data", then each pixel value as "%10d".
  virtual int ExportTxt(std::vector<std::wstring>& txt) const;
  // Fills the picture from dump lines; 0 for an empty list or a size that
  // is out of bounds.
  virtual int ImportTxt(const std::vector<std::wstring>& txt);

  int Clear() override;
  int ReadInfo(const std::wstring& file) override;
  void Serialize(ImageArchive& ar) override;

 private:
  // Sizes the picture from what the lines gave: a dump of values alone is
  // one row of them; a size out of bounds empties the picture (0).
  int FinishImport(std::uint32_t width, std::uint32_t height, std::uint64_t textBytes);
};

class ImagePRW : public virtual ImageRoot {
 public:
  ImagePRW() = default;
  ImagePRW(const ImagePRW& other) : ImageRoot(other) {}
  ImagePRW& operator=(const ImagePRW& other);

  // 1 unless the header is the suspicious pair D3 D3 (or missing).
  virtual int ReadInfoPrw(ImageArchive& ar);
  // Loading: the 80 x 80 picture. Storing: refused with a notice.
  virtual void SerializePrw(ImageArchive& ar);

  int Clear() override;
  int ReadInfo(const std::wstring& file) override;
  void Serialize(ImageArchive& ar) override;
};
