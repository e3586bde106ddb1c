/*
 * Records drawings into WMF or EMF files and plays such files back, fitted into a rectangle. A
 * MetaFile is named, Create opens one of its two recorders, the caller draws through GetMetaDC,
 * and the file is written at Close; Draw then reads the file by name and passes the checked bytes
 * to DrawMetafile. MetaFileSE adds generated names and uses the file system as a cache of caption,
 * title and icon pictures. EnhMetaF is a separate EMF recorder with its own Draw, and shares only
 * the file probe, the reader and the fitting code with MetaFile.
 */
#include "draw2d/metafile.h"

#include "foundation/cache_file.h"
#include "foundation/deferred_delete.h"
#include "foundation/file_ops_older.h"
#include "foundation/file_status.h"
#include "foundation/path.h"
#include "foundation/string_edit.h"
#include "foundation/suite_folders.h"
#include "foundation/text_escape.h"
#include "foundation/time_text.h"
#include "platform/emf_player.h"
#include "platform/emf_recorder.h"
#include "platform/file_icon.h"
#include "platform/shared_file.h"
#include "platform/text_codec.h"
#include "platform/wmf_player.h"
#include "platform/wmf_recorder.h"
#include "settings/env.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <vector>

using platform::Rect;

namespace {

// GetAPMFile compares the first four bytes of a file, read low byte first, with this key before it
// accepts the rest as a placeable header.
constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7;

// Metafiles larger than this are not read.
constexpr std::uint64_t kMaxMetafile = std::uint64_t(1) << 31;

std::optional<std::vector<std::uint8_t>> ReadWhole(const std::wstring& path) {
  return platform::ReadWholeFile(path, kMaxMetafile);
}

// Whether `path` can be written (its old content, if any, stays).
bool CanWrite(const std::wstring& path) {
  // Opening for replacement and then abandoning lets Create report an unwritable path before the
  // caller has drawn anything. The recorder's own Save can still fail later, so Close has a result
  // of its own.
  platform::SharedFile file;
  if (file.open(path, platform::FileAccess::replace) != platform::OpenResult::opened) return false;
  file.abandon();
  return true;
}

// The picture of `w` x `h` fitted into `rect` with its aspect kept and
// centred, `margin` pixels in from every side.
Rect Fit(const Rect& rect, double w, double h, int margin) {
  // A 200 x 100 picture in a 100 x 100 rectangle has ratios 0.5 and 1, so the width limits it: fw
  // is 100, fh is 50, and the result is (0, 25, 100, 75). With a margin of 3 it is (3, 28, 97,
  // 72). Both w and h are divisors, so callers rule out zero first.
  const double rw = rect.right - rect.left;
  const double rh = rect.bottom - rect.top;
  double fw = rw;
  double fh = rw * h / w;
  if (rw / w > rh / h) {
    fw = rh * w / h;
    fh = rh;
  }
  // The halves are cut to whole pixels and laid out on both sides of the centre, so the result has
  // even sides: a width of 101 gives a half of 50 and a width of 100.
  const int half_w = int(fw * 0.5);
  const int half_h = int(fh * 0.5);
  const int cx = (rect.left + rect.right) / 2;
  const int cy = (rect.top + rect.bottom) / 2;
  return {cx - half_w + margin, cy - half_h + margin, cx + half_w - margin, cy + half_h - margin};
}

// The size a picture without one of its own is fitted by: the device's.
platform::Size DeviceSize(platform::DC& dc) {
  // Without an attribute context there is no device to ask, so a fixed size supplies the aspect
  // ratio.
  if (!dc.HasAttribDC()) return {1024, 768};
  return {dc.GetDeviceCaps(platform::HORZRES), dc.GetDeviceCaps(platform::VERTRES)};
}

// The picture of `w` x `h` fitted into `rect` as MetaFile::Draw fits it,
// a margin of a hundredth of the rectangle's sides in; nothing for a
// picture without area.
std::optional<Rect> DrawTarget(const Rect& rect, double w, double h) {
  // The test is on the truncated sides, so a picture less than one unit wide or high counts as
  // empty too. It also keeps zero out of the divisions in Fit.
  if (int(w) == 0 || int(h) == 0) return std::nullopt;
  // The added 1 keeps at least one pixel of margin on small rectangles; 700 x 700 gives 1400 / 100
  // + 1 = 15.
  const int margin = ((rect.right - rect.left) + (rect.bottom - rect.top)) / 100 + 1;
  return Fit(rect, w, h, margin);
}

std::wstring ModuleTitle() { return GetFileTitle(GetModuleFileNameW()); }

}  // namespace

