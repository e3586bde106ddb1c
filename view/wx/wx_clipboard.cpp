/*
 * Puts the forms of one picture on the clipboard as a single composite object, and reads a bitmap
 * back. Both directions register the PNG handler before they open the clipboard, and the locker
 * closes it again on every return.
 */
#include "view/wx/wx_clipboard.h"

#include "view/wx/wx_bitmap.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/image.h>
#include <wx/imagpng.h>

#include <memory>

namespace {

std::unique_ptr<wxCustomDataObject> BytesObject(const char* format,
                                                const std::vector<std::uint8_t>& bytes) {
  auto object = std::make_unique<wxCustomDataObject>(wxDataFormat(format));
  // SetData copies the bytes, so the vector need not outlive the object.
  object->SetData(bytes.size(), bytes.data());
  return object;
}

// Pictures travel as PNG, which wx writes with its image handler.
void UsePngHandler() {
  if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr)
    wxImage::AddHandler(new wxPNGHandler);  // the handler list owns it
}

}  // namespace

bool WxClipboard::Put(view::ClipObjects objects) {
  UsePngHandler();
  wxClipboardLocker open;
  // Returning before Clear leaves the old contents in place when the clipboard cannot be opened.
  if (!open) return false;
  auto composite = std::make_unique<wxDataObjectComposite>();
  // The composite takes ownership of each part, hence the raw new and release(); true marks the
  // bitmap as the preferred format.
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
