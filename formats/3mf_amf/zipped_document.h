// The AMF and 3MF readers take a document as a plain file or inside a zip
// archive. An archive is unpacked through the suite's zip code (member
// names kept inside the folder, member count and size bounded, a member
// that unpacks far beyond its packed size refused) into a work folder of
// the read, which goes with the ZippedDocument; the document is the first
// file of the extension found there, shallower folders first. The document
// itself is read from the archive into memory instead of being unpacked
// and read back, or left there for its reader to take in pieces.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "document/utf8_text.h"
#include "formats/collada_zip/zip_archive.h"
#include "formats/support/work_folder.h"

struct ZippedDocument {
  std::wstring path;      // the document to read; empty when there is none
  std::wstring basePath;  // what texture references resolve against

  // The document's text, once: from memory or the archive when it came out
  // of one, else from path, read as `read` says. Null when the archive's
  // member cannot be read.
  std::unique_ptr<Utf8File> TakeText(Utf8File::Read read = Utf8File::Read::into_memory);
  // The document in pieces when it was left in the archive (else null),
  // with its size; TakeText then reads it anew.
  std::unique_ptr<ZipMemberStream> TakeStream(std::uint64_t* size);

  // A file of the unpacked archive that the model keeps naming after the
  // read (its texture) moved to a folder kept until the program's end, once
  // per file; any other path as it is.
  std::wstring Keep(const std::wstring& file);

  std::unique_ptr<ScopedWorkFolder> unpacked;  // removed with the document
  std::vector<char> bytes;                     // the document, when read in memory
  bool inMemory = false;
  std::unique_ptr<ZipReader> archive;  // holding the document, when left there
  const ZipMember* member = nullptr;   // the document in archive
  std::wstring keptFolder;
  std::map<std::wstring, std::wstring> kept;
};

enum class ZippedRead { into_memory, left_in_archive };

// extension with its dot, such as L".model".
ZippedDocument ZippedDocument_Open(const std::wstring& file, const wchar_t* extension,
                                   ZippedRead read = ZippedRead::into_memory);
