// Metafiles of the suite: a WMF or EMF recorded into a named file through a
// recording context and played into any drawing context, fitted into a
// rectangle with its aspect kept (`MetaFile`); the EMF pictures of captions,
// file titles and icons kept under the temporary folder (`MetaFileSE`); and
// the lighter EMF-only recorder and player that names its files after the
// time of day (`EnhMetaF`).
//
// Recording needs no window: every recording takes the reference display
// (platform::EmfRecordingDC::ReferenceDevice) as its device, so pictures
// are made the same way with or without a user interface. A file is written
// whole when its recording is closed.
#pragma once

#include "platform/dc.h"

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>

namespace platform {
class EmfFile;
class EmfRecordingDC;
class WmfFile;
class WmfRecordingDC;
}  // namespace platform

// A window as the metafiles see it: its client area, and a context that
// draws on it (null when it cannot be had).
class MetaFileWindow {
 public:
  virtual ~MetaFileWindow() = default;
  virtual platform::Rect ClientRect() const = 0;
  virtual std::unique_ptr<platform::DC> ClientDC() = 0;
};

class MetaFile {
 public:
  explicit MetaFile(int isWmf = 0);
  explicit MetaFile(const wchar_t* fn);
  virtual ~MetaFile();
  MetaFile(const MetaFile&) = delete;
  MetaFile& operator=(const MetaFile&) = delete;

  virtual int IsWmf() const { return isWmf; }
  virtual int IsEmf() const { return isWmf == 0 ? 1 : 0; }
  // The extension WMF or EMF (any case) sets the kind; any other gets
  // ".wmf" or ".emf" appended. 0 for an empty name, which changes nothing.
  virtual int SetFileName(const wchar_t* fn);
  // The name, or "Error.Wmf" / "Error.Emf" in the temporary folder.
  virtual std::wstring GetFileName() const;
  // Records over (0, 0, 700, 700), or the window's client area.
  virtual int Create(MetaFileWindow* wnd, const wchar_t* fn);
  // Starts recording over `drawRect` (an empty one as above); 1 when the
  // file's folder exists and the file can be written.
  virtual int Create(MetaFileWindow* wnd, const platform::Rect& drawRect, const wchar_t* fn);
  // The recording context; null while not recording.
  virtual platform::DC* GetMetaDC();
  // Ends the recording and writes the file whole; 1 when it was written,
  // 0 when not recording or the file could not be written (the old file,
  // if any, then stays).
  virtual int Close();
  // Draws the file fitted into the window's client area; 1 when the file
  // exists and the window has a context.
  virtual int Play(MetaFileWindow* wnd, const wchar_t* fn);
  // Plays the file fitted into `rect` (aspect kept, with a margin); 0 when
  // there is no context, no name or no file, else 1 (also when the file
  // could not be played).
  virtual int Draw(platform::DC* pDC, const platform::Rect& rect);
  // For a placeable WMF: keeps its 22-byte header and makes a copy without
  // it; the copy's path, empty when the file is not placeable.
  virtual std::wstring GetAPMFile(const wchar_t* fn);
  virtual std::wstring GetAPMFName() const { return apmName; }
  virtual int SetAPMFName(const wchar_t* apn);

  // The placeable header as read by GetAPMFile (all zero before).
  struct PlaceableHeader {
    std::uint32_t key = 0;
    std::int16_t left = 0, top = 0, right = 0, bottom = 0;
    std::uint16_t unitsPerInch = 0;
    std::uint16_t checksum = 0;
  };
  const PlaceableHeader& GetPlaceableHeader() const { return apmHeader; }

 private:
  int isWmf = 0;
  std::wstring fileName;
  MetaFileWindow* refWnd = nullptr;
  std::unique_ptr<platform::EmfRecordingDC> emf;
  std::unique_ptr<platform::WmfRecordingDC> wmf;
  PlaceableHeader apmHeader;
  std::wstring apmName;
};

// The path of a copy of `fileName` without its first 22 bytes, in the
// work folder "WMF.tmp" of the temporary folder, deleted at the program's
// end. Every call makes a copy of its own name, so that copies of files of
// the same name never meet. Empty when no copy could be made.
std::wstring GetWMF_DeleteAPM_FH(const wchar_t* fileName);

