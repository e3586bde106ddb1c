/*
 * Renders through OpenGL into framebuffer objects and reads the pixels back into bitmaps for the
 * window, files, the clipboard and printing. A view frame runs from MakeCurrent(TRUE) to
 * MakeCurrent(FALSE); an offscreen picture runs from InitMemDC through drawing and GetMemDIB to
 * TermMemDC. The scene calls act on the thread's current context and whichever framebuffer is
 * bound, so one of these must come first. The clear colour and the guards are shared by the whole
 * process, while the buffers, texture size and frame flags belong to each object.
 */
#include "view/opgl.h"

#include "image/dib_draw.h"
#include "view/picture_output.h"
#include "view/scene_setup.h"

#include "foundation/path.h"
#include "geometry/color.h"
#include "image/image.h"
#include "image/texture.h"
#include "platform/gl_context.h"
#include "settings/env.h"
#include "settings/error_collector.h"
#include "settings/function_guard.h"
#include "settings/profile.h"

// This must stand before the GL headers, which otherwise leave out the declarations of extension
// functions such as glBindFramebuffer.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

namespace {

constexpr const wchar_t* kSection981020 = L"OpenGL\\981020";
constexpr const char* kGuardSource = "T:\\Develop\\_.SRC\\_Dor\\OpGL";

// The calls a broken driver may crash in, guarded once per process.
AbortOnce& swap_guard() {
  static AbortOnce guard(L"::SwapBuffers", 0, kGuardSource);
  return guard;
}

AbortOnce& clear_guard() {
  static AbortOnce guard(L"ClearBack_::glClear", 0, kGuardSource);
  return guard;
}

// The collector's view of the calling thread's OpenGL errors.
class ThreadGlErrors : public GlErrorQueue {
 public:
  bool has_current_context() const override { return platform::GlContext::is_current_in_thread(); }
  // Reading an error also removes it from OpenGL's record, and zero means that none is left. The
  // query is meaningful only with a current context, which has_current_context tells.
  std::uint32_t next_error() override { return glGetError(); }
  std::wstring describe(std::uint32_t code) const override {
    // The library gives null for a code it does not know, which becomes an empty text. Widening
    // byte by byte suits plain ASCII messages.
    const auto* text = reinterpret_cast<const char*>(gluErrorString(code));
    return text != nullptr ? std::wstring(text, text + std::strlen(text)) : std::wstring();
  }
};

// Every constructor comes through here, possibly from several threads, but the queue is registered
// once. It is static because the collector is handed its address and may use it after the OpGL
// that installed it is gone.
void install_error_queue() {
  static ThreadGlErrors queue;
  static std::once_flag once;
  std::call_once(once, [] { Error::SetGlErrorQueue(&queue); });
}

// The clear colour is shared by every OpGL of the process, as the views
// expect; threads that render at once take turns with it.
struct ClearColour {
  std::mutex lock;
  float rgba[4] = {0.0f, 0.0f, 0.0f, 1.0f};
};

ClearColour& clear_colour() {
  static ClearColour colour;
  return colour;
}

P3 cross(const P3& a, const P3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

}  // namespace

OpGL::OpGL() { install_error_queue(); }

OpGL::~OpGL() {
  // The lists belong to the thread's context, which outlives this object.
  if (m_fontLists != 0 && platform::GlContext::is_current_in_thread()) {
    // The count has to match the 128 lists of a font, or some would stay allocated in the context.
    glDeleteLists(m_fontLists, 128);
  }
  EM.Flush();
}

int OpGL::TakeContext(const wchar_t* title) {
  std::wstring why;
  if (platform::GlContext::for_this_thread(&why) == nullptr) {
    EM.Set(std::wstring(title) + L" " + why);
    return 0;
  }
  return 1;
}

// ---- The view's rendering

int OpGL::OnCreate() {
  EM.CheckError(L"OnCreate Start");
  if (TakeContext(L"OpGL OnCreate") == 0) {
    EM.Flush();
    return 0;
  }
  EM.CheckError(L"OnCreate End  ");
  return 1;
}

int OpGL::OnDestroy() {
  m_windowBuffer.reset();
  m_windowPicture.Clear();
  m_current = 0;
  EM.Flush();
  return 1;
}

int OpGL::OnSize(unsigned, int cx, int cy) {
  // A minimised window can report a zero size; ignoring it keeps the last usable size for the next
  // frame.
  if (cx > 0 && cy > 0) m_clientSize = Pi2(cx, cy);
  return 1;
}

int OpGL::MakeCurrent(int isMake) {
  if (isMake != 0) {
    // An unfinished frame is only reported; the call goes on and binds the buffer again.
    if (m_current != 0) EM.Set(L"OpGL MakeCurrent(TRUE) \nＲＣをカレントから外されていない");
    if (TakeContext(L"OpGL wglMakeCurrent") == 0) return 0;
    // The client size starts at 0 x 0, so a frame begun before any OnSize still gets a buffer of
    // one pixel.
    const int width = std::max(m_clientSize.x, 1);
    const int height = std::max(m_clientSize.y, 1);
    if (!m_windowBuffer || m_windowBuffer->width() != width || m_windowBuffer->height() != height) {
      // The buffer is kept from frame to frame until the size changes. The old one is released
      // before its successor is made, so the two never take memory together, and a failure leaves
      // the pointer null, which makes the next frame try again.
      m_windowBuffer.reset();
      std::wstring why;
      m_windowBuffer = platform::GlFramebuffer::create(width, height, &why);
      if (!m_windowBuffer) {
        EM.Set(L"OpGL ClientDC " + why);
        return 0;
      }
    }
    m_windowBuffer->bind();
    m_current = isMake;
    return 1;
  }
  if (m_current == 0) {
    EM.Set(L"OpGL MakeCurrent(FALSE)\nＲＣをカレントにしていない");
    EM.Set(L"OpGL MakuCurrent(FALSE) CurrentDC==NULL");
    EM.Set(L"OpGL wglMakeCurrent GetSafeHdc");
  }
  {
    const AbortOnce::Run run(swap_guard());
    if (!run) return 0;
    if (m_windowBuffer && m_current != 0) {
      // The size comes from the buffer, not from m_clientSize, which OnSize may have changed since
      // the frame began; read_bgra needs room for the buffer's own pixels.
      m_windowPicture.Create(m_windowBuffer->width(), m_windowBuffer->height());
      m_windowBuffer->read_bgra(m_windowPicture.Pixels().data());
    }
  }
  // Unbinding keeps later drawing in this thread out of the finished frame.
  if (platform::GlContext::is_current_in_thread()) glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // The next ClearBack without a colour will read the settings again.
  m_cleared = 0;
  EM.Flush();
  m_current = 0;
  return 1;
}

// ---- The offscreen picture

int OpGL::InitMemDC(int cx, int cy) {
  EM.CheckError(L"InitMemDC Start");
  m_memBuffer.reset();
  // The header exists from here on, whatever fails below, as TermMemDC
  // expects.
  m_memDib.Create(std::max(cx, 1), std::max(cy, 1));
  if (TakeContext(L"InitMemDC --- Begin wglCreatContext(MemDC)") == 0) return 0;
  std::wstring why;
  // The buffer takes its size from the bitmap, after the sides were raised to at least 1, so that
  // GetMemDIB can read one straight into the other.
  m_memBuffer = platform::GlFramebuffer::create(m_memDib.GetWidth(), m_memDib.GetHeight(), &why);
  if (!m_memBuffer) {
    EM.Set(L"InitMemDC --- Begin wglMakeCurrent " + why);
    return 0;
  }
  m_memBuffer->bind();
  EM.CheckError(L"InitMemDC wglMakeCurrent");
  EM.Flush();
  return 1;
}

int OpGL::TermMemDC() {
  // A missing bitmap is reported, yet the remaining steps still run and simply find nothing to
  // release.
  if (m_memDib.IsEmpty()) EM.Set(L"OpGL::TermMemDC .... BMI == NULL");
  EM.CheckError(L"TermMemDC Start");
  if (m_memBuffer && platform::GlContext::is_current_in_thread()) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  m_memBuffer.reset();
  m_memDib.Clear();
  EM.CheckError(L"TermMemDC End  ");
  EM.Flush();
  return 1;
}

const q_DIB& OpGL::GetMemDIB() {
  // Every call reads the buffer again, so the result shows the drawing up to this moment. When
  // InitMemDC got no framebuffer, the bitmap is returned without a read. The reference is to the
  // member, which TermMemDC empties.
  if (m_memBuffer && !m_memDib.IsEmpty() && platform::GlContext::is_current_in_thread()) {
    m_memBuffer->read_bgra(m_memDib.Pixels().data());
  }
  return m_memDib;
}

// ---- Picture output

platform::Rect OpGL::GetImageRect(const platform::Rect& rect, int isPrint) {
  platform::Rect out = rect.empty() ? platform::Rect{0, 0, 10, 10} : rect;
  EnvOpenGL& env = Scene_DisplayOptions();
  unsigned size = isPrint != 0 ? env.GetImageSizePrint() : env.GetImageSizeFile();
  const int square = isPrint != 0 ? env.IsImageSquarePrint() : env.IsImageSquareFile();
  if (size == 0 || size == 1) size = 100;
  const auto width = static_cast<unsigned>(out.right - out.left);
  const auto height = static_cast<unsigned>(out.bottom - out.top);
  out.right = out.left + static_cast<int>(size);
  // Multiplying before dividing keeps the proportion in whole numbers: a 200 x 100 window at size
  // 500 gives 500 * 100 / 200 = 250 rows. A very flat window can come out as 0 rows, which
  // InitMemDC raises to 1.
  out.bottom = out.top + static_cast<int>(square != 0 ? size : size * height / width);
  return out;
}

int OpGL::CnvImage(const std::wstring& fileName) {
  const q_DIB& dib = GetMemDIB();
  if (dib.IsEmpty()) {
    EM.Set(L"OpGL::CnvImage ..... BMI == NULL");
    return 0;
  }
  std::wstring name;
  // WritePicture hands back the name it really used, which can differ from the requested one by an
  // added extension.
  const int written = view::WritePicture(dib, fileName, false, &name);
  if (name != fileName) EM.Set(name + L" として保存しました");
  EM.Flush();
  return written;
}

int OpGL::Draw(platform::DC* pDC, const platform::Rect& rect) {
  const q_DIB& dib = GetMemDIB();
  if (dib.IsEmpty() || pDC == nullptr) {
    EM.Set(L"OpGL::Draw ......... BMI == NULL");
    return 0;
  }
  EM.CheckError(L"OpGL::Draw StretchBltMode");
  // A failed transfer shows only in the collector; the result 1 means that there was a picture to
  // draw.
  if (DrawMemoryBitmap(*pDC, rect, dib, platform::SRCCOPY) == 0)
    EM.Set(L"OpGL::Draw StretchDIBits failed\nデバイスへの出力に失敗しました\n");
  EM.CheckError(L"OpGL::Draw StretchDIBits");
  EM.Flush();
  return 1;
}

int OpGL::CopyClipboard(view::Clipboard& clipboard) {
  EM.CheckError(L"CopyClipboard Start");
  const q_DIB& dib = GetMemDIB();
  if (dib.IsEmpty()) {
    EM.Set(L"OpGL::CopyClipboard  BMI == NULL");
    return 0;
  }
  view::ClipObjects objects;
  objects.bitmap = dib;
  // Only the top byte, the alpha, is changed: 0x00112233 becomes 0xFF112233. A picture drawn on a
  // transparent background would otherwise carry that transparency to the clipboard.
  for (std::uint32_t& p : objects.bitmap.Pixels()) p |= 0xFF000000u;  // the copy is opaque
  clipboard.Put(std::move(objects));
  EM.CheckError(L"CopyClipboard End");
  EM.Flush();
  return 1;
}

platform::Rect OpGL::GetPrintRect(const platform::DC* pDC) {
  int res = int(Profile(L"").GetInt(L"OpenGL\\981020", L"PrintRES", 2));
  res = std::max(res, 1);
  const int width = pDC != nullptr ? pDC->GetDeviceCaps(platform::HORZRES) : 0;
  const int height = pDC != nullptr ? pDC->GetDeviceCaps(platform::VERTRES) : 0;
  // GetImageRect keeps only the proportions. A page of 4800 x 6400 dots with PrintRES 2 enters as
  // 2400 x 3200, and a picture size of 600 without the square switch then gives 600 x 800. A null
  // context enters as an empty rectangle and so ends up square.
  return GetImageRect({0, 0, width / res, height / res}, 1);
}

int OpGL::OnBeginPrinting(platform::DC* pDC, view::PrintInfo*) {
  const platform::Rect r = GetPrintRect(pDC);
  // The bitmap exists even when the framebuffer could not be made, so OnEndPrinting is due in
  // either case.
  InitMemDC(r.right - r.left, r.bottom - r.top);
  return 1;
}

int OpGL::OnPrint(platform::DC* pDC, view::PrintInfo* pInfo) {
  Draw(pDC, pInfo != nullptr ? pInfo->rectDraw : platform::Rect{});
  return 1;
}

int OpGL::OnEndPrinting(platform::DC*, view::PrintInfo*) {
  TermMemDC();
  return 1;
}

// ---- Scene set-up

int OpGL::Projection_0(const Eye&, const E6&, const platform::Rect& rect, double) {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  const SceneViewport v = Scene_Viewport(rect);
  glViewport(v.x, v.y, v.width, v.height);
  return 1;
}

int OpGL::Projection_1(const Eye& eye, const E6& extent, const platform::Rect& rect,
                       double scaleExt) {
  const SceneVolume volume = Scene_Volume(eye, extent, rect, scaleExt);
  if (volume.parallel) {
    glOrtho(volume.left, volume.right, volume.bottom, volume.top, volume.nearPlane,
            volume.farPlane);
  } else {
    // The aspect ratio is 1 because the viewport set by Projection_0 is square; a viewport of
    // another shape would distort the picture.
    gluPerspective(volume.fovyDegrees, 1.0, volume.nearPlane, volume.farPlane);
  }
  return 1;
}

int OpGL::Projection(const Eye& eye, const E6& extent, const platform::Rect& rect,
                     double scaleExt) {
  Projection_0(eye, extent, rect, scaleExt);
  Projection_1(eye, extent, rect, scaleExt);
  return 1;
}

// Leaves the modelview matrix selected, so later matrix calls move the model and not the
// projection.
int OpGL::LookAt(const Eye& eye, const E6& extent) {
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  const SceneCamera camera = Scene_Camera(eye, extent);
  gluLookAt(camera.from.x, camera.from.y, camera.from.z, camera.to.x, camera.to.y, camera.to.z,
            camera.up.x, camera.up.y, camera.up.z);
  return 1;
}

int OpGL::ClearBack(const std::uint32_t* clearColor) {
  ClearColour& shared = clear_colour();
  float rgba[4];
  {
    // The lock covers only the shared colour. The values are copied to a local array, and the
    // OpenGL calls then run without holding up other threads.
    std::lock_guard<std::mutex> hold(shared.lock);
    if (clearColor != nullptr) {
      // Red sits in the lowest byte: 0x00FF8000 gives red 0, green 128 / 255 and blue 1. The
      // fourth value, the alpha, is left as it was.
      for (int i = 0; i < 3; ++i) shared.rgba[i] = float((*clearColor >> (8 * i)) & 0xFF) / 255.0f;
    } else if (m_cleared == 0) {
      // Without a system palette the window background is white.
      Profile own(L"");
      // Settings are read only when no colour is given and this object has not cleared since its
      // last frame ended. Later clears without a colour reuse the shared values, whichever object
      // set them last.
      const wchar_t* keys[] = {L"ClearColorR", L"ClearColorG", L"ClearColorB"};
      for (int i = 0; i < 3; ++i) shared.rgba[i] = float(own.GetFlt(kSection981020, keys[i], 1.0));
      shared.rgba[3] = float(own.GetFlt(kSection981020, L"ClearColorA", 0.0));
    }
    std::copy(std::begin(shared.rgba), std::end(shared.rgba), rgba);
  }
  const auto shade = GLenum(Profile(L"").GetInt(kSection981020, L"ShadeModel", GL_SMOOTH));
  glClearColor(rgba[0], rgba[1], rgba[2], rgba[3]);
  {
    const AbortOnce::Run run(clear_guard());
    if (!run) return 0;
    // This clear of the colour alone is the guarded trial; if the guard declines it, neither the
    // depth buffer nor the drawing state is touched.
    glClear(GL_COLOR_BUFFER_BIT);
  }
  glShadeModel(shade);
  glEnable(GL_DEPTH_TEST);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  m_cleared = 1;
  return 1;
}

int OpGL::ClearBack(std::uint32_t clearColor, float alpha) {
  {
    ClearColour& shared = clear_colour();
    // The inner block must end before ClearBack is called, because that takes the same lock and a
    // std::mutex cannot be locked twice by one thread.
    std::lock_guard<std::mutex> hold(shared.lock);
    shared.rgba[3] = alpha;
  }
  return ClearBack(&clearColor);
}

int OpGL::BaseLight(const P3* lPosition) {
  const SceneLight light = Scene_Light(lPosition);
  if (!light.specular) {
    // Material state persists in the context, so black is set explicitly to remove a highlight
    // left by an earlier call.
    const float none[4] = {0, 0, 0, 1};
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, none);
  } else {
    const float white[4] = {1, 1, 1, 1};
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, white);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 100.0f);
  }
  glLightfv(GL_LIGHT0, GL_AMBIENT, light.ambient);
  glLightfv(GL_LIGHT0, GL_DIFFUSE, light.diffuse);
  // OpenGL transforms a light position by the modelview matrix in force at this call, so LookAt
  // has to come first for a position given in model coordinates.
  glLightfv(GL_LIGHT0, GL_POSITION, light.position);
  glEnable(GL_LIGHTING);
  glEnable(GL_LIGHT0);
  return 1;
}