// ---- MetaFile -----------------------------------------------------------------

MetaFile::MetaFile(int isWmf_) : isWmf(isWmf_) {}

// isWmf has to be set before SetFileName, which reads it when the extension is neither of the two;
// such a name therefore becomes an EMF. A virtual call from a constructor runs this class's own
// version, not a derived one.
MetaFile::MetaFile(const wchar_t* fn) : isWmf(0) { SetFileName(fn); }

// The object owns the file named in apmName, whether GetAPMFile made it or SetAPMFName named it,
// and deletes it here. A recording that is still open is not saved, so Close must have been called
// before.
MetaFile::~MetaFile() {
  if (!apmName.empty() && FileIsExist(apmName)) {
    std::error_code ec;
    // The overload with an error code is used because an exception must not leave a destructor; a
    // failed removal is ignored.
    std::filesystem::remove(platform::to_utf8(apmName), ec);
    apmName.clear();
  }
}

int MetaFile::SetFileName(const wchar_t* fn) {
  if (fn == nullptr || *fn == 0) return 0;
  std::wstring name = fn;
  const std::wstring ext = String_ToLower(GetFileExt(name));
  if (ext == L"wmf") {
    isWmf = 1;
  } else if (ext == L"emf") {
    isWmf = 0;
  } else {
    // The kind stays as it was and decides the ending: with isWmf 0, "a.b" becomes "a.b.emf",
    // while "a.WMF" would have switched the kind and kept its name.
    name += isWmf ? L".wmf" : L".emf";
  }
  fileName = name;
  return 1;
}

// The fallback means that Create has a name even for an unnamed object. CreateGetMetaDC recognises
// an unnamed object by comparing with this same text, so both places must change together.
std::wstring MetaFile::GetFileName() const {
  if (!fileName.empty()) return fileName;
  return GetTempPathW() + (isWmf ? L"Error.Wmf" : L"Error.Emf");
}

// The empty rectangle makes the other overload choose the area, and the null name leaves the one
// just set alone.
int MetaFile::Create(MetaFileWindow* wnd, const wchar_t* fn) {
  if (fn != nullptr && *fn != 0) SetFileName(fn);
  return Create(wnd, Rect{}, nullptr);
}

int MetaFile::Create(MetaFileWindow* wnd, const Rect& drawRect, const wchar_t* fn) {
  if (fn != nullptr && *fn != 0) SetFileName(fn);
  const std::wstring name = GetFileName();
  if (name.empty()) return 0;
  refWnd = wnd;
  Rect work = drawRect;
  if (work.empty()) work = wnd != nullptr ? wnd->ClientRect() : Rect{0, 0, 700, 700};
  // Dropping both recorders before the probe means that a failed Create leaves GetMetaDC returning
  // null, and that at most one recorder exists afterwards. An unfinished earlier recording is lost
  // without being saved.
  emf.reset();
  wmf.reset();
  // The folder comes first, since the probe below cannot open a file in a folder that does not
  // exist.
  CreateFolder(GetFileDir(name));
  if (!CanWrite(name)) return 0;
  if (isWmf) {
    // The placeable header tells players the picture's size.
    wmf = std::make_unique<platform::WmfRecordingDC>(work);
    return 1;
  }
  // The frame in 0.01 mm by the reference display's whole factors, unless
  // the picture is to take the size of what is drawn.
  Rect frame;
  // With the setting at its default of 1 the frame stays empty and the recorder sizes the picture
  // by its contents.
  if (Env_GetInt(L"Draw", L"MetaFile_Create_UseSmallest", 1) == 0) {
    const platform::DeviceCaps ref = platform::EmfRecordingDC::ReferenceDevice();
    // For a display 1920 pixels wide at 96 DPI this is 508 mm, and 508 * 100 / 1920 is cut to 26
    // hundredths of a millimetre per pixel, so an area 700 pixels wide gets a frame of 18200.
    const int fx = int(std::lround(ref.width * 25.4 / ref.dpi_x)) * 100 / ref.width;
    const int fy = int(std::lround(ref.height * 25.4 / ref.dpi_y)) * 100 / ref.height;
    frame = {work.left * fx, work.top * fy, work.right * fx, work.bottom * fy};
  }
  // The application's and the picture's names, each ended by a NUL, and a
  // second NUL at the end.
  std::wstring description = ModuleTitle() + L'\0' + GetFileTitle(name) + L'\0' + L'\0';
  emf = std::make_unique<platform::EmfRecordingDC>(description, frame);
  return 1;
}

