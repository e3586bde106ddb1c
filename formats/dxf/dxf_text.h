// The texts of DXF group values. A file of version AC1021 or later is UTF-8;
// an older one is in the code page its $DWGCODEPAGE names, code page 932
// when it names none (or one we do not know), and may spell characters
// beyond that code page as \U+XXXX. In every version a control character is
// written in caret form: "^J" for a line feed, "^ " for the caret itself.
#pragma once

#include <string>
#include <string_view>

class DxfTextDecoder {
 public:
  // $ACADVER ("AC1009", "AC1032", ...).
  void SetVersion(std::string_view acadver);
  // $DWGCODEPAGE ("ANSI_932", "ANSI_1252", ...).
  void SetCodePage(std::string_view dwgcodepage);
  std::wstring Decode(std::string_view bytes) const;

 private:
  bool utf8_ = false;
  std::string codePage_;  // iconv's name; empty for code page 932
};

// Control characters and the caret in caret form; everything else as given.
std::wstring DxfCaretEncode(std::wstring_view text);
