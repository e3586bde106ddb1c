// qpx: the suite's line-oriented text form of a whole drawing model. Every
// part is a style line, a part line and thirteen blocks (a header line with
// the element count, then one line per element); lines end with CR LF and
// every value is followed by one blank. The file holds code page 932 when
// every character fits there, else UTF-16LE after the mark FF FE; the
// reader takes either, and UTF-16BE and UTF-8 with their marks.
//
// The reader frames blocks by the counts of their header lines alone, never
// by their tags. Every count is checked against what remains of the text: a
// truncated block, a negative number of parts, more parts than the lines
// after the header can hold (fifteen each, as written), a face naming more
// vertices than its line has characters, or a header that would send the
// framing back refuses the whole text with 0 and leaves the model empty.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class Archive;
class PartsA;

// The whole text of the model. program is the writing program's path shown
// in the model header (the running program's when not given). Empty when a
// face holds fewer edge numbers than vertices, which the form cannot write.
std::wstring PartsA_ExportTxt(const PartsA& model);
std::wstring PartsA_ExportTxt(const PartsA& model, const std::wstring& program);
// The same as the bytes of a file, by the encoding rule above; false (and
// nothing in bytes) for a face the form cannot write.
bool PartsA_ExportTxtBytes(const PartsA& model, const std::wstring& program,
                           std::vector<char>& bytes);

// Replaces the model's parts and grow flag by the text (the name stays):
// 1, or 0 with the model empty for a text that is refused.
int PartsA_ImportTxt(PartsA& model, const std::wstring& text);
// The same from a file's bytes, its encoding detected.
int PartsA_ImportTxtBytes(PartsA& model, std::string_view bytes);

// The text form riding on an archive: storing writes the file bytes of the
// text, loading reads the rest of the archive as a qpx file. 1, or 0 as above.
int PartsA_SerializeTxt(Archive& ar, PartsA& model);
// The text form for an archive of a qpx file (PartsA::IsTextFile), the
// binary form for any other.
int PartsA_Serialize(Archive& ar, PartsA& model);