platform::DC* MetaFile::GetMetaDC() {
  if (emf) return emf.get();
  return wmf.get();
}

// The name is asked for again here, so a SetFileName after Create changes where the file goes,
// while the open recorder still decides its format. Both recorders are released even if Save
// fails, which ends the life of the pointer GetMetaDC gave out and makes a second Close return 0.
int MetaFile::Close() {
  if (!emf && !wmf) return 0;
  const std::wstring name = GetFileName();
  const bool written = emf ? emf->Save(name) : wmf->Save(name);
  emf.reset();
  wmf.reset();
  return written ? 1 : 0;
}

// Only a name that was really set is played, not the fallback of GetFileName. The result of Draw
// is not passed on.
int MetaFile::Play(MetaFileWindow* wnd, const wchar_t* fn) {
  if (wnd == nullptr) return 0;
  if (fn != nullptr && *fn != 0) SetFileName(fn);
  if (fileName.empty() || !FileIsExist(fileName)) return 0;
  std::unique_ptr<platform::DC> dc = wnd->ClientDC();
  if (!dc) return 0;
  Draw(dc.get(), wnd->ClientRect());
  return 1;
}

int MetaFile::Draw(platform::DC* pDC, const Rect& rect) {
  if (pDC == nullptr || fileName.empty() || !FileIsExist(fileName)) return 0;
  std::optional<std::vector<std::uint8_t>> bytes = ReadWhole(fileName);
  if (!bytes) return 1;
  // The kind set from the file's name picks the parser; the contents are not used to choose it.
  // The byte buffer is handed over to the check instead of being copied.
  if (isWmf) {
    if (const auto file = platform::WmfFile::Check(std::move(*bytes)))
      DrawMetafile(*pDC, rect, *file);
  } else if (const auto file = platform::EmfFile::Check(std::move(*bytes))) {
    DrawMetafile(*pDC, rect, *file);
  }
  return 1;
}

// The header is read and the copy made only while apmName is empty; otherwise the stored name is
// returned without touching the file. If making the copy fails, apmName stays empty and the next
// call tries again.
std::wstring MetaFile::GetAPMFile(const wchar_t* fn) {
  if (fn != nullptr && *fn != 0) SetFileName(fn);
  if (fileName.empty() || !FileIsExist(fileName)) return {};
  if (apmName.empty()) {
    apmHeader = {};
    const std::optional<std::vector<std::uint8_t>> bytes = ReadWhole(fileName);
    // The reads below reach byte 21, so a shorter file must be turned away first.
    if (!bytes || bytes->size() < 22) return {};
    const std::uint8_t* b = bytes->data();
    // Joins two bytes with the low one first, whatever the byte order of the machine: D7 CD gives
    // 0xCDD7, and with C6 9A as the high half the key is 0x9AC6CDD7.
    auto u16 = [&](int at) { return std::uint16_t(b[at] | b[at + 1] << 8); };
    const std::uint32_t key = u16(0) | std::uint32_t(u16(2)) << 16;
    if (key != kPlaceableKey) return {};
    apmHeader = {key,
                 std::int16_t(u16(6)),
                 std::int16_t(u16(8)),
                 std::int16_t(u16(10)),
                 std::int16_t(u16(12)),
                 u16(14),
                 u16(20)};
    apmName = GetWMF_DeleteAPM_FH(fileName.c_str());
  }
  return apmName;
}

