// Finding or making the preview of one file, and showing a preview in a
// window. Every preview is an enhanced metafile. Two names exist for it:
// the preview cache's own (CacheFile::GetCF_Name, written by the model
// previews of the whole suite) and the thumbnail maker's (Thumb_GetName),
// which receives a copy as soon as the other is there.
//
// A preview counts only while it is not older than its file: a changed
// file gets its preview made again.
#pragma once

#include <string>

#include "platform/dc.h"
#include "platform/rect.h"
#include "view/view_window.h"

// The preview to show for a file: a metafile of the same name beside it,
// else the thumbnail name, else the cache's name, made first for a model
// the converter opens. Empty when there is none. Runs on the worker.
std::wstring Thumb_Make(const std::wstring& fileName);

// Plays the metafile into rect, its aspect ratio kept and centred (a file
// without a readable size fills rect). False when the file is no whole
// metafile (nothing is drawn then).
bool EMF_DrawFit(platform::DC& dc, const std::wstring& emfName, const platform::Rect& rect);
// EMF_DrawFit into the window's client area; false for no window.
bool Wnd_DrawEMF(view::ViewWindow* wnd, const std::wstring& emfName);
// Fills the client area with the colour (0x00BBGGRR; -1 for the system's
// window colour); false for no window.
bool Wnd_FillColor(view::ViewWindow* wnd, std::int64_t color);
