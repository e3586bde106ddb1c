/*
 * Makes the list's lines from the mesh or, when that is empty, from the drawing model, while a
 * chosen line always selects in the drawing model.
 */
#include "apps/orvane/name_list.h"

#include "apps/orvane/orvane_view.h"

#include <cwchar>

namespace {

std::wstring Line(int number, const std::wstring& name) {
  // The longest int takes 11 characters, so number, blank, quote and end fit in 16; the name is
  // added outside the buffer and may have any length.
  wchar_t head[16];
  std::swprintf(head, std::size(head), L"%3d \"", number);
  return head + name + L"\"";
}

}  // namespace

std::vector<std::wstring> NameListLines(const COrvaneDoc& document) {
  std::vector<std::wstring> lines;
  const d3D_PgonsA& mesh = document.Mesh();
  if (mesh.GetCount() == 0) {
    const PartsA& parts = document.Parts();
    for (int i = 0; i < parts.GetCount(); ++i)
      lines.push_back(Line(i + 1, parts.PartList()[i].GetLayer()));
  } else {
    for (int i = 0; i < mesh.GetCount(); ++i)
      lines.push_back(Line(i + 1, mesh.PartList()[i].GetName()));
  }
  lines.emplace_back();
  return lines;
}

bool SelectNameListLine(COrvaneDoc& document, int index) {
  document.FinishDrawing();  // a line chooses a part of the drawing model
  const int count = document.Parts().GetCount();
  if (count == 0) return false;
  // With 3 parts, 0 to 2 select a part; 3, the empty last line, and negative values give -1.
  document.SetSelPart(index >= 0 && index < count ? index : -1);
  return true;
}

std::wstring NameListPaneText(const COrvaneDoc& document) {
  return ModelPaneText(document.Parts(), document.Mesh());
}
