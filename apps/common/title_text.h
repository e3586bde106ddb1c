// The build text that the main windows append to their title.
#pragma once

#include <string>

// A blank, the program's version text, the compiler's build text and, above
// 96 DPI, the DPI text.
std::wstring Get_TitleBuildStr();
// The title followed by the text, or by Get_TitleBuildStr() when it is empty.
std::wstring Title_AddBuildStr(const std::wstring& title, const std::wstring& text);
