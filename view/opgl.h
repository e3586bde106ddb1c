// OpGL: the OpenGL rendering of a view or of an offscreen picture. Every
// rendering goes into a framebuffer object of the calling thread's context
// (platform/gl_context.h): a view's into one of its client size, read back
// as the window picture when the frame is done; an offscreen picture's
// (previews, image files, print pages) into the memory bitmap made by
// InitMemDC. The scene set-up (projection, camera, clear, light, materials,
// textures) and single lines and faces draw into whichever is bound.
// Failures go to the error collector EM as texts, with a 0 result.
#pragma once

#include "geometry/eye.h"
#include "geometry/point.h"
#include "image/q_dib.h"
#include "platform/host.h"

#include <cstdint>
#include <memory>
#include <string>

class Texture;

namespace platform {
class DC;
class GlFramebuffer;
}  // namespace platform

namespace view {
class Clipboard;
struct PrintInfo;
}  // namespace view

class OpGL {
 public:
  OpGL();
  // Flushes the error collector; the framebuffers go with the object.
  virtual ~OpGL();
  OpGL(const OpGL&) = delete;
  OpGL& operator=(const OpGL&) = delete;

  // ---- The view's rendering

  // Takes the thread's context (made on the first call in the thread).
  // 1, or 0 with the reason in the collector.
  virtual int OnCreate();
  // Drops the view's framebuffer and flushes the collector; 1.
  virtual int OnDestroy();
  // Nothing is erased: the view paints the whole picture. 1.
  virtual int OnEraseBkgnd() { return 1; }
  // Keeps a size whose sides are both positive; 1.
  virtual int OnSize(unsigned nType, int cx, int cy);
  // TRUE: binds a framebuffer of the client size for the frame's drawing.
  // FALSE: ends the frame, reading the picture back as the window picture,
  // and forgets that the background was cleared.
  virtual int MakeCurrent(int isMake);
  virtual int IsCurrent() { return m_current; }
  // The last finished frame of the view, rows bottom-up.
  const q_DIB& GetWindowPicture() const { return m_windowPicture; }
  Pi2 GetClientSize() const { return m_clientSize; }

  // ---- The offscreen picture

  // A framebuffer of cx x cy pixels bound for drawing, and its bitmap
  // header; 0 when it cannot be made (TermMemDC is still due).
  virtual int InitMemDC(int cx, int cy);
  // Releases the framebuffer and the bitmap; 1 (a report when there was
  // none).
  virtual int TermMemDC();
  // Whether InitMemDC gave a bitmap that TermMemDC has not released.
  bool HasMemDC() const { return !m_memDib.IsEmpty(); }
  // The drawing so far, read back (32 bits a pixel, rows bottom-up, alpha
  // as drawn); empty without a memory bitmap.
  virtual const q_DIB& GetMemDIB();

  // ---- Picture output

  // The pixel rectangle of a picture for a window of the shape of rect,
  // from "ImageSizeFile" or "ImageSizePrint" and their square switches.
  virtual platform::Rect GetImageRect(const platform::Rect& rect, int isPrint);
  // Writes the memory bitmap as BMP or TGA by the name's extension; any
  // other extension gets ".tga" appended, and the name used is reported.
  // 1 when written; 0 without a memory bitmap or when writing failed.
  virtual int CnvImage(const std::wstring& fileName);
  // The memory bitmap drawn into the context fitted into rect (its own size
  // at the origin for an empty rect); 0 without a memory bitmap.
  virtual int Draw(platform::DC* pDC, const platform::Rect& rect);
  // The memory bitmap as the clipboard's picture; 0 without one.
  virtual int CopyClipboard(view::Clipboard& clipboard);

  // ---- Printing: one memory bitmap serves the whole job

  // The picture rectangle for the printer: its resolution divided by
  // "OpenGL\981020" / "PrintRES" (default 2, at least 1), through
  // GetImageRect.
  virtual platform::Rect GetPrintRect(const platform::DC* pDC);
  // The memory bitmap at the print size, bound for the page's rendering. 1.
  virtual int OnBeginPrinting(platform::DC* pDC, view::PrintInfo* pInfo);
  // The memory bitmap drawn into the page's drawing rectangle. 1.
  virtual int OnPrint(platform::DC* pDC, view::PrintInfo* pInfo);
  virtual int OnEndPrinting(platform::DC* pDC, view::PrintInfo* pInfo);

