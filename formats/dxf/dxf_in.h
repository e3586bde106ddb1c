// Reads an ASCII DXF file into a Dxf: the limits and extents of the HEADER,
// the tables, the blocks and the entities the model keeps (LINE, POINT,
// CIRCLE, ARC, SOLID, TEXT, POLYLINE with VERTEX and SEQEND, 3DFACE,
// INSERT); every other section, record, group and header variable is passed
// over. Lines end in LF or CR LF and may be of any length. The work is one
// pass over the file's bytes.
#pragma once

#include <string>
#include <string_view>

#include "formats/dxf/dxf_document.h"

class DxfIn {
 public:
  // 1 when the file was read up to its end marker (group 0 "EOF"): `dxf`
  // then holds what was read, a section missing from the file leaving its
  // part empty (a zero header). 0 when the file cannot be opened, is cut off
  // or has no end marker: `dxf` is unchanged, and the trace log says why.
  int Read(const std::wstring& fileName, Dxf* dxf);
  // The same for a file's bytes already in memory; nothing is logged.
  int ReadBytes(std::string_view bytes, Dxf* dxf);
};
