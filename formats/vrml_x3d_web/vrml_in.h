// VRML 1.0 text files read into the drawing model, line by line, in the
// layout the suite's own VRML 1.0 writer uses (one node head, one field or
// one list entry per line): every IndexedFaceSet and IndexedLineSet becomes
// one drawing part built from the current Coordinate3 points, its pen in
// the current diffuse colour. Grouping, transforms and every other node are
// passed over. Point numbers outside the current point list stand for the
// origin; nothing grows to a number read from the file.
#pragma once

#include <string>

#include "model/parts_array.h"

class VrmlIn {
 public:
  // An empty file name and an empty drawing.
  VrmlIn() = default;
  VrmlIn(const VrmlIn&) = default;
  VrmlIn& operator=(const VrmlIn&) = default;
  virtual ~VrmlIn() = default;

  // Non-zero when the file was read: a missing file is written to the trace
  // log, one that cannot be opened or is too short is shown in a message
  // box, and a file that is no VRML 1.0 text gives 0 without a word.
  virtual int Read(const wchar_t* fileName);
  // The line reader; 0 only when the file cannot be loaded.
  virtual int ReadV1ASCII(const wchar_t* fileName);
  // Writes the file name and "VRMLV1" or "other" to the trace log; 1.
  virtual int Dump();
  // Non-zero when the first 17 bytes hold "VRML", "V1.0" and "ascii".
  virtual int IsSupport(const wchar_t* fileName);
  virtual int SetFileName(const wchar_t* name);
  virtual std::wstring GetFileName() const { return m_fileName; }

  PartsA GetVrmlData() const { return m_drawing; }

 private:
  std::wstring m_fileName;
  PartsA m_drawing;
};
