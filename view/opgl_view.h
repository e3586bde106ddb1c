// The third class of the view chain: the model shown either as lines
// through the eye's projection (wire frame) or shaded with OpenGL, rendered
// offscreen into a framebuffer of the client size and painted from the
// read-back pixels. It keeps a mesh beside the line drawing, renders shaded
// pictures with a transparent background for the clipboard and printing,
// and falls back to lines when OpenGL cannot draw.
//
// The drawing model of an opened mesh may come after the mesh (see
// apps/common/beside_work.h): until it is there the view shows the mesh
// shaded in every display, and what the user does in the view that needs it
// (a command, printing, a click, key or wheel turn in a line display) first
// has it made.
#pragma once

#include "model/pgons.h"
#include "view/eye_change_view.h"
#include "view/mode_registry.h"
#include "view/opgl.h"

#include <array>
#include <functional>
#include <optional>

namespace view {

inline constexpr int ID_VIEW_OPENGL = 40932;  // "シェーディング表示(&O)"
inline constexpr int ID_VIEW_HIDE_NON = 40933;
inline constexpr int ID_VIEW_HIDE_DOT = 40934;
// The notice of a view whose OpenGL drawing is still under way.
inline constexpr wchar_t kBusyNotice[] = L"表示データを生成中です．．．";

class VOpGLView : public VEyeChgView {
 public:
  explicit VOpGLView(ViewWindow* wnd);

  int OnMessage(const ViewMsg& msg) override;
  int OnUpdateUI(CommandUi& ui) override;
  using VEyeChgView::OnDraw;
  void OnInitialUpdate() override;
  // By the display mode; a failed OpenGL drawing switches to the wire frame
  // for good (and is remembered for the next start).
  void OnDraw(platform::DC* pDC) override;
  // Every mode prints one page.
  int OnPreparePrinting(PrintInfo* pInfo) override;
  void OnBeginPrinting(platform::DC* pDC, PrintInfo* pInfo) override;
  void OnPrint(platform::DC* pDC, PrintInfo* pInfo) override;
  void OnEndPrinting(platform::DC* pDC, PrintInfo* pInfo) override;
  // The mesh's extent, or the drawing's when there is no mesh; a paint
  // walks the model for it once.
  E6 GetPartsExtent() override;
  q_DIB CreateBitmap() override;
  int DrawImage(platform::DC* pDC, const platform::Rect& rect) override;
  int IsWireFrame() override { return GetStatus()->IsName(L"WireFrame"); }
  int IsOpenGL() override { return GetStatus()->IsName(L"Open_GL__"); }

