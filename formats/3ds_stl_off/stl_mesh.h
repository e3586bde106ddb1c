// STL for the vector mesh: binary and ASCII files read into an STL_solid or
// straight into a GonsA (one part per run of equal facet colour words), and
// a solid written in either encoding. Also the facet colour word of binary
// STL and the rule by which every STL reader of the suite tells the two
// encodings apart.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "formats/3ds_stl_off/byte_io.h"
#include "formats/support/mesh_records.h"
#include "model/gons.h"
#include "model/triangle_stream.h"

// The 15-bit facet colour: bit 15 set (valid), then red, green and blue in
// five bits each, taken from 0x00BBGGRR.
std::uint16_t To_STL_Color(std::uint32_t col_24);
// Back to 0x00BBGGRR (low three bits of each channel zero); 0 without bit 15.
std::uint32_t STL_Color_To(std::uint16_t c_15);

// Binary when the size is exactly 84 + 50 x the facet count at offset 80;
// else ASCII when the text begins with "solid" (any case, after white space
// and a UTF-8 mark); else binary.
bool STL_IsBinary(std::string_view bytes);

// How a file's bytes are read: binary when the size is exactly that of
// the records its count declares; else ASCII when STL_IsBinary says so,
// unless no "facet" follows and the bytes hold binary records (a binary
// header that begins with "solid", cut short); else binary when its first
// records hold corners a model can have (finite, zero or of a magnitude
// between 1e-20 and 1e20); else it is not STL.
enum class STL_Form { binary, ascii, not_stl };
STL_Form STL_FormOf(std::string_view bytes);

// What reading found wrong with a file as STL.
enum class STL_Fault {
  none,
  cut_short,  // it ends inside a solid or before the records its count declares
  not_stl,    // STL_FormOf: nothing is read
};
// What the user is told of a fault, with the path; empty for none.
std::wstring STL_FaultText(STL_Fault fault, const std::wstring& path);

// Never fail: an unreadable file gives a solid without facets, and so does
// one that is not STL.
STL_solid STL_Read(const wchar_t* pathName);
STL_solid STL_Read_ASCII(const wchar_t* pathName);
STL_solid STL_Read_Binary(const wchar_t* pathName);
// The same over a file's bytes.
STL_solid STL_Read(std::string_view bytes);
// ASCII: facets of solid blocks; keywords are whole tokens in any case. The
// solid's name stays empty and every facet has the colour 0xE208.
STL_solid STL_Read_ASCII(std::string_view bytes);
// Binary: the header (up to its first zero) names the solid; at most the
// declared count of whole 50-byte records is read.
STL_solid STL_Read_Binary(std::string_view bytes);

// Parts in facet order, a new one where the colour word changes, each with
// the colour STL_Color_To of its word; positions and normals merged where
// exactly equal, every corner (position, normal, -1). A lone part of colour
// 0 becomes 0xC08040.
GonsA STL_ToGonsA(const STL_solid& stl);
// The file read into the mesh, named pathName and visible; *fault, when
// given, says what was wrong with it.
GonsA STL_ToGonsA(const wchar_t* pathName, STL_Fault* fault = nullptr);
GonsA STL_ToGonsA(std::string_view bytes, STL_Fault* fault = nullptr);
// The same, giving the bytes back once they are scanned, before the parts
// are made.
GonsA STL_ToGonsA(std::string&& bytes);
// Fills the span wholly with the next bytes of a file; false when it cannot.
using STL_ByteSource = std::function<bool(std::span<char> into)>;
// The file of size bytes that read gives in order. A binary file of
// exactly its records is merged a block at a time as the blocks come, so
// that it is never held whole and whatever makes the next block (an
// archive's member inflated on another thread) runs beside the merging;
// any other is read whole. Nothing when read fails.
GonsA STL_ToGonsA(std::uint64_t size, const STL_ByteSource& read);

// The file's facets as triangles to draw: each facet's corners with its
// normal, in the colour of its part of STL_ToGonsA. A binary file is read
// block by block, once at the start for the extent and once more for each
// ForEachBatch, and never held whole; other files are held as read.
// Nothing for a missing or unreadable file.
std::unique_ptr<TriangleStream> STL_ToTriangleStream(const wchar_t* pathName);

// The bytes of a binary STL file whose size is exactly that of the records
// its count declares (at least one), mapped where they can be
// (Map_FileBytes), for a caller that holds them unmerged and may write the
// facets straight out again: nothing for any other file, and for one with
// a corner coordinate of -0, which STL_ToGonsA merges with +0 (the corner
// then takes the sign of the first one it equals).
std::optional<FileBytes> STL_WholeRecords(const wchar_t* pathName);
// STL_ToGonsA of bytes STL_WholeRecords gave, whose mapped pages are given
// back as their records are merged.
GonsA STL_ToGonsA(FileBytes&& records);
// The parts STL_ToGonsA makes of a binary file's bytes: its runs of facets
// of one colour word.
std::size_t STL_ColorRuns(std::string_view bytes);
// STL_ToTriangleStream over a file's bytes, which the stream keeps.
std::unique_ptr<TriangleStream> STL_ToTriangleStream(std::shared_ptr<const FileBytes> bytes);

// Facets handed to the writers one after another, for a caller that need
// not hold them all at once.
class STL_Facets {
 public:
  virtual ~STL_Facets() = default;
  virtual std::wstring GetName() const = 0;
  virtual std::size_t GetCount() const = 0;
  // Calls `each` with every facet, GetCount() of them, in file order.
  virtual void ForEach(const std::function<void(const STL_face&)>& each) const = 0;
  // Lays out the binary records (STL_PutRecord) of the facets from number
  // first on, count of them, at out: for facets that can be had by number,
  // which the binary writer then takes a block at a time. False, with
  // nothing written, for facets had only one after another (ForEach).
  virtual bool PutRecords(std::size_t first, std::size_t count, char* out) const;
};

// The 50 bytes of one facet in a binary file: the normal and the three
// corners as 32-bit floats, then the colour word. The end of the record.
char* STL_PutRecord(char* p, const Vector3<double>& normal, const Vector3<double>& v1,
                    const Vector3<double>& v2, const Vector3<double>& v3, std::uint16_t color);
constexpr std::size_t kSTL_RecordSize = 50;

// ASCII for a name "*.a.stl" (any case) or any other extension than "stl",
// else binary. False when the file could not be written whole; an old file
// is then left as it was.
bool STL_Write(const STL_solid& stl, const wchar_t* pathName);
bool STL_Write(const STL_Facets& facets, const wchar_t* pathName);
// "solid name", seven lines per facet with numbers of 15 decimals without
// trailing zeros, "endsolid"; UTF-8, CR LF after every line.
bool STL_Write_ASCII(const STL_solid& stl, const wchar_t* pathName);
// 80-byte header from the name's UTF-8 (cut or zero-filled), the count, 50
// bytes a facet. False for more facets than the count can hold.
bool STL_Write_Binary(const STL_solid& stl, const wchar_t* pathName);
