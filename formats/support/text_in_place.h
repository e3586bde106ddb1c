// Writers of long texts put each piece straight into the text: room is
// made at its end, written in place and cut back to what the piece took,
// with no string per piece.
#pragma once

#include <cstddef>
#include <string>

// Appends to text the piece write(w) puts at w, in at most room
// characters; write gives back where the piece ends.
template <typename Write>
void Text_AppendInPlace(std::string& text, std::size_t room, Write write) {
  const std::size_t at = text.size();
  text.resize(at + room);
  const char* const end = write(text.data() + at);
  text.resize(std::size_t(end - text.data()));
}