// Plays a metafile read and checked before fitted into `rect` as
// MetaFile::Draw plays its file, so that a file played more than once is
// read and checked once.
void DrawMetafile(platform::DC& dc, const platform::Rect& rect, const platform::EmfFile& file);
void DrawMetafile(platform::DC& dc, const platform::Rect& rect, const platform::WmfFile& file);

class MetaFileSE : public MetaFile {
 public:
  MetaFileSE() : MetaFile(0) {}

  static std::wstring GetMFSE_Root();
  static std::wstring GetMFSE_Temp();
  static std::wstring GetMFSE_Cache();
  static std::wstring GetMFSE_Recent();

  // The name becomes <MFSE temp><prefix or "_">/<HHMMSS>_<counter %03d>.
  virtual int SetNamePrefix(const std::wstring& prefix);
  // Starts recording over `rect` (named by SetNamePrefix("mfse") when no
  // name is set); with `delFileE` the file is deleted at the program's end.
  virtual platform::DC* CreateGetMetaDC(MetaFileWindow* wnd, const platform::Rect& rect,
                                        int delFileE);

  // Cached pictures: each returns the EMF's path, recorded only when that
  // file does not exist yet, deleted at the program's end.
  static std::wstring MakeTitleMF(const wchar_t* caption, platform::COLORREF color,
                                  int isSingleLine);
  static std::wstring MakeFTitleMF(const wchar_t* fileName);
  static std::wstring MakeIconMF(const wchar_t* fileName, int smallIcon);
  // The program's icon resource iconID at 32 x 32, and its bitmap resource
  // bmp_ID copied by the raster operation rop (platform/program_resources.h):
  // named after the program file, its modification time and the number, so
  // that a program of another build never meets an old picture. A resource
  // that is not there records an empty picture.
  static std::wstring MakeIconMF(unsigned int iconID);
  static std::wstring MakeBitmapMF(unsigned int bmp_ID, std::uint32_t rop);
  // The size of bitmap resource bmp_ID; (0, 0) when there is none.
  static platform::Size GetBitmapSize(unsigned int bmp_ID);

  // The file's modification time, else now; and that time as
  // "%Y%m%d.%H%M%S" in local time.
  static std::time_t MetaFileSE__GetMTime(const wchar_t* path);
  static std::wstring MetaFileSE__GetMTimeStr(const wchar_t* path);
  // Removes an EMF picture whose modification time lies more than 5 seconds
  // from its source's; 0 when m_f_Name is no EMF or the removal failed.
  static int Check_TimeMF(const wchar_t* m_f_Name, const wchar_t* fileName);
  // Gives the picture its source's modification time; 0 when either is
  // missing or the time cannot be set.
  static int UpdateTimeMF(const wchar_t* m_f_Name, const wchar_t* fileName);

 private:
  static std::wstring MakeTextMF(const std::wstring& name, const std::wstring& text,
                                 platform::COLORREF color, bool withColor, bool singleLine);
};

class EnhMetaF {
 public:
  EnhMetaF();
  virtual ~EnhMetaF();
  EnhMetaF(const EnhMetaF&) = delete;
  EnhMetaF& operator=(const EnhMetaF&) = delete;

  // Starts recording; an unnamed object is named
  // <dated temp>/<HHMMSS>_<counter>.emf. 1 when recording.
  virtual int Create(const wchar_t* emfName);
  // Writes the file; 1 when it was written or nothing was recording.
  virtual int Close();
  virtual platform::DC* GetMetaDC();
  virtual platform::DC* GetDC(const wchar_t* emfName);
  virtual int SetNameEMF(const wchar_t* emfName);
  virtual std::wstring GetNameEMF() const { return name; }
  // Plays the named EMF fitted into `rect` (no margin); 0 without context,
  // name or file, else whether it played.
  virtual int Draw(platform::DC* pDC, const platform::Rect& rect);
  virtual int Draw(MetaFileWindow* wnd, const wchar_t* emfName);

 private:
  std::unique_ptr<platform::EmfRecordingDC> dc;
  std::wstring name;
};
