// The text of an OBJ file read in pieces on all processors: each piece's
// entries and faces into their place in the file-wide lists, and the
// statements that act on the parts kept in order for the reader. Shared
// by the OBJ reader's units; not for other readers.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

#include "formats/obj_mqo_ply_ac3d/obj_lists.h"

namespace obj {

// The fields of one corner word v/vt/vn as the file numbers them, 0 for an
// empty or missing field: (position, normal, texture coordinate).
VL3 CornerOf(std::string_view word);

// How many positions, normals and texture coordinates were read before a
// statement: its corners and points are numbered against these.
struct Counts {
  std::size_t positions = 0;
  std::size_t normals = 0;
  std::size_t texUV = 0;

  Counts operator+(const Counts& o) const {
    return {positions + o.positions, normals + o.normals, texUV + o.texUV};
  }
};

// One piece of the text, ending at a line end, read on its own: counted
// first, so that the file-wide lists are made once at their size, then
// read into its place in them: its entries, its faces as the file numbers
// them (resolved once the counts of the pieces before it are known) and
// its other statements in order.
struct Piece {
  struct Statement {
    std::string_view line;  // left-trimmed
    std::size_t number;     // of the line in the piece
    std::size_t faces;      // faces of the piece before it
    Counts counts;          // read in the piece before it
  };
  // From face `face` on, the piece had read these counts.
  struct Run {
    std::size_t face;
    Counts counts;
  };

  std::string_view text;
  std::size_t lines = 0;
  Counts read;               // entries of the piece
  std::size_t faces = 0;     // of the piece: read, then kept
  std::size_t corners = 0;   // likewise
  Counts at;                 // where its entries stand in the lists
  std::size_t faceAt = 0;    // where its faces stand, once resolved
  std::size_t cornerAt = 0;  // likewise its corners
  std::vector<Run> runs;
  std::vector<Statement> statements;

  // Counts the piece's entries, faces and corners.
  void Count(const Flavour& f);
  // Reads the piece into its place in the lists; face ends are counted
  // from the piece's first corner.
  void Parse(const Flavour& f, FileLists& lists);

  // The faces numbered against the counts before the piece (at) and in
  // it, in place; the statements count the faces kept. A face keeps at most
  // its own corners, so the kept ones are written over those read.
  void Resolve(FileLists& lists);

 private:
  // One pass over the lines: counting only, or storing into lists.
  template <bool kStore>
  void Scan(const Flavour& f, FileLists* lists);
};

// The whole text read piece by piece on all processors into the file-wide
// lists: each piece counted, then read into its place, its faces numbered
// against the counts before it, and last the faces closed up where a
// piece dropped any. Face ends then count from the file's first corner.
std::vector<Piece> ReadPieces(std::string_view text, const Flavour& f, FileLists& lists);

// The statements' lines copied out of the text, each statement's line now
// pointing into the copy: the rest of the text is not read again, and the
// file-wide lists made from the pieces can take its room.
std::vector<char> OwnStatementLines(std::vector<Piece>& pieces);

// Calls each(line) for the statements of the pieces in order (as
// ForEachStatement does for a text).
void ForEachPieceStatement(const std::vector<Piece>& pieces,
                           const std::function<bool(std::string_view)>& each);

// The lines of the pieces.
std::size_t CountLines(const std::vector<Piece>& pieces);

}  // namespace obj
