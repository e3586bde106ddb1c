// The last class of the view chain and the base of the programs' views: to
// the wire frame and the shaded modes it adds two hidden-line modes, whose
// visible and hidden lines are computed for the current eye on demand and
// dropped whenever the eye changes.
#pragma once

#include "model/hidden_lines.h"
#include "view/opgl_view.h"

namespace view {

// "２次元変換対象データクリア(&P)" and "２次元データクリア(&C)".
inline constexpr int ID_VIEW_CLEAR_CNV = 40908;

class VOpGL2DView : public VOpGLView {
 public:
  explicit VOpGL2DView(ViewWindow* wnd);

  int OnMessage(const ViewMsg& msg) override;
  int OnUpdateUI(CommandUi& ui) override;
  void OnInitialUpdate() override;
  int DrawImage(platform::DC* pDC, const platform::Rect& rect) override;
  // Both results are dropped and, in a hidden-line mode, made again.
  int OnEyeChanged() override;
  int DrawHideNon(platform::DC* pDC) override;
  // The hidden lines first, the visible ones over them.
  int DrawHideDot(platform::DC* pDC) override;
  int PrintHideNon(platform::DC* pDC, PrintInfo* pInfo) override;
  int PrintHideDot(platform::DC* pDC, PrintInfo* pInfo) override;

  // Computes the visible and hidden lines when there are none; 1.
  virtual int MakeHidden();
  // Drops the conversion data, then the results.
  virtual int ClearCnv();
  virtual PartsCnvA* GetCnvA() { return pCnvA_; }
  virtual PartsA* GetHideNon() { return pHideNon_; }
  virtual PartsA* GetHideDot() { return pHideDot_; }
  virtual int SetCnvA(PartsCnvA* cnvA);
  virtual int SetHideNon(PartsA* hideNon);
  virtual int SetHideDot(PartsA* hideDot);

 private:
  // The drawing of the current hidden-line mode: the visible lines, after
  // the hidden ones in the dotted mode.
  PartsA HiddenResult();

  PartsCnvA cnvA_;
  PartsA hideNon_;
  PartsA hideDot_;
  PartsCnvA* pCnvA_ = &cnvA_;
  PartsA* pHideNon_ = &hideNon_;
  PartsA* pHideDot_ = &hideDot_;
};

}  // namespace view
