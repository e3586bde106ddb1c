// Writes a drawing as an ASCII DXF file: a HEADER with the limits and the
// extents of what was written, TABLES with one line type, the layers that
// were set and three text styles, an empty BLOCKS section and the ENTITIES
// (LINE, CIRCLE, ARC, TEXT, 3DFACE). The caller sets the current colour and
// layer, writes one entity per element and closes the writer, which
// assembles the file: the header and tables are known only at the end.
//
// Every line ends with CR LF; a group code is right-aligned in three
// characters. Texts are code page 932 ('_' for a character that page cannot
// hold) with control characters in caret form ("^J"), reals the shortest
// text that reads back as the same double.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "geometry/point.h"
#include "platform/unique_fd.h"

class DxfOut {
 public:
  // `kind` '2' writes a 2D drawing ($EXTMIN and $EXTMAX without z), '3' a
  // 3D one. The current colour is 7 and the current layer "0".
  explicit DxfOut(char kind);
  // A writer that was not closed writes nothing.
  ~DxfOut() = default;
  DxfOut(const DxfOut&) = delete;
  DxfOut& operator=(const DxfOut&) = delete;

  int Is2D() const { return kind_ == '2' ? 1 : 0; }
  int Is3D() const { return kind_ == '3' ? 1 : 0; }
  // The file to write; until set, "DXF_2d.dxf" or "DXF_3d.dxf" in the
  // program's folder of the suite's private temporary tree (Get_Quenta_tmp).
  void SetOutName(const std::wstring& fn) { outName_ = fn; }
  // Does not change a layer registered before.
  void SetColor(short c) { color_ = c; }
  // The current layer becomes `l` without its blanks ("Unknown" when none
  // is left), registered with the current colour. 0 when the layer table is
  // full and the name is not in it (the layer is current all the same).
  int SetLayer(std::wstring_view l);
  // The same for the layer named by the decimal number.
  int SetLayer(int l);
  // Registers a layer or gives a registered one the colour `c`; 0 when the
  // table holds 500 other layers already.
  int RegLayer(std::wstring_view l, int c);

  // Entities with the layer `l` and colour `c` given for them alone (not
  // registered), with the current layer and colour, or with the layer named
  // by a number `l` and the colour `n`. P2 points are written without z.
  void Line(const P2& p1, const P2& p2, std::wstring_view l, int c);
  void Line(const P3& p1, const P3& p2, std::wstring_view l, int c);
  void Line(const P2& p1, const P2& p2);
  void Line(const P3& p1, const P3& p2);
  void Line(int l, int n, double x1, double y1, double x2, double y2);
  void Circle(const P2& p, double r, std::wstring_view l, int c);
  void Circle(const P3& p, double r, std::wstring_view l, int c);
  void Circle(const P2& p, double r);
  void Circle(const P3& p, double r);
  void Circle(int l, int n, double x1, double y1, double r);
  // Start and end angles in degrees, counter-clockwise.
  void Arc(const P2& p, double r, double s, double e, std::wstring_view l, int c);
  void Arc(const P3& p, double r, double s, double e, std::wstring_view l, int c);
  void Arc(const P2& p, double r, double s, double e);
  void Arc(const P3& p, double r, double s, double e);
  // Height h, rotation rx and oblique angle ry in degrees, width factor xs;
  // a rotation or oblique angle of 0 and a width factor of 0 or 1 are not
  // written.
  void Text(const P2& p, std::wstring_view t, double h, double rx, double xs, double ry,
            std::wstring_view l, int c);
  void Text(const P3& p, std::wstring_view t, double h, double rx, double xs, double ry,
            std::wstring_view l, int c);
  void Text(const P2& p, std::wstring_view t, double h, double rx, double xs, double ry);
  void Text(const P3& p, std::wstring_view t, double h, double rx, double xs, double ry);
  // At (x1, y1), height ch, width factor cw / ch, rotation rx and oblique
  // angle ry in radians; sx and sy are not used.
  void Text(int l, int n, double x1, double y1, double cw, double ch, double sx, double sy,
            std::wstring_view t, double rx, double ry);
  // A text in the style "VTEXT" (vertical writing).
  void VText(const P2& p, std::wstring_view t, double h, double rx, double xs, double ry,
             std::wstring_view l, int c);
  void VText(const P2& p, std::wstring_view t, double h, double rx, double xs, double ry);
  void Face3d(const P3& p1, const P3& p2, const P3& p3, const P3& p4, std::wstring_view l, int c);
  void Face3d(const P3& p1, const P3& p2, const P3& p3, const P3& p4);
  // A triangle: the fourth corner repeats the third.
  void Face3d(const P3& p1, const P3& p2, const P3& p3, std::wstring_view l, int c);
  void Face3d(const P3& p1, const P3& p2, const P3& p3);

  // Widens the extents written as $EXTMIN and $EXTMAX; the P2 form leaves z.
  void CheckExt(const P2& p);
  void CheckExt(const P3& p);

  // Writes the file. It is made beside the target under a temporary name
  // and renamed over it only when every write succeeded, so a failure (1 on
  // success, else 0) leaves an old file as it was. Closing again gives the
  // same answer; entities given after the close are dropped.
  int Close();

 private:
  struct Layer {
    std::wstring name;
    short color = 0;
  };

  // Entities are gathered here and moved in large blocks to an unnamed
  // temporary file, so that a large drawing is not held in memory.
  void EntityDone();
  bool Spill();
  void TextEntity(const P3& p, bool with_z, std::wstring_view t, double h, double rx, double xs,
                  double ry, std::wstring_view l, int c, bool vertical);
  void ArcExtent(const P3& centre, double r, double s, double e, bool with_z);
  std::string HeaderAndTables() const;

  char kind_;
  std::wstring outName_;
  P3 extMin_;
  P3 extMax_;
  P2 limMin_;
  P2 limMax_;
  std::vector<Layer> layers_;
  std::wstring layer_ = L"0";
  short color_ = 7;
  std::string entities_;
  platform::UniqueFd spill_;
  std::uint64_t spilled_ = 0;
  bool spillFailed_ = false;
  bool closed_ = false;
  int closeResult_ = 0;
};

// Appends one group whose value is text: the code, then the text with its
// control characters in caret form, in code page 932.
void DxfOut__Write(std::string& of, int code, std::wstring_view data);
