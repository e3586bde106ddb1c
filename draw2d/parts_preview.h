// What a preview picture of a drawing model shows: the model itself, behind
// it a dark box when every line of it is drawn in a light colour (so that
// the lines show), or a white rectangle of its extent when it is flat; and
// the view, chosen by the model's shape and the previewed file's type.
#pragma once

#include "geometry/eye.h"
#include "model/parts_array.h"

#include <cstdint>
#include <string>
#include <vector>

// Whether every part that draws lines (positions, a pen other than the null
// pen) has a pen colour whose red, green and blue are all 190 or more and
// whose top byte is 0; true when no part draws lines.
bool PartsA_IsLightColored(const PartsA& pa);

// The model a preview draws: pa behind which the dark box (light models) or
// the white rectangle (flat models, whatever their colours) is put.
PartsA PartsA_PreviewModel(const PartsA& pa);

// The view of the preview of fileName showing pa: from the front for an
// "mhd" file; else from the right for a model without width, the front
// without depth, above without height; else obliquely from the front right.
EyeKind PartsA_PreviewEye(const wchar_t* fileName, const PartsA& pa);

// Writes the preview of the file fileName showing pa as the enhanced
// metafile emfName (1000 x 1000 at most, the view above) with fileName's
// modification time; a read-only preview is replaced and stays read-only.
// 1 when it was written; pa is not changed.
int PartsA_WriteThumbnail(const wchar_t* fileName, const wchar_t* emfName, const PartsA& pa);
// The same, giving emfName whatever happened.
std::wstring PartsA_MakeThumbnail(const wchar_t* fileName, const wchar_t* emfName,
                                  const PartsA& pa);
// The previews of pa for each of fileNames into the preview cache, each
// under the name the cache gives its file and with its file's modification
// time; files seen in the same view share one rendering. The names written,
// in the order of fileNames (empty where none was written).
std::vector<std::wstring> PartsA_MakeThumbnails(const std::vector<std::wstring>& fileNames,
                                                const PartsA& pa);
// The same for one file: its name in the cache, empty when none was written.
std::wstring PartsA_MakeThumbnail(const wchar_t* fileName, const PartsA& pa);

// How many preview pictures of drawing models this process has recorded,
// for the checks that a conversion draws each picture once.
std::uint64_t PartsA_PreviewRecordings();