// Naming a file here hands it to this object, whose destructor removes it. Null or an empty name
// makes the destructor leave files alone and the next GetAPMFile make a new copy.
int MetaFile::SetAPMFName(const wchar_t* apn) {
  apmName = apn != nullptr ? apn : L"";
  return 1;
}

// Only a placeable file carries a size; the others are given the proportions of the device they
// are played on.
void DrawMetafile(platform::DC& dc, const Rect& rect, const platform::WmfFile& file) {
  const platform::WmfInfo& info = file.GetInfo();
  const platform::Size size = info.placeable ? info.size : DeviceSize(dc);
  if (const std::optional<Rect> target = DrawTarget(rect, size.cx, size.cy))
    platform::PlayMetaFile(dc, file, *target);
}

void DrawMetafile(platform::DC& dc, const Rect& rect, const platform::EmfFile& file) {
  const platform::emf::Header& header = file.GetHeader();
  double w = 0;
  double h = 0;
  if (Env_GetInt(L"Draw", L"MetaFile_Draw_UseBounds", 1) != 0) {
    w = header.bounds.right - header.bounds.left;
    h = header.bounds.bottom - header.bounds.top;
  } else {
    const platform::Size device = DeviceSize(dc);
    w = device.cx;
    h = device.cy;
    const float hr = float(dc.GetDeviceCaps(platform::HORZRES));
    const float vr = float(dc.GetDeviceCaps(platform::VERTRES));
    const float hs = float(dc.GetDeviceCaps(platform::HORZSIZE)) * 100;
    const float vs = float(dc.GetDeviceCaps(platform::VERTSIZE)) * 100;
    if (hs > 0 && vs > 0) {
      // Converts the frame from hundredths of a millimetre to device pixels, cutting each edge
      // before subtracting. On a device of 1920 pixels and 508 mm, a right edge of 18200 becomes
      // 18200 * 1920 / 50800 = 687. If the device reports no physical size, its pixel size set
      // above remains.
      w = std::trunc(header.frame.right * hr / hs) - std::trunc(header.frame.left * hr / hs);
      h = std::trunc(header.frame.bottom * vr / vs) - std::trunc(header.frame.top * vr / vs);
    }
  }
  if (const std::optional<Rect> target = DrawTarget(rect, w, h))
    platform::PlayEnhMetaFile(dc, file, *target);
}

// The first bytes are dropped without looking at them, so the caller must know that the file has a
// placeable header, as GetAPMFile does from the key.
std::wstring GetWMF_DeleteAPM_FH(const wchar_t* fileName) {
  if (fileName == nullptr) return {};
  const std::optional<std::vector<std::uint8_t>> bytes = ReadWhole(fileName);
  if (!bytes) return {};
  const std::wstring folder = Get_Quenta_tmp_name(L"WMF.tmp");
  if (folder.empty()) return {};
  // A name of its own in the private work folder: the file's name with a
  // unique part before its extension.
  const std::wstring name = Path_GetName(fileName);
  std::string pattern = platform::to_utf8(Path_AddLastSP(folder) + GetFileTitle(name)) +
                        ".XXXXXX." + platform::to_utf8(GetFileExt(name));
  // mkstemps wants the length of what follows the six X characters, dot included: "wmf" gives 3 +
  // 1 = 4.
  const int suffix = int(GetFileExt(name).size()) + 1;
  // Creates the file at once and writes the chosen characters into pattern, so the name is taken
  // from this moment. The descriptor is not needed, as the contents go through SharedFile.
  const int fd = ::mkstemps(pattern.data(), suffix);
  if (fd < 0) return {};
  ::close(fd);
  const std::wstring copy = platform::from_utf8(pattern);
  // Registered before the write, because the file already exists and has to be deleted at the end
  // even when the steps below fail.
  DelFF_AE_Add(copy);
  DelFF_AE_Add(folder);
  platform::SharedFile out;
  if (out.open(copy, platform::FileAccess::replace) != platform::OpenResult::opened) return {};
  // For a file shorter than the header this keeps the pointer within the buffer and the unsigned
  // subtraction below from wrapping; the copy is then empty.
  const std::size_t skip = std::min<std::size_t>(22, bytes->size());
  if (!out.write(bytes->data() + skip, bytes->size() - skip)) {
    out.abandon();
    return {};
  }
  return out.close() ? copy : std::wstring();
}