int OpGL::Material(float r, float g, float b, float a) {
  const float colour[4] = {r, g, b, a};
  glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, colour);
  // The material counts while lighting is on, the current colour while it is off; setting both
  // gives the same base colour either way.
  glColor4f(r, g, b, a);
  return 1;
}

int OpGL::Material(short color) {
  const std::uint32_t ref = ColorToRef(color);
  return Material(float(ref & 0xFF) / 255.0f, float((ref >> 8) & 0xFF) / 255.0f,
                  float((ref >> 16) & 0xFF) / 255.0f, 1.0f);
}

int OpGL::SetTexture(const Texture* image, const P2& texSize) {
  if (image == nullptr) {
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    return 1;
  }
  // A texture without pixels is refused before any state changes, so the previous texture stays in
  // force.
  if (image->GetARGB() == nullptr || image->GetWidth() == 0 || image->GetHeight() == 0) return 0;
  m_texSize = texSize.x <= 0 || texSize.y <= 0 ? P2(1.0, 1.0) : texSize;
  // Equal sides are taken as one given width, and the height follows the picture: size 2 with a
  // 200 x 100 image gives 2 / 200 * 100 = 1. The original image is measured, since the scaling
  // below may change its proportions.
  if (m_texSize.x == m_texSize.y) {
    m_texSize.y = m_texSize.x / image->GetWidth() * image->GetHeight();
  }
  Texture texture(*image);
  texture.ScalePow2();
  // The driver's own limit comes on top of the settings' one.
  GLint largest = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
  if (largest > 0 &&
      (texture.GetWidth() > unsigned(largest) || texture.GetHeight() > unsigned(largest))) {
    // Each side is limited by itself: with a limit of 2048, 4096 x 1024 becomes 2048 x 1024. The
    // model size in m_texSize is unaffected.
    texture.Stretch(std::min(texture.GetWidth(), unsigned(largest)),
                    std::min(texture.GetHeight(), unsigned(largest)));
    texture.ScalePow2();
  }
  // GL_RGBA with unsigned bytes expects red first in memory, which on a little-endian machine is
  // the ABGR word order.
  const std::uint32_t* pixels = texture.GetABGR();
  if (pixels == nullptr || texture.GetCount() == 0) return 0;
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, 4, GLsizei(texture.GetWidth()), GLsizei(texture.GetHeight()), 0,
               GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  // Only level 0 is loaded. The default minifying filter needs mipmaps, and without them the
  // texture would be incomplete and not be applied.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glEnable(GL_TEXTURE_2D);
  return 1;
}

