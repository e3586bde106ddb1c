// VRML 1.0 text files written from the drawing model: one Separator per
// part with its colour (a Material), its positions (Coordinate3), its lines
// (IndexedLineSet) and its faces (IndexedFaceSet, four indices per face, a
// triangle repeating its third). Tokens are separated by tabs, lines end in
// LF, numbers have six significant digits; part names are in code page 932,
// as the files have always been written.
//
// The file is written beside its place and renamed over it by Close; a
// writer that is not closed leaves the old file as it was.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "formats/support/text_out.h"

class P3A;
class Pgon;
class PartsA;

class VrmlOut {
 public:
  // Opens the file and writes the two header lines; no colour is set.
  explicit VrmlOut(const std::wstring& path);
  VrmlOut(const VrmlOut&) = delete;
  VrmlOut& operator=(const VrmlOut&) = delete;
  // Closes the file when Close was not called (its result is then lost).
  virtual ~VrmlOut();

  // Writes "#END" and puts the file in its place; true when every step of
  // the whole file succeeded.
  bool Close();

  // Takes a colour 0x00BBGGRR for the next Separators; 0xFFFFFFFF for none.
  virtual bool Diffuse(std::uint32_t rgb);
  // Opens a node ("DEF name" before it when the name is not empty) and
  // writes the colour inside it.
  virtual bool Separator(const std::wstring& name);
  virtual bool EndNode();
  virtual bool Material();
  virtual bool Coordinate(const P3A& points);
  // Index pairs: each gives one line.
  virtual bool IndexLine(const std::vector<std::uint32_t>& pairs);
  // Index groups of four: each gives one face.
  virtual bool IndexFace(const std::vector<std::uint32_t>& quads);
  // A node of its own with its points and lines or faces.
  virtual bool Line(const P3A& points, const std::vector<std::uint32_t>& pairs);
  virtual bool Face(const P3A& points, const std::vector<std::uint32_t>& quads);
  // A node with the polygon's points and one face per convex piece of its
  // last division.
  virtual bool Polygon(const Pgon& polygon);

 private:
  void Number(double v);
  void IndexList(const std::vector<std::vector<std::uint32_t>>& pieces);

  TextOut m_out;
  bool m_material = false;
  double m_red = 0;
  double m_green = 0;
  double m_blue = 0;
  bool m_closed = false;
};

// Describes the drawing model into the writer, part by part: its colour,
// a Separator named after the part, its positions, lines and faces. Faces
// of more than four corners are divided into convex pieces of at most four;
// a piece with a corner that is not one of the part's positions is left out.
void PartsA_CnvVrmlOut(const PartsA& model, VrmlOut& out);
