/*
 * Shows a document's drawing model and mesh through one view and converts one form into the other
 * when a display mode needs it. OnInitialUpdate hands over the models and chooses background,
 * display and eye. A display command first goes through the base view, after which
 * CompleteModelForMode fills in the form the new mode draws. Both models belong to the document
 * and are changed in place through its pointers, so the conversion is done once and kept there.
 * OnDraw adds the background and the highlighted part before the base view draws.
 */
#include "apps/orvane/orvane_view.h"

#include "formats/support/texture_export.h"
#include "foundation/number_text.h"
#include "foundation/progress.h"
#include "model/parts_mesh_convert.h"
#include "model/parts_ops.h"
#include "platform/dc.h"

namespace {

// The status name of the shaded display. OnDraw and CompleteModelForMode compare against it to
// tell the mesh display from the line displays.
constexpr wchar_t kModeShade[] = L"Open_GL__";
constexpr std::int32_t kNoPen = 5;

// Relies on the four mode ids being consecutive, 40931 to 40934, with wireframe first and hide dot
// last.
bool IsDisplayMode(int id) { return id >= ID_DRAW_WIREFRAME && id <= ID_DRAW_HIDE_DOT; }

// Whether the pen colour is dark enough to be seen on white.
bool IsDark(std::uint32_t color) {
  // A value above 24 bits is no plain colour and counts as dark, which keeps the normal
  // background.
  if (color > 0x00FFFFFF) return true;
  // The three channels weigh the same, so their order does not matter. 0x00202020 gives 32 * 3 =
  // 96 and is dark; pure blue gives 255 and is light.
  const unsigned sum = (color & 0xFF) + ((color >> 8) & 0xFF) + ((color >> 16) & 0xFF);
  return sum < 160;
}

}  // namespace

int PrepareEdges(PartsA* parts, int force) {
  if (force == 0) {
    // A model that is flat in any direction, or has edges already, is left unchanged and still
    // counts as success. With force these tests are skipped, the one for faces included.
    const E6 extent = parts->GetExtent();
    if (extent.W() == 0 || extent.D() == 0 || extent.H() == 0 || parts->GetEdgeCount() > 0)
      return 1;
    if (parts->GetFaceCount() == 0) return 0;
  }
  // Faces are merged before the edges are built, so that the edges are those of the merged faces.
  PartsA_Fnc_MakeConvex(parts);
  PartsA_Fnc_ChangeEdge(parts, 'w');
  PartsA_Fnc_ClearFacePaint(parts);
  return 1;
}

std::wstring ModelPaneText(const PartsA& parts, const d3D_PgonsA& mesh) {
  // With both models empty, the default extent and a count of 0 are shown.
  E6 extent;
  int count = 0;
  if (parts.GetCount() > 0) {
    extent = parts.GetExtent();
    count = parts.GetCount();
  } else if (mesh.GetCount() > 0) {
    extent = mesh.GetExtent();
    count = mesh.GetCount();
  }
  return L"(  " + ToString(extent.W(), 15) + L"  ,  " + ToString(extent.D(), 15) + L"  ,  " +
         ToString(extent.H(), 15) + L"  )     " + std::to_wstring(count) + L"    ";
}

COrvaneView::COrvaneView(view::ViewWindow* window, COrvaneDoc* document)
    : VOpGL2DView(window), document_(document) {
  SetParts(document_->ViewParts());
  SetPgonsA(document_->ViewMesh());
}

void COrvaneView::OnInitialUpdate() {
  VOpGL2DView::OnInitialUpdate();
  SetParts(document_->ViewParts());
  SetPgonsA(document_->ViewMesh());
  const PartsA& parts = *GetParts();
  // Starts as light and is cleared by the first dark part. Parts without points or without a pen
  // draw no lines and have no say. A model with no parts at all stays light and so gets the dark
  // background.
  m_lightParts = 1;
  for (const Parts1& part : parts.PartList()) {
    if (part.GetPositionCount() == 0 || part.GetStyle() == kNoPen) continue;
    if (IsDark(part.GetColor())) {
      m_lightParts = 0;
      break;
    }
  }
  // A drawing model still to come gets the colours of the mesh's parts.
  if (DrawingToCome()) {
    for (const d3D_Pgons1& part : GetPgonsA()->PartList())
      if (IsDark(part.GetColor())) m_lightParts = 0;
  }
  if (m_lightParts != 0) SetBackColor(kDarkBackground);
  view::EyeChange* eye = GetEyeChange();
  if (PgonsA_IsExistFace(*GetPgonsA())) {
    // Sent through this class's own OnMessage, so the mode change also runs CompleteModelForMode,
    // just as a user's command does.
    OnMessage(view::ViewMsg::Cmd(ID_DRAW_OPENGL));
    eye->SetExtent(GetPgonsA()->GetExtent());
  } else {
    const E6 extent = parts.GetExtent();
    if (extent.H() == 0) {
      Eye plan;
      plan.Set('n');
      eye->SetEye(plan);
      eye->Set_MouseEyeChange(0);
    }
  }
}