int OpGL::SetTexture(const Texture* image, double texS) {
  return SetTexture(image, P2(texS, texS));
}

int OpGL::Line(const P3& s, const P3& e) {
  glBegin(GL_LINES);
  glVertex3d(s.x, s.y, s.z);
  glVertex3d(e.x, e.y, e.z);
  glEnd();
  return 1;
}

int OpGL::Face(const P3& p1, const P3& p2, const P3& p3, const P3& p4) {
  const P3 corners[4] = {p1, p2, p3, p4};
  P3 sum;
  // Sums the cross products of a fan around p1; the first and last terms vanish because one edge
  // is zero. A unit square running counter-clockwise in the xy plane gives (0, 0, 2), hence the
  // normal (0, 0, 1). Reversing the corner order flips the normal and with it the lighting.
  for (int i = 0; i < 4; ++i) sum = sum + cross(corners[i] - p1, corners[(i + 1) % 4] - p1);
  const P3 normal = sum.Uni();
  P2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  if (glIsEnabled(GL_TEXTURE_2D)) {
    const double sx = m_texSize.x <= 0 ? 1.0 : m_texSize.x;
    const double sy = m_texSize.y;
    const Prj along(normal, 'P', P3());
    for (int i = 0; i < 4; ++i) {
      const P2 projected = along.P3to2(corners[i]);
      // Values outside 0 to 1 are intended, as the texture wraps: a projected distance of 5 over a
      // texture size of 2 spans two and a half copies.
      uv[i] = P2(projected.x / sx, projected.y / sy);
    }
  }
  glBegin(GL_QUADS);
  glNormal3d(normal.x, normal.y, normal.z);
  for (int i = 0; i < 4; ++i) {
    glTexCoord2d(uv[i].x, uv[i].y);
    glVertex3d(corners[i].x, corners[i].y, corners[i].z);
  }
  glEnd();
  return 1;
}

// The repeated corner makes the second half of the quadrilateral empty, so it adds nothing to the
// normal or to the filled area.
int OpGL::Face(const P3& p1, const P3& p2, const P3& p3) { return Face(p1, p2, p3, p3); }
