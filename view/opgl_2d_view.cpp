/*
 * Keeps hidden-line drawings in two stages: conversion data copied from the parts, which does not
 * depend on the eye, and the visible and hidden lines computed from it for one eye. MakeHidden
 * fills both on demand, OnEyeChanged drops the second and ClearCnv drops both. Painting, printing
 * and copying draw these lines with a front projection, because they already lie in the picture
 * plane, while the overlay still needs the eye's own projection.
 */
#include "view/opgl_2d_view.h"

#include "draw2d/parts_draw.h"

#include <algorithm>

namespace view {

namespace {

// The plane of the hidden-line results: X across, Z up.
Prj FrontProjection() { return Prj('f', P3(0, 0, 0)); }

}  // namespace

VOpGL2DView::VOpGL2DView(ViewWindow* wnd) : VOpGLView(wnd) {
  GetStatus()->Set(L"Hide_Non_", ID_VIEW_HIDE_NON, 2);
  GetStatus()->Set(L"Hide_Dot_", ID_VIEW_HIDE_DOT, 3);
}

int VOpGL2DView::OnMessage(const ViewMsg& msg) {
  if (msg.kind != MsgKind::Command) return VOpGLView::OnMessage(msg);
  // Needed here because the two mode commands below end in this method and never reach the base,
  // while MakeHidden reads the drawing's parts.
  FinishDrawingFor(msg);
  switch (msg.command) {
    case ID_VIEW_HIDE_NON:
    case ID_VIEW_HIDE_DOT:
      OnDisplayMode(msg.command);
      GetStatus()->SelectId(msg.command);
      MakeHidden();
      GetWnd()->Invalidate();
      return 1;
    case ID_VIEW_CLEAR_CNV:
      ClearCnv();
      return 1;
    case ID_VIEW_CLEAR_HIDDEN:
      OnEyeChanged();
      return 1;
    default:
      return VOpGLView::OnMessage(msg);
  }
}

int VOpGL2DView::OnUpdateUI(CommandUi& ui) {
  if (ui.Id() != ID_VIEW_HIDE_NON && ui.Id() != ID_VIEW_HIDE_DOT) return VOpGLView::OnUpdateUI(ui);
  UpdateModeUi(ui);
  return 1;
}

void VOpGL2DView::OnInitialUpdate() {
  VOpGLView::OnInitialUpdate();
  ClearCnv();
  OnEyeChanged();
  EyeChange* eye = GetEyeChange();
  eye->Init(GetWnd(), Eye('R'));
  GetZoom()->Init(GetWnd(), GetScale(), eye);
  eye->SetExtent(GetPartsExtent());
}

int VOpGL2DView::OnEyeChanged() {
  // Both results go before MakeHidden is called, as it returns at once while visible lines exist.
  // In the other modes they stay empty until a drawing method asks for them.
  GetHideNon()->Clear();
  GetHideDot()->Clear();
  if (IsHideNon() != 0 || IsHideDot() != 0) MakeHidden();
  return 1;
}

int VOpGL2DView::ClearCnv() {
  // The conversion data must go first, or OnEyeChanged could compute new lines from the old copy.
  GetCnvA()->Clear();
  return OnEyeChanged();
}

int VOpGL2DView::MakeHidden() {
  if (!GetHideNon()->IsEmpty()) return 1;
  PartsCnvA* cnv = GetCnvA();
  if (cnv->GetCount() == 0) {
    for (const Parts1& part : GetParts()->PartList()) {
      // The copy keeps what Parts1 holds beyond its Parts base; the cast makes the assignment
      // replace that base alone.
      Parts1 form(part);
      static_cast<Parts&>(form) = part.GetDrawParts();
      cnv->Add(PartsCnv(form));
    }
    cnv->SetHiddenStyle(1);
  }
  cnv->Make2D(GetHideNon(), GetHideDot(), 0, 0, Prj(GetEyeChange()->Get()));
  return 1;
}

int VOpGL2DView::DrawHideNon(platform::DC* pDC) {
  if (GetHideNon()->IsEmpty()) MakeHidden();
  Draw(*GetHideNon(), pDC, FrontProjection(), *GetScale());
  if (!GetPartsOver()->IsEmpty() || !IsPrintingDC(*pDC))
    Draw(*GetPartsOver(), pDC, Prj(GetEyeChange()->Get()), *GetScale());
  return 1;
}

int VOpGL2DView::DrawHideDot(platform::DC* pDC) {
  if (GetHideDot()->IsEmpty()) MakeHidden();
  const Prj front = FrontProjection();
  Draw(*GetHideDot(), pDC, front, *GetScale());
  Draw(*GetHideNon(), pDC, front, *GetScale());
  if (!GetPartsOver()->IsEmpty() || !IsPrintingDC(*pDC))
    Draw(*GetPartsOver(), pDC, Prj(GetEyeChange()->Get()), *GetScale());
  return 1;
}

int VOpGL2DView::PrintHideNon(platform::DC* pDC, PrintInfo* pInfo) {
  if (GetHideNon()->IsEmpty()) MakeHidden();
  Scale page;
  FitScale(page, pInfo->rectDraw, ProjectedExtent(Prj(GetEyeChange()->Get())));
  Draw(*GetHideNon(), pDC, FrontProjection(), page);
  return 1;
}

int VOpGL2DView::PrintHideDot(platform::DC* pDC, PrintInfo* pInfo) {
  if (GetHideDot()->IsEmpty()) MakeHidden();
  Scale page;
  FitScale(page, pInfo->rectDraw, ProjectedExtent(Prj(GetEyeChange()->Get())));
  const Prj front = FrontProjection();
  Draw(*GetHideDot(), pDC, front, page);
  Draw(*GetHideNon(), pDC, front, page);
  return 1;
}

PartsA VOpGL2DView::HiddenResult() {
  if (IsHideNon() != 0) return *GetHideNon();
  // A copy, so that appending the visible lines leaves the cached hidden ones as they were.
  PartsA both = *GetHideDot();
  both += *GetHideNon();
  return both;
}

int VOpGL2DView::DrawImage(platform::DC* pDC, const platform::Rect& rect) {
  if (IsHideNon() == 0 && IsHideDot() == 0) return VOpGLView::DrawImage(pDC, rect);
  PartsA drawing = HiddenResult();
  const Prj front = FrontProjection();
  Scale copy = FittedCopy(rect, front.GetLBRT(drawing.GetExtent()));
  return Draw(drawing, pDC, front, copy);
}

// The view only keeps the pointer and does not delete it, so the object must live as long as it is
// in use here.
int VOpGL2DView::SetCnvA(PartsCnvA* cnvA) {
  pCnvA_ = cnvA;
  return 1;
}
int VOpGL2DView::SetHideNon(PartsA* hideNon) {
  pHideNon_ = hideNon;
  return 1;
}
int VOpGL2DView::SetHideDot(PartsA* hideDot) {
  pHideDot_ = hideDot;
  return 1;
}

}  // namespace view
