// The upload commands of a document: the model's web export and its SVG
// views, copied into a work folder of today's temporary folder with an
// index page, sent to the upload server after a check text, counted, and
// the public address finally copied, mailed or opened. Nothing is shown;
// results are booleans. The user's own files are only ever read: what is
// made, copied or registered for deletion lives in the work folders.
#pragma once

#include "model/parts_array.h"
#include "model/pgons.h"
#include "net/upload_export.h"

#include <functional>
#include <string>
#include <vector>

// Writes the four SVG views of a drawing model for a path (its folder and
// title name them) and returns the files. The program passes its writer.
using SvgViewsWriter =
    std::function<std::vector<std::wstring>(const PartsA& drawing, const std::wstring& path)>;

// What the commands need of the program's renderers.
struct UploadMakers {
  PreviewMaker preview;
  SvgViewsWriter svgViews;
};

// What the commands take of the open document.
struct UploadDocument {
  std::wstring path;
  d3D_PgonsA mesh;
  PartsA drawing;
};

// The whole command: 'c' copies the public address, 's' mails it, 'o' opens
// it, 't' only prepares the files in a work folder and shows it.
bool Upload_and_post(wchar_t letter, const UploadDocument& document, const UploadMakers& makers);

// The web export of the mesh (dropped whole when its qmo file is above the
// size limit) and, with SVG views, those of the drawing model, its very
// light parts darkened so they stay visible on white. The views are written
// into today's work folder.
std::vector<std::wstring> Convert3D_ToUpload(const std::wstring& path,
                                             const UploadDocument& document, bool withSvg,
                                             const UploadMakers& makers);

// Sends the other files, then the web files with the index page, counts the
// upload and posts the address.
bool UF_upload_and_post(const std::vector<std::wstring>& list, wchar_t letter);
// The existing files within the size limit: the web files are returned, the
// others are sent at once.
std::vector<std::wstring> UF_pre_upload(const std::vector<std::wstring>& list);
// Copies the files into a new work folder (names made 7-bit when set),
// gives it an index page and sends all its files.
bool UF_copy_and_up(const std::vector<std::wstring>& list, const std::wstring& indexName,
                    const std::wstring& scheme, const std::wstring& server,
                    const std::wstring& script);
// The index page of a folder's files under indexName.
bool UF_Make_index_content(const std::wstring& folder, const std::wstring& indexName);
// Writes and sends the check text: the upload code's revision, the build,
// the program's name and the upload settings, with no local path in it.
bool UF_upload_check_text();
// The address to the clipboard, after opening it ('o') or mailing it ('s').
bool UF_post_upload(const std::wstring& address, wchar_t letter);
