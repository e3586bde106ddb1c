// The part list beside the model view, without its window: one line per
// part ("%3d \"name\"", 1-based) and a final empty line, the selection that
// a chosen line makes, and the text of the status pane while the list is
// the active view.
#pragma once

#include "apps/orvane/orvane_doc.h"

#include <string>
#include <vector>

// The mesh's part names when it has parts, else the drawing model's layer
// names; then the empty line.
std::vector<std::wstring> NameListLines(const COrvaneDoc& document);

// Chooses the list line `index` while the drawing model has parts: the
// document's selected part becomes it, or none for the empty last line.
// False, with nothing changed, when the drawing model is empty.
bool SelectNameListLine(COrvaneDoc& document, int index);

// The status pane's text while the list is active.
std::wstring NameListPaneText(const COrvaneDoc& document);
