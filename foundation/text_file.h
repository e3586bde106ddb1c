// Whole files in memory: byte loads and saves, text loads that find the
// encoding of a file, the writers of the three text forms the suite produces
// (UTF-8 with or without mark EF BB BF, UTF-16LE with mark FF FE, code page
// 932 without mark; lines ended by CR LF), encoding probes and content tests.
//
// Every writer replaces its file as a whole: the new bytes go to a temporary
// file that is renamed over the old one only when every write succeeded, so
// a failed save reports failure and leaves the old file as it was.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Wide-string layer (opens through Open_File, retrying up to 10 seconds).

// The whole file; empty when it cannot be opened or read.
std::vector<char> v_c_Load(const wchar_t* pathName);
// True when the file was written and is not empty on disk (or buff is
// empty); a file that reads back empty is written again, 12 times at most.
bool v_c_Save(const wchar_t* pathName, const std::vector<char>& buff, int count = 0);
// The first readByte bytes (fewer for a shorter file) in a zero-filled
// buffer of readByte * 2 + 2 bytes; no waiting; empty when it cannot be read.
std::vector<char> ReadHead(const wchar_t* pathName, unsigned readByte);
// The decoded text; empty without any wait for a missing file.
std::wstring LoadText(const wchar_t* pathName);
// The decoded text cut at CR LF.
std::vector<std::wstring> LoadTextFile(const wchar_t* pathName);
// UTF-8 bytes; wLen -1 for a terminated text. Never holds the terminator.
std::string ws_To_UTF8(const wchar_t* wcStr, int wLen);
// Each line followed by CR LF in UTF-8, after the mark when with_BOM is set;
// an empty list gives an empty file. False when the file cannot be written.
bool SaveUTF8(const wchar_t* pathName, const std::vector<std::wstring>& strAry, bool with_BOM);
bool File_Is_ZIP(const wchar_t* fileName);
bool File_Is_Text(const wchar_t* fileName);

// Whether the text holds an XML declaration ("<?xml", case counted).
bool String_Is_xml(const std::wstring& str);

// Older layer (opens through FileWait). Byte arrays are bytes of a file.

// Decodes bytes as a whole file's content. loadWC: UTF-16LE without looking
// for a mark; otherwise by the mark, else by an XML declaration naming
// UTF-8, else as guessed from the bytes (Shift_JIS, UTF-8 or 7-bit). Always 1.
int LoadText(const std::vector<char>& bytes, std::wstring& str, int loadWC);
// Appends the encoded text to bytes. saveWC: UTF-16LE units without mark;
// otherwise code page 932, or FF FE and UTF-16LE when the text does not fit
// that code page. Always 1.
int SaveText(std::vector<char>& bytes, const std::wstring& str, int saveWC);

// Nonzero when a non-empty file was read; str is emptied first.
int LoadText(const std::wstring& fileName, std::wstring& str);
// The same, its lines (cut at CR LF) appended to strAry.
int LoadText(const std::wstring& fileName, std::vector<std::wstring>& strAry);
// saveWC: FF FE and UTF-16LE; otherwise as the byte form above.
int SaveText(const std::wstring& fileName, const std::wstring& str, int saveWC);
// Every element ended by CR LF (unless it ends so already).
int SaveText(const std::wstring& fileName, const std::vector<std::wstring>& strAry, int saveWC);

// 16 (FF FE), 17 (FE FF), 8 (EF BB BF) or 0.
std::int32_t FileGetCharCodeBOM(const std::wstring& fileName);
// The mark's code, else what an XML declaration in the first 1024 bytes
// names, else 0.
std::int32_t FileGetCharCode(const std::wstring& fileName);
// 8, 16 or 74 as the first XML declaration with an encoding among the first
// ten lines names it, else 0.
std::int32_t StringGetCharCode(const std::wstring& txtStr);
int FileIsWideChar(const std::wstring& fileName);
// Rewrites the file as FF FE and UTF-16LE unless it begins with a UTF-16
// mark; 0, the file untouched, when it cannot be read or written.
int FileChangeWideChar(const std::wstring& fileName);
// Nonzero when ba is given and the file had at least one byte.
int FileLoadBA(const std::wstring& fileName, std::vector<std::uint8_t>* ba);
int FileSaveBA(const std::wstring& fileName, const std::vector<std::uint8_t>& ba);

// Replaces every oldStr in the lines, left to right, never inside a newStr
// just put in. 0 for an empty oldStr, else 1.
int ChangeText(const std::wstring& oldStr, const std::wstring& newStr,
               std::vector<std::wstring>& strAry);
// The same from one text file into another (either name may be empty to
// mean the other); false when either cannot be read or written.
bool ChangeText(const std::wstring& oldStr, const std::wstring& newStr, const std::wstring& srcFile,
                const std::wstring& dstFile);

// Archive forms, for documents that keep text in their binary files. Each
// works in the archive's direction; a read past the end fails the archive.
class Archive;

// The rest of the archive decoded as the byte form of LoadText does. 1.
int LoadText(Archive& ar, std::wstring& str, int loadWC);
// The text encoded as the byte form of SaveText does, no mark. 1.
int SaveText(Archive& ar, const std::wstring& str, int saveWC);
// Loading: the rest decoded (loadWC = accsWC) and its lines (cut at CR LF)
// appended to strAry; storing: the lines joined with CR LF and encoded. 1.
int TextAccessF(Archive& ar, std::vector<std::wstring>& strAry, int accsWC);
// Loading: strAry becomes lineMax lines of UTF-16LE text read up to each LF
// (the line end dropped), empty ones past the end; storing: every character
// of the first lineMax strings as one byte, its low 8 bits. 1.
int TextAccessC(Archive& ar, std::vector<std::wstring>& strAry, unsigned lineMax);
// Loading: exactly lineMax lines, each up to and including its LF, as
// UTF-16LE units (wide) or code page 932 bytes; 0, the archive failed and
// strAry emptied, when the archive holds fewer. Storing: every character of
// the first lineMax strings as one UTF-16LE unit. 1.
int TextAccessLF(Archive& ar, std::vector<std::wstring>& strAry, unsigned lineMax, int wide);
