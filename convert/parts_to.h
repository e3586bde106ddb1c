// PartsA_To: a drawing model that renders itself: into a window's client
// area (fitted, seen from above when flat, else obliquely), into a picture
// file seen from a given eye, as a darkened or lightened colour variant, as
// an enhanced metafile, its qpx text, and as a numbered debug dump in the day's temporary folder.
// Code that wants a picture of a model copies the model into one.
#pragma once

#include "geometry/eye.h"
#include "model/parts_array.h"
#include "platform/dc.h"

#include <string>

class PartsA_To : public PartsA {
 public:
  PartsA_To() = default;
  explicit PartsA_To(const PartsA& other) : PartsA(other) {}
  PartsA_To& operator=(const PartsA& other);

  // Draws into a window's client area. 1.
  virtual int Draw(platform::DC* dc, const platform::Rect& client);
  // The picture seen with `eye`, at most outSize (100 x 100 for (0, 0)), on
  // white, written in the format of dibName's extension (as dibName + ".tga"
  // when that format has no writer). 0, and no file, when nothing could be
  // written; an old file is replaced only by a complete one.
  virtual int ToPelkan(const wchar_t* dibName, const Eye& eye, platform::Size outSize);
  // The model seen with `eye` as an enhanced metafile, at most outSize (500
  // x 500 for (0, 0)), every pen 0.5 wide; 0, and the old file kept, when
  // nothing could be written.
  virtual int ToEMF(const wchar_t* emfName, const Eye& eye, platform::Size outSize);
  // Pen colours of brightness maxV or more shifted by rValue. 1.
  virtual int ToDark(unsigned short maxV, short rValue);
  // The qpx text of the model and its 500 x 500 preview in the preview
  // cache, with the text's modification time; 0 when the text was not
  // written.
  virtual int ToQPX(const wchar_t* qpxName);
  // DumpDebug(1, pre).
  virtual int DumpDebug(const wchar_t* pre);
  // The model as "<pre, five characters padded with _><nn>.qpx" (or
  // "<hhmm>_<nn>.qpx" without a prefix) in the day's temporary folder, nn
  // counting the dumps of the run modulo 100; with delFE the dump, its
  // preview and the temporary folders are removed at the program's end.
  // ToQPX's result.
  virtual int DumpDebug(int delFE, const wchar_t* pre);

  // The name DumpDebug gives the dump numbered `counter`, for prefix `pre`
  // and the local time `hhmm` (used without a prefix).
  static std::wstring DumpName(const std::wstring& pre, const std::wstring& hhmm, int counter);
};

// A debug dump of the model registered for removal at the program's end.
int PartsA_Fnc_DebugDump(const PartsA& partsAry, const wchar_t* pre);