// ---- MetaFileSE -----------------------------------------------------------------

namespace {

// Shared by all MetaFileSE objects of the process, so that names made within the same second
// differ.
int name_counter = 0;

// The root of the pictures: private to the user in the suite's temporary
// tree, ending in "/"; empty when it cannot be made so.
std::wstring Root() {
  const std::wstring root = Get_Quenta_tmp_name(L"MFSE.tmp");
  return root.empty() ? root : Path_AddLastSP(root);
}

// An empty root is passed on as empty, so that sub alone is not taken for a folder relative to the
// current one.
std::wstring UnderRoot(const wchar_t* sub) {
  const std::wstring root = Root();
  return root.empty() ? root : root + sub;
}

}  // namespace

std::wstring MetaFileSE::GetMFSE_Root() { return Root(); }
std::wstring MetaFileSE::GetMFSE_Temp() { return UnderRoot(L"_MetaFSE.tmp/"); }
std::wstring MetaFileSE::GetMFSE_Cache() { return UnderRoot(L"Cache/"); }
std::wstring MetaFileSE::GetMFSE_Recent() { return UnderRoot(L"RecentFM/"); }

// The name is built without an extension and SetFileName adds it. With the prefix "mfse", the
// third name made, at 14:05:09, ends in mfse/140509_003.emf.
int MetaFileSE::SetNamePrefix(const std::wstring& prefix) {
  ++name_counter;
  wchar_t count[16];
  std::swprintf(count, 16, L"%03d", name_counter);
  const std::wstring name = GetMFSE_Temp() + (prefix.empty() ? L"_" : prefix) + L"/" +
                            Now_Format(L"%H%M%S") + L"_" + count;
  SetFileName(name.c_str());
  return 1;
}

platform::DC* MetaFileSE::CreateGetMetaDC(MetaFileWindow* wnd, const Rect& rect, int delFileE) {
  if (GetFileName() == GetTempPathW() + (IsWmf() ? L"Error.Wmf" : L"Error.Emf"))
    SetNamePrefix(L"mfse");
  if (!Create(wnd, rect, nullptr)) return nullptr;
  if (delFileE) DelFF_AE_Add(GetFileName());
  return GetMetaDC();
}

// The file name is the whole cache key: a file that already has it is returned without comparing
// text, colour or layout.
std::wstring MetaFileSE::MakeTextMF(const std::wstring& name, const std::wstring& text,
                                    platform::COLORREF color, bool withColor, bool singleLine) {
  MetaFileSE mf;
  mf.SetFileName(name.c_str());
  if (FileIsExist(mf.GetFileName())) return mf.GetFileName();
  // The box: W = max(10, trunc(sqrt(n) + 2)) x 50 wide, measured by DrawText.
  const int n = int(text.size());
  // Up to 80 characters give the minimum of 10 and a width of 500; 100 characters give 12 and 600.
  // The height is only a start value, replaced by the measurement.
  Rect box{0, 0, std::max(10, int(std::sqrt(double(n)) + 2)) * 50, 10};
  platform::LOGFONTW lf = platform::GetStockFont(platform::DEFAULT_GUI_FONT).GetLogFont();
  lf.lfHeight = 100;
  const platform::Font font(lf);
  const std::uint32_t layout = singleLine ? platform::DT_SINGLELINE : platform::DT_WORDBREAK;
  {
    // A throwaway recorder serves as the measuring context and is never saved. DT_CALCRECT draws
    // nothing but adjusts box, which then becomes the area of the real recording.
    platform::EmfRecordingDC measure;
    measure.SelectObject(font);
    measure.DrawText(text, &box, platform::DT_CALCRECT | layout);
  }
  platform::DC* dc = mf.CreateGetMetaDC(nullptr, box, 1);
  // The path is returned on failure too, so a caller can't take it as proof that the file exists.
  if (dc == nullptr) return mf.GetFileName();
  const int bk = dc->SetBkMode(platform::TRANSPARENT);
  const platform::Font old_font = dc->SelectObject(font);
  const platform::COLORREF old_color = withColor ? dc->SetTextColor(color) : 0;
  Rect draw = box;
  dc->DrawText(text, &draw, layout | platform::DT_NOCLIP);
  // The old state has to be put back before Close, which destroys the recorder that dc points to.
  dc->SelectObject(old_font);
  if (withColor) dc->SetTextColor(old_color);
  dc->SetBkMode(bk);
  mf.Close();
  return mf.GetFileName();
}

