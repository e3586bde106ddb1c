#include "apps/corvel/corvel_view.h"

#include "apps/corvel/corvel_doc.h"
#include "formats/support/texture_export.h"
#include "view/eye_change.h"

CCorvelView::CCorvelView(view::ViewWindow* window, CCorvelDoc* doc)
    : VOpGL2DView(window), doc_(doc) {}

void CCorvelView::OnInitialUpdate() {
  VOpGL2DView::OnInitialUpdate();
  view::EyeChange* eye = GetEyeChange();
  SetParts(doc_->ViewParts());
  // A drawing model still to come is a solid's, of the mesh's extent.
  const E6 extent = DrawingToCome() ? doc_->Mesh().GetExtent() : doc_->Parts().GetExtent();
  eye->SetExtent(extent);
  SetPgonsA(doc_->ViewMesh());
  // A flat drawing is seen from above even when its faces give it a mesh.
  const bool flat = doc_->Parts().GetCount() > 0 && extent.H() == 0;
  Eye preset = eye->Get();
  if (!flat && PgonsA_IsExistFace(doc_->Mesh())) {
    OnMessage(view::ViewMsg::Cmd(ID_DRAW_SHADE));
    preset.Set(L"StdL");
    eye->SetEye(preset);
    eye->SetExtent(doc_->Mesh().GetExtent());
  } else if (flat) {
    preset.Set(L"PlnF");
    eye->SetEye(preset);
    eye->Set_MouseEyeChange(0);
  }
}
