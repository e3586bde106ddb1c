/*
 * Shows the model as lines or shaded and routes paints, prints and copies by the display mode,
 * which the status keeps by name. A paint stores the model's extent, refits the scale when the
 * zoom is invalid, and then draws lines or renders offscreen and copies the pixels to the window.
 * Copies and prints of the shaded display use a temporary OpenGL object and a transparent picture
 * instead; for printing it is made in the begin step, held in dib_ and dropped in the end step.
 * Messages and printing first have a late drawing model finished where they need it.
 */
#include "view/opgl_view.h"

#include "draw2d/parts_render.h"
#include "image/dib_draw.h"
#include "model/parts_mesh_convert.h"
#include "settings/env.h"
#include "settings/profile.h"
#include "view/parts_gl_draw.h"
#include "view/pgons_gl_draw.h"

#include <GL/gl.h>

namespace view {

namespace {

// The name under which the settings tell how a picture goes into a context.
std::wstring TargetKind(const platform::DC& dc) {
  switch (dc.GetObjectType()) {
    case platform::OBJ_METADC:
      return L"MetaFile_";
    case platform::OBJ_MEMDC:
      return L"Bitmap___";
    case platform::OBJ_ENHMETADC:
      return L"EnhMetaF_";
    default:
      return std::to_wstring(dc.GetObjectType());
  }
}

bool has_polygon(const d3D_PgonsA& mesh) {
  for (const d3D_Pgons1& part : mesh.PartList())
    if (!part.Polys().empty()) return true;
  return false;
}

}  // namespace

VOpGLView::VOpGLView(ViewWindow* wnd) : VEyeChgView(wnd) {
  GetEyeChange()->SetEye(Eye(P3(700, -1000, 600), '3', P3(0, 0, 0)));
  status_.Set(L"WireFrame", ID_VIEW_WIRE, 0);
  status_.Set(L"Open_GL__", ID_VIEW_OPENGL, 1);
  gl_.OnCreate();
}

void VOpGLView::SetDrawingToCome(std::function<bool()> pending, std::function<void()> finish) {
  drawingPending_ = std::move(pending);
  finishDrawing_ = std::move(finish);
}

void VOpGLView::FinishDrawing() {
  if (DrawingToCome() && finishDrawing_) finishDrawing_();
}

void VOpGLView::FinishDrawingFor(const ViewMsg& msg) {
  if (!DrawingToCome()) return;
  // The shaded display draws the mesh alone: choosing it, and turning or
  // zooming what it shows, need no drawing model.
  const bool shaded = CurrentMode() == Mode::OpenGL;
  switch (msg.kind) {
    case MsgKind::Command:
      // Choosing the shaded display while it is already on goes back to the previous mode, perhaps
      // a line display, so that case does need the drawing.
      if (msg.command == ID_VIEW_OPENGL && !shaded) return;
      break;
    case MsgKind::MouseMove:
    case MsgKind::LButtonUp:
    case MsgKind::MButtonUp:
    case MsgKind::RButtonUp:
    case MsgKind::KeyUp:
    case MsgKind::Timer:
    case MsgKind::CaptureLost:
    case MsgKind::SetCursor:
      return;
    default:
      if (shaded) return;
  }
  FinishDrawing();
}

int VOpGLView::OnMessage(const ViewMsg& msg) {
  FinishDrawingFor(msg);
  switch (msg.kind) {
    case MsgKind::LButtonDown:
      buttonHeld_ = true;
      break;
    case MsgKind::LButtonUp:
      buttonHeld_ = false;
      break;
    case MsgKind::MouseMove:
      // A move carries the button's real state, so a release that never reached the view is made
      // good here.
      buttonHeld_ = (msg.keys & kButtonLeft) != 0;
      break;
    default:
      break;
  }
  if (msg.kind == MsgKind::Command &&
      (msg.command == ID_VIEW_WIRE || msg.command == ID_VIEW_OPENGL)) {
    // Has to run before SelectId: on the first command it takes the mode still in force as the
    // previous one, and after the selection it would note the new one instead.
    OnDisplayMode(msg.command);
    GetStatus()->SelectId(msg.command);
    GetWnd()->Invalidate();
    return 1;
  }
  return VEyeChgView::OnMessage(msg);
}

int VOpGLView::OnUpdateUI(CommandUi& ui) {
  if (ui.Id() == ID_VIEW_WIRE || ui.Id() == ID_VIEW_OPENGL) {
    UpdateModeUi(ui);
    return 1;
  }
  if (ui.Id() == ID_EYE_TWO_POINT && IsOpenGL() != 0) {
    ui.Enable(false);
    return 1;
  }
  return VEyeChgView::OnUpdateUI(ui);
}

void VOpGLView::UpdateModeUi(CommandUi& ui) {
  ui.SetRadio(GetStatus()->IsId(ui.Id()) != 0);
  ui.Enable(ui.Id() == ID_VIEW_WIRE || GetParts()->GetCount() >= 1);
}

void VOpGLView::OnInitialUpdate() {
  VEyeChgView::OnInitialUpdate();
  EyeChange* eye = GetEyeChange();
  eye->Init(GetWnd(), Eye('R'));
  GetZoom()->Init(GetWnd(), GetScale(), eye);
  eye->SetExtent(GetPartsExtent());
}

E6 VOpGLView::GetPartsExtent() {
  if (paintExtent_) return *paintExtent_;
  // A drawing is framed with its texts and circles whole, beside the mesh
  // made of it.
  const PartsA& parts = *GetParts();
  if (GetPgonsA()->IsEmpty() != 0) return PartsA_PictureExtent(parts);
  E6 extent = GetPgonsA()->GetExtent();
  if (parts.GetCount() > 0) extent.Extent(PartsA_PictureExtent(parts));
  return extent;
}

VOpGLView::Mode VOpGLView::CurrentMode() {
  if (IsWireFrame() != 0) return Mode::Wire;
  if (IsHideNon() != 0) return Mode::HideNon;
  if (IsHideDot() != 0) return Mode::HideDot;
  // A status that names none of the four modes counts as wire frame.
  if (IsOpenGL() == 0) return Mode::Wire;
  return Mode::OpenGL;
}

int VOpGLView::CurrentModeCommand() {
  switch (CurrentMode()) {
    case Mode::Wire:
      return ID_VIEW_WIRE;
    case Mode::HideNon:
      return ID_VIEW_HIDE_NON;
    case Mode::HideDot:
      return ID_VIEW_HIDE_DOT;
    case Mode::OpenGL:
      return ID_VIEW_OPENGL;
  }
  return ID_VIEW_WIRE;
}

void VOpGLView::OnDraw(platform::DC* pDC) {
  printDC_ = pDC;
  // The old value must go first, because GetPartsExtent hands back a stored extent without looking
  // at the model.
  paintExtent_.reset();
  paintExtent_ = GetPartsExtent();
  const platform::Rect client = GetWnd()->ClientRect();
  EyeChange* eye = GetEyeChange();
  // The reset comes before the test of the zoom, and the scale is fitted only when the zoom is
  // invalid, so a zoom the user has set survives ordinary repaints.
  if (eye->IsChanged() != 0) GetZoom()->Reset();
  const Prj prj(eye->Get());
  if (GetZoom()->IsInvalid() != 0) FitScale(*GetScale(), client, ProjectedExtent(prj));
  const Mode mode = CurrentMode();
  // The line displays draw the drawing model: until it comes, the mesh is
  // shown shaded, or else the lines there are.
  const bool meshFirst = mode != Mode::OpenGL && DrawingToCome() && has_polygon(*GetPgonsA());
  // Read before drawing, since DrawOpenGL returns 0 both for a busy context and for a failure.
  // Busy means the notice is already painted and another paint is asked for; a failure goes on to
  // the lines.
  const bool busy = GetOpGL()->IsCurrent() != 0;
  if (meshFirst && (DrawOpenGL(pDC) != 0 || busy)) {
    if (busy) GetWnd()->Invalidate(false);
  } else {
    DrawMode(pDC, mode);
  }
  paintExtent_.reset();
  printDC_ = nullptr;
}

void VOpGLView::DrawMode(platform::DC* pDC, Mode mode) {
  switch (mode) {
    case Mode::Wire:
      DrawWire(pDC);
      break;
    case Mode::HideNon:
      DrawHideNon(pDC);
      break;
    case Mode::HideDot:
      DrawHideDot(pDC);
      break;
    case Mode::OpenGL: {
      // A drawing still under way shows only its notice and leaves the mode
      // and the start setting alone; the picture is asked for again.
      if (GetOpGL()->IsCurrent() != 0) {
        DrawOpenGL(pDC);
        GetWnd()->Invalidate(false);
        break;
      }
      if (DrawOpenGL(pDC) == 0) {
        SwitchToWire();
        DrawWire(pDC);
      }
      break;
    }
  }
}

void VOpGLView::SwitchToWire() {
  GetStatus()->SelectName(L"WireFrame");
  EnvOpenGL::SetL_StartDrawWire(1);
}

int VOpGLView::DrawWire(platform::DC* pDC) {
  VEyeChgView::OnDraw(pDC);
  return 1;
}

int VOpGLView::DrawOpenGL(platform::DC* pDC) {
  OpGL* gl = GetOpGL();
  const platform::Rect client = GetWnd()->ClientRect();
  if (gl->IsCurrent() != 0) {
    pDC->Rectangle(client);
    pDC->TextOut(10, 10, kBusyNotice);
    return 0;
  }
  const Eye eye = GetEyeChange()->Get();
  const Prj prj(eye);
  Scale fitted;
  FitScale(fitted, client, ProjectedExtent(prj));
  gl->OnSize(0, client.right - client.left, client.bottom - client.top);
  // Once this succeeds, each way out must release the context with MakeCurrent(0): one left
  // current would make later paints stop at the busy notice.
  if (gl->MakeCurrent(1) == 0) return 0;
  if (gl->ClearBack(nullptr) == 0) {
    gl->MakeCurrent(0);
    return 0;
  }
  const E6 extent = GetPartsExtent();
  // The last argument compares the scale fitting the whole model with the one in use: a fitted 2
  // against a current 4 gives 0.5, and equal scales give 1.
  gl->Projection(eye, extent, client, fitted.S() / GetScale()->S());
  gl->LookAt(eye, extent);
  gl->BaseLight(&eye.eye);
  DrawModel(gl, prj, *GetScale());
  gl->MakeCurrent(0);
  DrawMemoryBitmap(*pDC, client, gl->GetWindowPicture(), platform::SRCCOPY);
  return 1;
}

int VOpGLView::DrawModel(OpGL* oGL, const Prj& prj, const Scale& scale) {
  d3D_PgonsA* mesh = GetPgonsA();
  // With the left button down and no mesh, the drawing is turned into a mesh once and shown
  // shaded; the first rendering after the release clears it. The temporaryMesh_ flag makes sure
  // that only a mesh made here is cleared, not one that was there before.
  if (buttonHeld_ && mesh->IsEmpty() != 0) {
    *mesh = PartsA_ToPgonsA(*GetParts());
    temporaryMesh_ = true;
  } else if (!buttonHeld_ && temporaryMesh_) {
    mesh->Clear();
    temporaryMesh_ = false;
  }
  glEnable(GL_CULL_FACE);
  if (mesh->IsEmpty() == 0) {
    ViewWindow* wnd = GetWnd();
    PgonsA_Draw(*mesh, oGL, prj, buttonHeld_ ? 0x8000 : 0, [wnd] {
      const platform::Point p = wnd->CursorPos();
      return Pi2(p.x, p.y);
    });
    glLineWidth(5.0f);
    Draw(*GetPartsOver(), oGL, prj, scale);
    return 1;
  }
  Draw(*GetPartsOver(), oGL, prj, scale);
  return Draw(*GetParts(), oGL, prj, scale);
}

int VOpGLView::RenderInto(OpGL& gl, const Prj& prj, const Scale& scale, const platform::Rect& rect,
                          std::uint32_t back, float alpha) {
  if (gl.InitMemDC(rect.right - rect.left, rect.bottom - rect.top) == 0) return 0;
  gl.ClearBack(back, alpha);
  // The eye comes from the projection passed in, and the 1.0 below leaves the screen's zoom out of
  // the OpenGL projection.
  const Eye eye = prj.GetEye();
  const E6 extent = GetPartsExtent();
  gl.Projection(eye, extent, rect, 1.0);
  gl.LookAt(eye, extent);
  gl.BaseLight(&eye.eye);
  glShadeModel(GL_SMOOTH);
  glEnable(GL_CULL_FACE);
  DrawModel(&gl, prj, scale);
  return 1;
}

int VOpGLView::RenderToDC(platform::DC* pDC, const Prj& prj, const Scale& scale,
                          const platform::Rect& rect, std::uint32_t back) {
  OpGL gl;
  const int rendered = RenderInto(gl, prj, scale, rect, back, 1.0f);
  if (rendered != 0) gl.Draw(pDC, rect);
  // Runs after a failure too, since RenderInto leaves the clean-up to its caller.
  gl.TermMemDC();
  return rendered;
}

q_DIB VOpGLView::CreateDIB(const platform::Rect& rect) {
  int width = rect.right - rect.left;
  int height = rect.bottom - rect.top;
  if (width < 1) width = 10;
  // Uses the width already corrected above: 300 by 0 becomes 300 by 300, and 0 by 0 becomes 10 by
  // 10.
  if (height < 1) height = width;
  // One rendering over a transparent clear gives what a grey and a white
  // rendering compared pixel by pixel would.
  OpGL gl;
  q_DIB picture;
  if (RenderInto(gl, Prj(GetEyeChange()->Get()), *GetScale(), {0, 0, width, height}, 0xFFFFFF,
                 0.0f) != 0)
    picture = gl.GetMemDIB();
  gl.TermMemDC();
  return picture.IsEmpty() ? picture : DIB_TrimBack(picture, 5);
}

q_DIB VOpGLView::CreateBitmap() {
  if (IsOpenGL() == 0) return VEyeChgView::CreateBitmap();
  const q_DIB image = CreateDIB(ImageRect());
  if (image.IsEmpty()) return image;
  const platform::Rect r{0, 0, image.GetWidth(), image.GetHeight()};
  MemoryDC memory;
  memory.Init({r.right, r.bottom}, 32);
  DIB_Draw_CF_ClearBack(memory.GetMemoryDC(), r, image, L"Bitmap", 1);
  DIB_Draw_CF(memory.GetMemoryDC(), r, image, L"Bitmap", -1);
  return memory.GetDIB();
}

int VOpGLView::DrawImage(platform::DC* pDC, const platform::Rect& rect) {
  if (IsOpenGL() == 0) return VEyeChgView::DrawImage(pDC, rect);
  const std::wstring kind = TargetKind(*pDC);
  const q_DIB image = CreateDIB(rect);
  const int type = pDC->GetObjectType();
  // The background goes down first, because the picture is transparent wherever no model was
  // drawn.
  DIB_Draw_CF_ClearBack(pDC, rect, image, kind, type == platform::OBJ_MEMDC ? 1 : 0);
  DIB_Draw_CF(pDC, rect, image, kind, type == platform::OBJ_METADC ? 0 : -1);
  return 1;
}

int VOpGLView::OnPreparePrinting(PrintInfo* pInfo) {
  // Unlike FinishDrawingFor, this asks for the drawing in the shaded display as well.
  FinishDrawing();
  pInfo->maxPage = 1;
  return VEyeChgView::OnPreparePrinting(pInfo);
}

void VOpGLView::PrintStep(platform::DC* pDC, PrintInfo* pInfo, const PrintSteps& steps) {
  printDC_ = pDC;
  // The number of the mode is the index, so the four entries must keep the order of Mode: HideDot
  // is 2 and takes the third. The pointers are to virtual methods, so a derived class's override
  // is the one called.
  const auto step = steps[std::size_t(CurrentMode())];
  (this->*step)(pDC, pInfo);
  printDC_ = nullptr;
}

void VOpGLView::OnBeginPrinting(platform::DC* pDC, PrintInfo* pInfo) {
  PrintStep(pDC, pInfo,
            {&VOpGLView::BeginPrintWire, &VOpGLView::BeginPrintHideNon,
             &VOpGLView::BeginPrintHideDot, &VOpGLView::BeginPrintOpenGL});
}

void VOpGLView::OnPrint(platform::DC* pDC, PrintInfo* pInfo) {
  PrintStep(pDC, pInfo,
            {&VOpGLView::PrintWire, &VOpGLView::PrintHideNon, &VOpGLView::PrintHideDot,
             &VOpGLView::PrintOpenGL});
}

void VOpGLView::OnEndPrinting(platform::DC* pDC, PrintInfo* pInfo) {
  PrintStep(pDC, pInfo,
            {&VOpGLView::EndPrintWire, &VOpGLView::EndPrintHideNon, &VOpGLView::EndPrintHideDot,
             &VOpGLView::EndPrintOpenGL});
}

int VOpGLView::BeginPrintOpenGL(platform::DC* pDC, PrintInfo*) {
  dib_ = CreateDIB(GetOpGL()->GetPrintRect(pDC));
  return 1;
}

int VOpGLView::PrintWire(platform::DC* pDC, PrintInfo* pInfo) {
  VEyeChgView::OnPrint(pDC, pInfo);
  return 1;
}

int VOpGLView::PrintOpenGL(platform::DC* pDC, PrintInfo* pInfo) {
  if (dib_.IsEmpty()) return 1;
  if (dib_.CheckAlpha())
    AlphaBlend(*pDC, pInfo->rectDraw, dib_);
  else
    StretchDIBits(*pDC, pInfo->rectDraw, dib_);
  return 1;
}

int VOpGLView::EndPrintOpenGL(platform::DC*, PrintInfo*) {
  dib_.Clear();
  return 1;
}

// Gives 1 only during a paint or a print step, as printDC_ is null at other times.
int VOpGLView::IsPrinting() { return printDC_ != nullptr && IsPrintingDC(*printDC_) ? 1 : 0; }

int VOpGLView::SetOpGL(OpGL* gl) {
  pOpGL_ = gl;
  return 1;
}
// The constructor registers the wire and shaded names in the built-in status alone, so a
// replacement must already know them. The view does not take ownership.
int VOpGLView::SetStatus(Status* status) {
  pStatus_ = status;
  return 1;
}
int VOpGLView::SetPgonsA(d3D_PgonsA* pgonsA) {
  pPgonsA_ = pgonsA;
  return 1;
}

int VOpGLView::OnDisplayMode(int command) {
  // Before the first mode command the mode in force counts as the last one
  // chosen, so that choosing another twice comes back to it.
  if (curModeCmd_ == 0) curModeCmd_ = prevModeCmd_ = CurrentModeCommand();
  // From the wire frame, choosing shaded gives previous wire, current shaded; choosing shaded
  // again posts the wire command. Posting lets the present command finish its selection first. The
  // second test matters: with both equal, the posted command would post itself again without end.
  if (command == curModeCmd_ && prevModeCmd_ != curModeCmd_) GetWnd()->PostCommand(prevModeCmd_);
  prevModeCmd_ = curModeCmd_;
  curModeCmd_ = command;
  GetEyeChange()->SetMode2D(command != ID_VIEW_WIRE && command != ID_VIEW_OPENGL ? 1 : 0);
  return 1;
}

void VOpGLView::OnUpdateAlphaSupport(CommandUi& ui) {
  ui.SetCheck(int(Profile(L"").GetInt(L"Debug", L"OpenGL_AlphaSupport", 0)));
}

void VOpGLView::OnAlphaSupport() {
  Profile own(L"");
  const int on = int(own.GetInt(L"Debug", L"OpenGL_AlphaSupport", 0));
  // Any value but 0 counts as on, so a missing entry, read as 0, becomes 1 and a stored 5 would
  // become 0.
  own.SetInt(L"Debug", L"OpenGL_AlphaSupport", on == 0 ? 1 : 0);
  if (IsOpenGL() != 0) GetWnd()->Invalidate(true);
}

}  // namespace view
