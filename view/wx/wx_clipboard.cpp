#include "view/wx/wx_clipboard.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/image.h>
#include <wx/imagpng.h>

#include <memory>

namespace {

std::unique_ptr<wxCustomDataObject> BytesObject(const char* format,
                                                const std::vector<std::uint8_t>& bytes) {
  auto object = std::make_unique<wxCustomDataObject>(wxDataFormat(format));
  object->SetData(bytes.size(), bytes.data());
  return object;
}

// Pictures travel as PNG, which wx writes with its image handler.
void UsePngHandler() {
  if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr)
    wxImage::AddHandler(new wxPNGHandler);  // the handler list owns it
}

}  // namespace

wxBitmap ToWxBitmap(const q_DIB& dib) {
  const int w = dib.GetWidth();
  const int h = dib.GetHeight();
  if (w < 1 || h < 1) return {};
  wxImage image(w, h, false);
  const bool alpha = dib.CheckAlpha();
  if (alpha) image.InitAlpha();
  unsigned char* rgb = image.GetData();
  unsigned char* a = alpha ? image.GetAlpha() : nullptr;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const std::uint32_t p = dib.GetPixel(x, h - 1 - y);
      const std::size_t i = std::size_t(y) * w + x;
      rgb[3 * i] = (p >> 16) & 0xFF;
      rgb[3 * i + 1] = (p >> 8) & 0xFF;
      rgb[3 * i + 2] = p & 0xFF;
      if (a != nullptr) a[i] = p >> 24;
    }
  }
  return wxBitmap(image);
}

q_DIB FromWxImage(const wxImage& image) {
  q_DIB dib;
  if (!image.IsOk()) return dib;
  const int w = image.GetWidth();
  const int h = image.GetHeight();
  dib.Create(w, h);
  const unsigned char* rgb = image.GetData();
  const unsigned char* a = image.HasAlpha() ? image.GetAlpha() : nullptr;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const std::size_t i = std::size_t(y) * w + x;
      const std::uint32_t alpha = a != nullptr ? a[i] : 0xFF;
      dib.SetPixel(x, h - 1 - y,
                   alpha << 24 | std::uint32_t(rgb[3 * i]) << 16 |
                       std::uint32_t(rgb[3 * i + 1]) << 8 | rgb[3 * i + 2]);
    }
  }
  return dib;
}

bool WxClipboard::Put(view::ClipObjects objects) {
  UsePngHandler();
  wxClipboardLocker open;
  if (!open) return false;
  auto composite = std::make_unique<wxDataObjectComposite>();
  if (!objects.bitmap.IsEmpty())
    composite->Add(new wxBitmapDataObject(ToWxBitmap(objects.bitmap)), true);
  if (!objects.enhMetaFile.empty())
    composite->Add(BytesObject(kClipEmfFormat, objects.enhMetaFile).release());
  if (!objects.metaFilePict.empty())
    composite->Add(BytesObject(kClipWmfFormat, objects.metaFilePict).release());
  if (!objects.text.empty()) composite->Add(new wxTextDataObject(objects.text));
  wxTheClipboard->Clear();
  return wxTheClipboard->SetData(composite.release());  // the clipboard owns it
}

q_DIB WxClipboard::GetPicture() {
  UsePngHandler();
  wxClipboardLocker open;
  if (!open || !wxTheClipboard->IsSupported(wxDF_BITMAP)) return {};
  wxBitmapDataObject data;
  if (!wxTheClipboard->GetData(data)) return {};

  return FromWxImage(data.GetBitmap().ConvertToImage());
}