std::wstring MetaFileSE::MakeTitleMF(const wchar_t* caption, platform::COLORREF color,
                                     int isSingleLine) {
  const std::wstring text = caption != nullptr ? caption : L"";
  wchar_t hex[16];
  // The colour is part of the name, so one caption in two colours makes two files: "Abc" in 0xff
  // is stored as CAPTION_ff.Abc.emf.
  std::swprintf(hex, 16, L"%x", color);
  const std::wstring name =
      GetMFSE_Temp() + L"FT_MF/CAPTION_" + ChangeFileSeparator(std::wstring(hex) + L"." + text);
  return MakeTextMF(name, text, color, true, isSingleLine != 0);
}

// The key comes from the path while the picture shows only the title. The colour 0 is not applied,
// as withColor is false.
std::wstring MetaFileSE::MakeFTitleMF(const wchar_t* fileName) {
  const std::wstring source = fileName != nullptr ? fileName : L"";
  const std::wstring name =
      GetMFSE_Temp() + L"FT_MF/FT_" + ChangeFileSeparator(CacheFile::CutPathName(source.c_str()));
  return MakeTextMF(name, GetFileTitle(source), 0, false, false);
}

std::wstring MetaFileSE::MakeIconMF(const wchar_t* fileName, int smallIcon) {
  const std::wstring source = fileName != nullptr ? fileName : L"";
  MetaFileSE mf;
  // With the modification time in the name, a changed source gets a new picture instead of the old
  // one. The endings keep the two sizes apart, and SetFileName adds ".emf" after them.
  const std::wstring name = GetMFSE_Temp() + L"IconMF/" + ChangeFileSeparator(source) + L"." +
                            MetaFileSE__GetMTimeStr(source.c_str()) + (smallIcon ? L".s" : L"._");
  mf.SetFileName(name.c_str());
  if (FileIsExist(mf.GetFileName()) || !FileIsExist(source)) return mf.GetFileName();
  const int size = smallIcon ? 16 : 32;
  platform::DC* dc = mf.CreateGetMetaDC(nullptr, {0, 0, size, size}, 1);
  if (dc == nullptr) return mf.GetFileName();
  const platform::Bitmap icon = platform::FileTypeIcon(source, size);
  // A file type without an icon still gets its file, with nothing drawn in it, so it is not looked
  // up again.
  if (icon) dc->DrawIcon(0, 0, icon);
  mf.Close();
  return mf.GetFileName();
}

std::time_t MetaFileSE::MetaFileSE__GetMTime(const wchar_t* path) {
  const F_Stat status(path != nullptr ? path : L"");
  return status.IsError() ? std::time(nullptr) : std::time_t(status.GetMTime());
}

std::wstring MetaFileSE::MetaFileSE__GetMTimeStr(const wchar_t* path) {
  const std::time_t t = MetaFileSE__GetMTime(path);
  std::tm local{};
  localtime_r(&t, &local);
  return Time_Format(local, L"%Y%m%d.%H%M%S");
}

