// Where the thumbnail maker keeps the preview of a file: a tree of its own
// in the suite's preview cache, by kind and extension, so that a person can
// find the previews of one kind of file together.
//
//   <suite temp>/Cache.tmp/<kind>/<EXT>/<flattened path>.emf
//
// The kind folder is "DIB" for images, "_MF" for metafiles, "_3D" for 3D
// models and "Ohter" for every other file; the extension folder is the
// upper-case extension, "___" for none. The flattened path is the source
// path without its root, its separators turned into "_". A path longer than
// 100 characters is shortened, its left-out folders marked by a folder
// level ending in "_---", and its last level starts with a hash of the whole
// path, so that two files never share a preview.
#pragma once

#include <string>

// By the lower-case extension, whole and exact ("jpeg" is no image here).
bool Thumb_IsImage(const std::wstring& fileName);
bool Thumb_Is3D(const std::wstring& fileName);
// "DIB", "_MF", "_3D" or "Ohter".
std::wstring Thumb_KindFolder(const std::wstring& fileName);

// The thumbnail name of a file; writes nothing.
std::wstring Thumb_GetName(const std::wstring& fileName);
// The cache folder of the thumbnail names ("<suite temp>/Cache.tmp/"), and
// the name below a folder found once, for a pass over many files.
std::wstring Thumb_CacheFolder();
std::wstring Thumb_GetName(const std::wstring& fileName, const std::wstring& cacheFolder);