  // ---- Scene set-up

  // A square viewport of the larger side, centred on rect.
  virtual int Projection_0(const Eye& eye, const E6& extent, const platform::Rect& rect,
                           double scaleExt);
  // The parallel or perspective projection that holds the extent enlarged
  // by "OrthoExtentZoom" x scaleExt, within rect in both directions.
  virtual int Projection_1(const Eye& eye, const E6& extent, const platform::Rect& rect,
                           double scaleExt);
  virtual int Projection(const Eye& eye, const E6& extent, const platform::Rect& rect,
                         double scaleExt);
  // The camera at the eye offset from the target (the parallel eye looks at
  // the target less the extent's centre), z up unless looking along z.
  virtual int LookAt(const Eye& eye, const E6& extent);
  // Clears colour and depth to clearColor (0x00BBGGRR; the alpha of the
  // clear colour stays), or, without one, to the settings' colour read on
  // the first clear after each frame. 0 when the guarded clear was declined.
  virtual int ClearBack(const std::uint32_t* clearColor);
  // The same with the alpha of the clear colour set too: 0 gives a
  // transparent background that the drawing covers with opaque pixels.
  virtual int ClearBack(std::uint32_t clearColor, float alpha);
  // Light 0 from the settings, at lPosition when given.
  virtual int BaseLight(const P3* lPosition);
  // Diffuse material of both sides and the current colour.
  virtual int Material(float r, float g, float b, float a);
  virtual int Material(short color);
  // Loads the texture (made square with power-of-two sides within the
  // limits of the settings and of the driver) repeating every texSize
  // model units; null switches texturing off. 0 for a texture without
  // pixels.
  virtual int SetTexture(const Texture* image, const P2& texSize);
  virtual int SetTexture(const Texture* image, double texS);
  virtual int Line(const P3& s, const P3& e);
  // One quadrilateral with its normal and, while texturing, coordinates
  // that repeat every texture size along the face's own axes.
  virtual int Face(const P3& p1, const P3& p2, const P3& p3, const P3& p4);
  virtual int Face(const P3& p1, const P3& p2, const P3& p3);

  P2 GetTextureSize() const { return m_texSize; }

  // ---- Outline text (no program of the suite draws it; it is part of the
  // interface)

  // Makes the 128 display lists of the outline font `face` for the codes 0
  // to 127 in the current context: each draws its glyph as filled polygons
  // in units of the font's em (1.0), extruded by `extrusion` towards -z
  // when positive, and moves on by the glyph's advance. 0, with a report,
  // when nothing is being drawn (no frame of the view, no memory bitmap) or
  // no lists can be had; else 1, with no lists (GetFontLists 0) when the
  // face gives no outlines.
  virtual int MakeFontList(const std::wstring& face, float extrusion);
  // Draws str in the outline font (made first, in the face "Ariel", when
  // there is none) at p, turned towards direction and scaled by scale.
  // Characters outside 0-127 draw nothing. 0 when there are no font lists,
  // else 1.
  virtual int TextOutW(const P3& p, const std::wstring& str, double scale, const P3& direction);
  // The first of the font's 128 display lists; 0 when there are none.
  unsigned int GetFontLists() const { return m_fontLists; }

 private:
  // The thread's context made current; 0 with a report when there is none.
  int TakeContext(const wchar_t* title);

  int m_current = 0;
  int m_cleared = 0;
  Pi2 m_clientSize{0, 0};
  P2 m_texSize{1.0, 1.0};
  std::unique_ptr<platform::GlFramebuffer> m_windowBuffer;
  q_DIB m_windowPicture;
  std::unique_ptr<platform::GlFramebuffer> m_memBuffer;
  q_DIB m_memDib;
  unsigned int m_fontLists = 0;
};