  virtual int IsHideNon() { return GetStatus()->IsName(L"Hide_Non_"); }
  virtual int IsHideDot() { return GetStatus()->IsName(L"Hide_Dot_"); }
  virtual int DrawWire(platform::DC* pDC);
  virtual int DrawHideNon(platform::DC* pDC) { return DrawWire(pDC); }
  virtual int DrawHideDot(platform::DC* pDC) { return DrawWire(pDC); }
  // The model rendered offscreen on the background colour and drawn fitted
  // into rect of the context. 1, 0 when the rendering failed.
  virtual int RenderToDC(platform::DC* pDC, const Prj& prj, const Scale& scale,
                         const platform::Rect& rect, std::uint32_t back);
  // The model rendered at the rectangle's size (a height below 1 takes the
  // width) over a transparent background, cut to the model with a margin.
  virtual q_DIB CreateDIB(const platform::Rect& rect);
  // The shaded picture painted onto the context: 1; 0 when the context is
  // busy (only the notice is drawn) or the rendering failed.
  virtual int DrawOpenGL(platform::DC* pDC);
  virtual int BeginPrintWire(platform::DC*, PrintInfo*) { return 1; }
  virtual int BeginPrintHideNon(platform::DC*, PrintInfo*) { return 1; }
  virtual int BeginPrintHideDot(platform::DC*, PrintInfo*) { return 1; }
  virtual int BeginPrintOpenGL(platform::DC* pDC, PrintInfo* pInfo);
  virtual int PrintWire(platform::DC* pDC, PrintInfo* pInfo);
  virtual int PrintHideNon(platform::DC* pDC, PrintInfo* pInfo) { return PrintWire(pDC, pInfo); }
  virtual int PrintHideDot(platform::DC* pDC, PrintInfo* pInfo) { return PrintWire(pDC, pInfo); }
  virtual int PrintOpenGL(platform::DC* pDC, PrintInfo* pInfo);
  virtual int EndPrintWire(platform::DC*, PrintInfo*) { return 1; }
  virtual int EndPrintHideNon(platform::DC*, PrintInfo*) { return 1; }
  virtual int EndPrintHideDot(platform::DC*, PrintInfo*) { return 1; }
  virtual int EndPrintOpenGL(platform::DC* pDC, PrintInfo* pInfo);
  // The context being painted or printed is a printer's.
  virtual int IsPrinting();
  // The mesh (or, without one, the drawing) and the drawing over it into
  // the current rendering of the context.
  virtual int DrawModel(OpGL* oGL, const Prj& prj, const Scale& scale);
  virtual OpGL* GetOpGL() { return pOpGL_; }
  virtual Status* GetStatus() { return pStatus_; }
  virtual d3D_PgonsA* GetPgonsA() { return pPgonsA_; }
  virtual int SetOpGL(OpGL* gl);
  virtual int SetStatus(Status* status);
  virtual int SetPgonsA(d3D_PgonsA* pgonsA);
  // The drawing model still to come: whether it is, and how to have it at
  // once. Unset, the drawing is always there.
  void SetDrawingToCome(std::function<bool()> pending, std::function<void()> finish);
  bool DrawingToCome() const { return drawingPending_ && drawingPending_(); }
  // Choosing the current display mode again goes back to the one before.
  virtual int OnDisplayMode(int command);

  // "Debug" / "OpenGL_AlphaSupport": the check mark shows the switch, the
  // command turns it over.
  void OnUpdateAlphaSupport(CommandUi& ui);
  void OnAlphaSupport();

 protected:
  // The fallback when the OpenGL drawing failed.
  void SwitchToWire();
  // The first mode that matches, as every paint and print picks it.
  enum class Mode { Wire, HideNon, HideDot, OpenGL };
  Mode CurrentMode();
  // The paint of the display mode.
  void DrawMode(platform::DC* pDC, Mode mode);
  // One step of printing, chosen by the mode (in the order of Mode), with
  // the printer's context as the one being drawn.
  using PrintSteps = std::array<int (VOpGLView::*)(platform::DC*, PrintInfo*), 4>;
  void PrintStep(platform::DC* pDC, PrintInfo* pInfo, const PrintSteps& steps);
  // The display-mode commands' state: a radio mark on the current one.
  void UpdateModeUi(CommandUi& ui);
  // The command of the current display mode.
  int CurrentModeCommand();
  // The model rendered into a memory bitmap of gl at the rectangle's size
  // over the background (alpha 0: transparent); 0 when it cannot be made.
  // The caller takes the picture and ends with TermMemDC.
  int RenderInto(OpGL& gl, const Prj& prj, const Scale& scale, const platform::Rect& rect,
                 std::uint32_t back, float alpha);
  // Has the drawing model made now when the message is the user's doing
  // (not a move, a release, a tick or a cursor question) and needs it: a
  // command other than choosing the shaded display, or in a line display
  // a click, a key or a wheel turn.
  void FinishDrawingFor(const ViewMsg& msg);
  void FinishDrawing();

 private:
  OpGL gl_;
  Status status_;
  d3D_PgonsA pgonsA_;
  q_DIB dib_;
  OpGL* pOpGL_ = &gl_;
  Status* pStatus_ = &status_;
  d3D_PgonsA* pPgonsA_ = &pgonsA_;
  platform::DC* printDC_ = nullptr;
  int curModeCmd_ = 0;
  int prevModeCmd_ = 0;
  // The left button as the last mouse message had it.
  bool buttonHeld_ = false;
  // The mesh is a shaded stand-in for the drawing made while it is turned.
  bool temporaryMesh_ = false;
  std::optional<E6> paintExtent_;
  std::function<bool()> drawingPending_;
  std::function<void()> finishDrawing_;
};

}  // namespace view
