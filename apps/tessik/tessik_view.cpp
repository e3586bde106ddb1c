/*
 * Paints what the session holds: its mesh if there is one, else the preview file if it exists,
 * else the drop prompt. Mouse messages keep a dragging flag that the next draw reads to choose
 * between shaded and line pictures. Once a shaded draw ends up as wire frame, the view stays with
 * lines and has a pending drawing model finished at once.
 */
#include "apps/tessik/tessik_view.h"

#include "draw2d/metafile.h"
#include "foundation/file_status.h"

const wchar_t kTessikDropPrompt[] = L"3D データをドロップしてください．";

namespace {

constexpr wchar_t kWire[] = L"WireFrame";
constexpr wchar_t kShaded[] = L"Open_GL__";

}  // namespace

TessikView::TessikView(view::ViewWindow* wnd, TessikSession& session)
    : VOpGLView(wnd), session_(session) {
  eye_.Init(wnd, Eye('R'));
  eye_.SetExtent(E6(P3(0, 0, 0), P3(1, 1, 1)));
  eye_.Set_MouseEyeChange(1);
  SetEyeChange(&eye_);
  // The base view gets addresses inside the session's model. A load assigns into that same object,
  // so they stay valid, but the session must outlive the view.
  SetParts(&session_.Model().drawing);
  SetPgonsA(&session_.Model().mesh);
  SetDrawingToCome([&session] { return session.DrawingToCome(); },
                   [&session] { session.FinishDrawing(); });
  GetStatus()->SelectName(kShaded);
}

void TessikView::OnInitialUpdate() {
  VOpGLView::OnInitialUpdate();
  eye_.Set_MouseEyeChange(1);
}

void TessikView::ModelChanged() {
  const TessikModel& model = session_.Model();
  if (model.mesh.GetCount() > 0 || model.drawing.GetCount() > 0) {
    // The drawing model is empty while it is still to come, so the mesh gives the extent until
    // then.
    eye_.SetExtent(model.drawing.GetCount() > 0 ? model.drawing.GetExtent()
                                                : model.mesh.GetExtent());
    GetZoom()->Init(GetWnd(), GetScale(), &eye_);
    // Fitted anew: the zoom of the model before means nothing to this one.
    GetZoom()->Reset();
  }
  GetWnd()->Invalidate();
}

int TessikView::OnMessage(const view::ViewMsg& msg) {
  using view::MsgKind;
  const bool was = dragging_;
  if (msg.kind == MsgKind::LButtonDown) dragging_ = true;
  if (msg.kind == MsgKind::LButtonUp) dragging_ = false;
  // Each move reads the real button state, so a release that sent no button-up message still ends
  // the drag.
  if (msg.kind == MsgKind::MouseMove) dragging_ = (msg.keys & view::kButtonLeft) != 0;
  const int taken = VOpGLView::OnMessage(msg);
  // The shaded picture replaces the line picture once the button is up.
  if (was && !dragging_) GetWnd()->Invalidate();
  return taken;
}

void TessikView::OnDraw(platform::DC* pDC) {
  const TessikModel& model = session_.Model();
  if (model.mesh.GetCount() > 0) {
    const bool lines = !shaded_ || (dragging_ && model.drawing.GetCount() > 0);
    GetStatus()->SelectName(lines ? kWire : kShaded);
    VOpGLView::OnDraw(pDC);
    // Shaded was asked for but the draw came out as lines, so later draws ask for lines directly.
    if (!lines && IsWireFrame() != 0) {
      shaded_ = false;
      // The lines are the whole picture from now on: they are had now.
      if (session_.DrawingToCome()) {
        session_.FinishDrawing();
        // The picture just drawn lacked the drawing model, so it is drawn once more.
        GetWnd()->Invalidate();
      }
    }
    return;
  }
  const platform::Rect client = GetWnd()->ClientRect();
  pDC->FillSolidRect(client, GetBackColor());
  const std::wstring& preview = session_.PreviewFile();
  if (!preview.empty() && FileIsExist(preview)) {
    MetaFile picture(preview.c_str());
    picture.Draw(pDC, client);
    return;
  }
  platform::Rect text{client.left + 20, client.top + 50, client.right - 20, client.bottom - 20};
  pDC->DrawText(kTessikDropPrompt, &text, platform::DT_WORDBREAK);
}
