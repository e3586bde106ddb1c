// The AMF and 3MF readers take a document as a plain file or inside a zip
// archive. An archive is unpacked through the suite's zip code (member
// names kept inside the folder, member count and size bounded) into a work
// folder that is removed at the program's end; the document is then the
// first file of the extension found there, shallower folders first.
#pragma once

#include <string>

struct ZippedDocument {
  std::wstring path;      // the document to read; empty when there is none
  std::wstring basePath;  // what texture references resolve against
};

// extension with its dot, such as L".model".
ZippedDocument ZippedDocument_Open(const std::wstring& file, const wchar_t* extension);
