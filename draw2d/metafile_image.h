// Pictures that may be metafiles: an Image that also loads WMF and EMF files
// (drawn by our player at the picture's own size), draws a metafile straight
// from its file, turns it into a bitmap whose unpainted area is transparent,
// and saves any picture as a metafile; and the EMF of a 32-bit bitmap.
// These sit with the metafiles, which they record and play through.
#pragma once

#include "foundation/deferred_delete.h"
#include "image/image.h"
#include "image/q_dib.h"
#include "platform/shared_file.h"

#include <string>

class ImageDMF : public Image {
 public:
  ImageDMF() = default;
  // Copies the picture and the source name; the codecs and the list of
  // temporary files start empty.
  ImageDMF(const ImageDMF& other);
  virtual ImageDMF& operator=(const ImageDMF& other);
  ~ImageDMF() override;

  virtual int SaveOriginalName();
  virtual std::wstring GetOriginalName() const { return sourceName; }
  // Whether the name (the stored one when empty) ends in WMF or EMF, or in
  // EMF only, in any case.
  virtual int FileIsMetaFile(const std::wstring& file) const;
  virtual int FileIsEMetaFile(const std::wstring& file) const;
  // A metafile is played whatever the flags; a bitmap goes through a memory
  // bitmap (useAB 0), is blended (useMF 0) or goes through a metafile.
  virtual int Draw(platform::DC* pDC, const platform::Rect& rect, int useAB, int useMF);
  // The picture drawn into a white memory bitmap of rect's size, which is
  // copied into rect; 0 without pixels.
  virtual int DrawByMem(platform::DC* pDC, const platform::Rect& rect);
  // The picture recorded into a metafile of the metafile cache and played
  // into rect; the metafile is deleted with the image. 0 without pixels.
  virtual int DrawByMF(platform::DC* pDC, const platform::Rect& rect);

  // A metafile becomes a white bitmap of the picture's size (its bounds, or
  // the placeable box) with the metafile played on it; other files load as
  // Image does. 1 when loaded, also for a metafile our player cannot draw.
  int Load(const std::wstring& file) override;
  // A picture loaded from a metafile saved as a bitmap goes through
  // ImageDMF__MFPelkan; a metafile target records the picture.
  int Save(const std::wstring& file) override;
  int Clear() override;
  // A metafile is played from its file, clipped to rect; a bitmap is drawn
  // as ImageRoot draws it, read first when it has no pixels yet.
  int Draw(platform::DC* pDC, const platform::Rect& rect) override;

  static int IsSupportExt(const wchar_t* file);

 private:
  std::wstring sourceName;
  DelFileE tempFiles;
};

// The source metafile of pthis as a bitmap of pthis's size (500 x 500
// without pixels): opaque where the metafile paints, alpha 0 elsewhere.
// With the program's "Debug" / "MFPelkan" switch on, each side is at most
// "MFPelkan_Size" and the two renderings and the result are written beside
// `file` (its name followed by "1.dib", "2.dib" and "i.bmp").
Image ImageDMF__MFPelkan(ImageDMF* pthis, const wchar_t* file);

// Writes an EMF of the bitmap drawn into (0, 0, width, height): blended
// when it carries alpha, copied otherwise, nothing for an empty one. False
// when the file's folder cannot be made or the file cannot be written.
bool ToEMF(const q_DIB& dib, const wchar_t* outName,
           platform::Durability durability = platform::Durability::synced);