// A picture that is missing or read-only counts as checked and is left alone. After a removal the
// picture no longer exists, which is what makes the Make functions record it again.
int MetaFileSE::Check_TimeMF(const wchar_t* m_f_Name, const wchar_t* fileName) {
  if (m_f_Name == nullptr || String_ToLower(GetFileExt(m_f_Name)) != L"emf") return 0;
  if (!FileIsExist(m_f_Name) || FileIsReadOnly(m_f_Name)) return 1;
  const std::int64_t picture = F_Stat(m_f_Name).GetMTime();
  const std::int64_t source = F_Stat(fileName != nullptr ? fileName : L"").GetMTime();
  // A difference of 5 seconds keeps the picture and 6 removes it, in either direction.
  // UpdateTimeMF brings the difference to zero, so it belongs after each new recording; otherwise
  // the picture carries the time it was recorded.
  if (std::llabs(picture - source) <= 5) return 1;
  std::error_code ec;
  std::filesystem::remove(platform::to_utf8(m_f_Name), ec);
  return ec ? 0 : 1;
}

int MetaFileSE::UpdateTimeMF(const wchar_t* m_f_Name, const wchar_t* fileName) {
  if (m_f_Name == nullptr || fileName == nullptr || !FileIsExist(m_f_Name) ||
      !FileIsExist(fileName))
    return 0;
  return FileSetSameMTime(m_f_Name, fileName) ? 1 : 0;
}

// ---- EnhMetaF -----------------------------------------------------------------

namespace {
int emf_counter = 0;
}  // namespace

EnhMetaF::EnhMetaF() = default;

// Unlike MetaFile, an object destroyed while recording still writes its file.
EnhMetaF::~EnhMetaF() { Close(); }

// Null keeps the current name, whereas an empty string clears it and so has a new one generated.
int EnhMetaF::Create(const wchar_t* emfName) {
  if (emfName != nullptr) SetNameEMF(emfName);
  if (name.empty()) {
    ++emf_counter;
    name = Path_AddLastSP(Get_Quenta_tmp_date()) + Now_Format(L"%H%M%S_") +
           std::to_wstring(emf_counter) + L".emf";
  }
  // A running recording goes on and is not restarted; a name given with this call still takes
  // effect, because Close saves under the name held then.
  if (dc) return 1;
  if (!CanWrite(name)) return 0;
  dc = std::make_unique<platform::EmfRecordingDC>();
  return 1;
}

int EnhMetaF::Close() {
  if (!dc) return 1;
  const bool written = dc->Save(name);
  dc.reset();
  return written ? 1 : 0;
}

// Starts a recording when none is running, so calling it after Close begins a new one that will
// replace the file just written.
platform::DC* EnhMetaF::GetMetaDC() { return Create(nullptr) ? dc.get() : nullptr; }

platform::DC* EnhMetaF::GetDC(const wchar_t* emfName) {
  if (!Create(emfName)) return nullptr;
  return GetMetaDC();
}

int EnhMetaF::SetNameEMF(const wchar_t* emfName) {
  name = emfName != nullptr ? emfName : L"";
  return 1;
}

// Returns 0 also for a file that cannot be read or fails the check, where MetaFile::Draw returns
// 1. The file is read from disk, so an open recording has to be closed before it can be seen here.
int EnhMetaF::Draw(platform::DC* pDC, const Rect& rect) {
  if (pDC == nullptr || name.empty() || !FileIsExist(name)) return 0;
  std::optional<std::vector<std::uint8_t>> bytes = ReadWhole(name);
  if (!bytes) return 0;
  const std::optional<platform::EmfFile> file = platform::EmfFile::Check(std::move(*bytes));
  if (!file) return 0;
  const platform::Rect& bounds = file->GetHeader().bounds;
  const double w = bounds.right - bounds.left;
  const double h = bounds.bottom - bounds.top;
  // Bounds without width or height have no aspect to keep and would divide by zero in Fit, so the
  // whole rectangle is used.
  const Rect target = int(w) != 0 && int(h) != 0 ? Fit(rect, w, h, 0) : rect;
  platform::PlayEnhMetaFile(*pDC, *file, target);
  return 1;
}

int EnhMetaF::Draw(MetaFileWindow* wnd, const wchar_t* emfName) {
  if (emfName != nullptr) SetNameEMF(emfName);
  if (wnd == nullptr) return 0;
  std::unique_ptr<platform::DC> client = wnd->ClientDC();
  if (!client) return 0;
  return Draw(client.get(), wnd->ClientRect());
}
