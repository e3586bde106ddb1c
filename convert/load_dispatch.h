// The load dispatch: every program reads a 3D file into the vector mesh
// through To_GonsA, which picks the reader by the file's lower-case
// extension, reads a zip archive of an unknown extension as a packed model,
// and, while nothing has been read from a text file, tells the format by
// the root element of an XML file or by marker words in the first 16 KiB
// of any other text.
//
// An archive unpacks into a fresh work folder. The model read from it may
// refer to files there (its textures), so a caller that keeps the model
// keeps the folder through its LoadScope; otherwise the folder is removed
// when To_GonsA returns. Archives found inside an unpacked archive are never
// opened, and all the archives of one load share one byte budget; one
// archive may take no more than Zip_LoadBudget of its size. A load unpacks
// an archive once: its other routes to the same archive read the folder
// unpacked already, or meet the same refusal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "convert/owned_folder.h"
#include "model/gons.h"

// What one load may do, and what it hands to its caller.
class LoadScope {
 public:
  // What the archives of one load may unpack in all.
  static constexpr std::uint64_t kByteBudget = std::uint64_t{2} << 30;

  LoadScope() = default;
  LoadScope(const LoadScope&) = delete;
  LoadScope& operator=(const LoadScope&) = delete;

  // The folders unpacked for this load, oldest first.
  std::vector<std::shared_ptr<const OwnedFolder>> folders;
  // Set while members of an unpacked archive are read.
  bool insideArchive = false;
  // Set by a load that gives a part without normals those GonsA_CalcNormal
  // makes, when it needs them: a reader whose normals are just those may
  // leave them out.
  bool normalsWhenNeeded = false;
  // Set, under normalsWhenNeeded, by a reader that left out normals of its
  // own making: gives them to the model read, when called before anything
  // else changes it. Empty otherwise.
  std::function<void(GonsA&)> normalsLater;
  std::uint64_t bytesLeft = kByteBudget;
  // What the readers found wrong with the files, for the caller to show
  // once each (a file cut short, one that is not what its name says), in
  // the order found. A file a reader said this of is tried by no other
  // reader of the same name.
  std::vector<std::wstring> notices;
  // Adds a notice that is not there yet.
  void Notice(std::wstring text);
  // How many notices were said, again or not: a route of the load that
  // reads a file again hears its readers say what they said before.
  std::size_t noticesSaid = 0;

  // A file this load read already and is to read again: an open whose
  // first route read a file that gave no mesh leaves the read here for its
  // next route, which reads the same file for its drawing. The next
  // To_GonsA of that path in the load takes it in place of the file, and
  // its readers are heard to say again the `said` notices they said.
  struct Read {
    std::wstring path;
    GonsA model;
    std::size_t said = 0;
  };
  std::optional<Read> readAlready;

  // An archive this load opened: the folder it was unpacked into (none
  // while it is not unpacked), or why it was refused.
  struct Archive {
    std::wstring path;
    std::shared_ptr<const OwnedFolder> folder;
    std::wstring refusal;
    bool triedInMemory = false;
  };
  std::vector<Archive> archives;
  // Why an archive of this load was refused (its size, the room it would
  // need), for the message of a load that read nothing; empty otherwise.
  std::wstring refusal;
};

// The model of the file; a mesh without parts when nothing could read it.
// Never reports an error itself: what is wrong with the file goes to the
// scope's notices.
GonsA To_GonsA(const std::wstring& path);
// The same, leaving the folders it unpacked to `scope`.
GonsA To_GonsA(const std::wstring& path, LoadScope& scope);

// The content class of a text file by its first 16384 bytes: "mqo", "ply",
// "obj", "wrl", "ac3", "stl" or "non".
std::wstring Check_InText(const std::wstring& path);
// The same without "stl".
std::wstring CheckInText(const std::wstring& path);

// The class of a text as the two functions above find it; `withStl` adds
// the "solid" test.
std::wstring Check_InText_Of(const std::wstring& text, bool withStl);
