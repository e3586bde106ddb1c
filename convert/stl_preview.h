// Previews of STL files drawn straight from the file, never read into a
// mesh: a large model's preview takes a fraction of the time and memory of
// one made through the mesh, with the same picture.
#pragma once

#include <string>

// Writes the preview PgonsA_MakeThumbnail writes of the file's mesh into
// imageName, and returns imageName; an empty name when the file could not
// be read or nothing was written.
std::wstring STL_MakeThumbnail(const std::wstring& stlName, const std::wstring& imageName);
