// A DXF file as a drawing model. The conversion of each entity is a member
// of the DXF classes (GetParts, GetPartsA in dxf_entities.h and
// dxf_document.h); this is the import of a whole file.
#pragma once

#include <string>

class PartsA;

// The file read and converted into out: 1. 0, with out unchanged, when the
// extension is not "dxf" (in any case) or the file cannot be read (the
// trace log says why).
int PartsA_ImportDXF(const std::wstring& fileName, PartsA* out);