void COrvaneView::OnDraw(platform::DC* pDC) {
  // Progress left open by an earlier failure must not hide later reports.
  Message::SetLevel(0);
  // The shaded display and a drag of the eye skip this background.
  if (m_lightParts != 0 && !GetStatus()->IsName(kModeShade) &&
      GetEyeChange()->IsDragMoveEye() == 0) {
    const platform::Rect rect = GetWnd()->ClientRect();
    const int saved = pDC->SaveDC();
    pDC->SelectObject(
        platform::Pen(platform::PS_SOLID, 1, platform::GetSysColor(platform::COLOR_WINDOWTEXT)));
    pDC->SelectObject(platform::Brush(GetBackColor()));
    pDC->Rectangle(rect);
    // Restoring puts the former pen and brush back. The clip is set after it, because RestoreDC
    // would undo a clip set before.
    pDC->RestoreDC(saved);
    pDC->IntersectClipRect(rect);
  }
  PartsA* over = GetPartsOver();
  const int selected = document_->GetSelPart();
  const PartsA& parts = *GetParts();
  // No selection empties the overlay, and a valid index replaces it. An index at or past the
  // count, such as 3 with three parts, matches neither branch and leaves the overlay as it was.
  if (selected < 0) {
    over->Clear();
  } else if (selected < parts.GetCount()) {
    over->Clear();
    // The highlight is set on a local part, so the document's model keeps its own colours.
    Parts1 part = parts[selected];
    part.SetStyle(kHighlightStyle);
    part.SetPWidth(kHighlightWidth);
    part.SetColor(kHighlightColor);
    over->Add(std::move(part));
  }
  VOpGL2DView::OnDraw(pDC);
}

int COrvaneView::OnMessage(const view::ViewMsg& msg) {
  // The base view goes first, because CompleteModelForMode reads the mode name that the command
  // has just set.
  const int result = VOpGL2DView::OnMessage(msg);
  if (msg.kind == view::MsgKind::Command && IsDisplayMode(msg.command)) CompleteModelForMode();
  return result;
}

int COrvaneView::OnUpdateUI(view::CommandUi& ui) {
  if (ui.Id() == ID_CHILD_PANE) {
    ui.Enable(true);
    ui.SetText(GetPaneText());
    return 1;
  }
  return VOpGL2DView::OnUpdateUI(ui);
}

// For a document that holds only a mesh, choosing wireframe finds no drawing parts, converts the
// mesh and builds the edges. Going back to shading finds the mesh still there and converts
// nothing.
int COrvaneView::CompleteModelForMode() {
  if (GetStatus()->IsName(kModeShade)) {
    if (document_->Mesh().GetCount() == 0) *document_->ViewMesh() = PartsA_ToPgonsA(*GetParts());
  } else if (document_->Parts().GetCount() == 0) {
    PartsA* parts = document_->ViewParts();
    *parts = PgonsA_ToPartsA(document_->Mesh());
    PrepareEdges(parts, 0);
  }
  return 1;
}

std::wstring COrvaneView::GetPaneText() const {
  const PartsA& parts = document_->Parts();
  const d3D_PgonsA& mesh = document_->Mesh();
  std::wstring text = ModelPaneText(parts, mesh);
  // The same test as in ModelPaneText, so the names listed belong to the parts counted.
  if (parts.GetCount() > 0) {
    for (const Parts1& part : parts.PartList()) text += L"  " + part.GetLayer();
  } else {
    for (const d3D_Pgons1& part : mesh.PartList()) text += L"  " + part.GetName();
  }
  return text;
}
