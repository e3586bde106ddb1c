// What every program tells the user once it opened a file: what the
// readers found wrong with it (a file cut short, one that is not what its
// name says), and that nothing was read of it.
#pragma once

#include <string>
#include <vector>

// "この形式はサポートしていません\n": the notice, followed by the path, of
// a file from which nothing was read.
extern const wchar_t kNothingRead[];

// Shows each notice in the logged message box (an OK button); then, when
// nothing was read and no notice said why, kNothingRead and the path.
void ShowOpenNotices(const std::vector<std::wstring>& notices, const std::wstring& path,
                     bool nothingRead);
