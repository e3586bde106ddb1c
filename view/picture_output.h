// A picture leaving the views: drawn into another drawing context (a print
// page, a bitmap, a metafile), put on the clipboard, or written to an image
// file. MemoryDC is an offscreen bitmap with a drawing context; the
// DIB_Draw_CF pair draws a q_DIB into a context the way the settings ask for
// that kind of target.
#pragma once

#include "image/q_dib.h"
#include "platform/dc.h"
#include "platform/raster_dc.h"
#include "platform/rect.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace view {

// What a print job tells the view of the page it prints.
struct PrintInfo {
  int curPage = 1;
  int minPage = 1;
  int maxPage = 0xFFFF;
  // The page's drawing area in device units.
  platform::Rect rectDraw;
  bool printing = true;
};

// The forms of one picture that go on the clipboard together; an empty
// member is left out.
struct ClipObjects {
  q_DIB bitmap;                            // a picture
  std::vector<std::uint8_t> enhMetaFile;   // our EMF
  std::vector<std::uint8_t> metaFilePict;  // our WMF
  std::wstring text;
  std::wstring dspText;

  bool Empty() const {
    return bitmap.IsEmpty() && enhMetaFile.empty() && metaFilePict.empty() && text.empty() &&
           dspText.empty();
  }
};

class Clipboard {
 public:
  virtual ~Clipboard() = default;
  // Empties the clipboard and puts every form that is not empty. False when
  // the clipboard could not be opened: nothing changed, and the objects,
  // owned by value, go with the call.
  virtual bool Put(ClipObjects objects) = 0;
};

// An offscreen bitmap of its own size and a drawing context on it.
class MemoryDC {
 public:
  // Unattached: no context, no bitmap, all sizes zero.
  MemoryDC() = default;
  virtual ~MemoryDC() = default;
  MemoryDC(const MemoryDC&) = delete;
  MemoryDC& operator=(const MemoryDC&) = delete;

  // A context on a new bitmap of size (each side at least 1) and bitCount
  // bits a pixel: 32-bit pictures start opaque black, others all zero. 1.
  virtual int Init(const platform::Size& size, unsigned short bitCount);
  // Releases the bitmap; 0 when there was none, else 1.
  virtual int Term();
  // Null before Init and after Term.
  virtual platform::DC* GetMemoryDC() { return dc_.get(); }
  // The bitmap fitted into rect (its own size at the origin for an empty
  // one) by the raster operation; 0 without a bitmap, else 1.
  virtual int Draw(platform::DC* pDC, const platform::Rect& rect, std::uint32_t rop);
  // The bitmap as the clipboard's picture; 1.
  virtual int CopyClipboard(Clipboard& clipboard);
  // Writes the bitmap to an image file: BMP and TGA by their own writers,
  // another extension by the image library, else as name + ".tga". 1.
  virtual int ConvertDIB(const wchar_t* fileName);

  // The bitmap as drawn so far (rows bottom-up); empty without one.
  q_DIB GetDIB() const;
  unsigned short GetBitCount() const { return bitCount_; }

 private:
  std::unique_ptr<platform::RasterDC> dc_;
  unsigned short bitCount_ = 0;
};

// Fills rect with the "Debug" / "DIB_CF_BackColor_<kind>" colour of the
// suite-wide settings (default white) when "DIB_CF_ClearBack_<kind>"
// (default clearDefault) is not 0; the picture is left aside. True.
bool DIB_Draw_CF_ClearBack(platform::DC* pDC, const platform::Rect& rect, const q_DIB& dib,
                           const std::wstring& kind, int clearDefault);
// Draws the picture fitted into rect by "Debug" / "DIB_Draw_CF_<kind>"
// (default modeDefault): 0 copied, 1 blended, else blended when it has
// alpha and copied when not. The result of the drawing.
bool DIB_Draw_CF(platform::DC* pDC, const platform::Rect& rect, const q_DIB& dib,
                 const std::wstring& kind, int modeDefault);

// Writes the picture to an image file: BMP and TGA by their own writers;
// another extension by the image library when useLibrary, and otherwise (or
// when the library fails) as the name with ".tga" appended. The name written
// goes to *nameUsed. 1 when written.
int WritePicture(const q_DIB& dib, const std::wstring& fileName, bool useLibrary,
                 std::wstring* nameUsed);

}  // namespace view
