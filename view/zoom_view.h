// The root of the view chain: a 2D drawing shown through a model-to-window
// mapping, fitted to the window until the user zooms, zoomed by its Zoom
// controller, printed fitted to the first page and copied to the clipboard.
// VEyeChgView, VOpGLView and VOpGL2DView derive from it, and the programs'
// views from those. The four parts of its state are used through accessors,
// so that a setter can put in an object owned elsewhere (never freed here;
// it must outlive its use).
#pragma once

#include "geometry/scale.h"
#include "model/parts_array.h"
#include "view/picture_output.h"
#include "view/view_painter.h"
#include "view/view_window.h"
#include "view/zoom.h"

namespace view {

inline constexpr int ID_EDIT_COPY = 57634;
// The pop-up menu of the zoom commands ("表示(&V)").
inline constexpr int IDR_ZOOM_POPUP = 4101;

// Whether the context draws a printed page.
bool IsPrintingDC(const platform::DC& dc);

class VZoomView : public ViewHandler {
 public:
  // Binds the zoom controller to the window and the view's mapping.
  explicit VZoomView(ViewWindow* wnd);
  VZoomView(const VZoomView&) = delete;
  VZoomView& operator=(const VZoomView&) = delete;
  ~VZoomView() override = default;

  // The window's messages, by the view's message map.
  int OnMessage(const ViewMsg& msg) override;
  int OnUpdateUI(CommandUi& ui) override;
  void OnDraw(platform::DC& dc) override { OnDraw(&dc); }

  virtual void OnInitialUpdate();
  virtual void OnDraw(platform::DC* pDC);
  // Printing: the page count is the print job's to ask; 1.
  virtual int OnPreparePrinting(PrintInfo* pInfo);
  virtual void OnBeginPrinting(platform::DC* pDC, PrintInfo* pInfo);
  // The drawing fitted into the first page; later pages stay blank.
  virtual void OnPrint(platform::DC* pDC, PrintInfo* pInfo);
  virtual void OnEndPrinting(platform::DC* pDC, PrintInfo* pInfo);

  // The drawing (and, on screen, the one over it) with the given mapping.
  virtual int DrawParts(platform::DC* pDC, Scale* scale);
  virtual E6 GetPartsExtent();
  virtual Zoom* GetZoom() { return pZoom_; }
  virtual Scale* GetScale() { return pScale_; }
  virtual PartsA* GetParts() { return pParts_; }
  virtual PartsA* GetPartsOver() { return pPartsOver_; }
  virtual int SetZoom(Zoom* zoom);
  virtual int SetScale(Scale* scale);
  virtual int SetParts(PartsA* parts);
  virtual int SetPartsOver(PartsA* parts);

  // The clipboard's forms: no text in this chain.
  virtual std::wstring GetClipText() { return {}; }
  virtual std::wstring GetClipDspText() { return {}; }
  virtual q_DIB GetClipBitmap() { return CreateBitmap(); }
  virtual std::vector<std::uint8_t> GetClipMetaFilePict() { return CreateMetaFilePict(); }
  virtual std::vector<std::uint8_t> GetClipEnhMetaFile() { return CreateEnhMetaFile(); }
  // The view drawn on white into a bitmap of the client size (1000 x 1000
  // for an empty client area).
  virtual q_DIB CreateBitmap();
  // The view recorded as a WMF whose placeable header gives the picture's
  // extent (the client size, as above).
  virtual std::vector<std::uint8_t> CreateMetaFilePict();
  // The view recorded as an EMF.
  virtual std::vector<std::uint8_t> CreateEnhMetaFile();
  // The view's picture drawn into the rectangle of a context; the view's
  // own mapping stays as it is.
  virtual int DrawImage(platform::DC* pDC, const platform::Rect& rect);
  // Every form on the clipboard at once; when it cannot be opened, nothing
  // is left of them.
  virtual int OnEditCopy();

  ViewWindow* GetWnd() const { return wnd_; }

 protected:
  // The client rectangle, or 1000 x 1000 when it is empty.
  platform::Rect ImageRect() const;
  // A copy of the mapping fitted into rect with the model rectangle when
  // the zoom controller has not been used yet.
  Scale FittedCopy(const platform::Rect& rect, const R4& model);
  int OnContextMenu(const ViewMsg& msg);

 private:
  ViewWindow* wnd_;
  Zoom zoom_;
  Scale scale_;
  PartsA parts_;
  PartsA partsOver_;
  Zoom* pZoom_ = &zoom_;
  Scale* pScale_ = &scale_;
  PartsA* pParts_ = &parts_;
  PartsA* pPartsOver_ = &partsOver_;
};

// Fits the mapping into the client-style rectangle (left, bottom, right,
// top) with the model rectangle.
void FitScale(Scale& scale, const platform::Rect& rect, const R4& model);

}  // namespace view
