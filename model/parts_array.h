// The drawing model: PartsA, a named array of drawing parts (Parts1), each
// a Parts with its drawing style and the name of its layer. Format readers
// fill it, writers and views read it, documents own it; operations over the
// whole model (counts, extent, transforms, the display copy) apply part by
// part in array order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "geometry/metric_pbh.h"
#include "model/parts.h"

class Archive;

class Parts1 : public Parts, public MetricPBH {
 public:
  // Pen 0.3 wide in 0x7F7F7F, hollow brush, hatch code 11, no layer.
  Parts1();
  // A copy of other with the pen colour and style given and a solid white
  // brush with hatch code 0.
  Parts1(const Parts& other, std::uint32_t color, std::int32_t style, const std::wstring& layer);
  Parts1(const Parts1& other) = default;
  Parts1(Parts1&& other) noexcept = default;
  ~Parts1() override = default;

  // The part, its style and its layer.
  Parts1& operator=(const Parts1& other);
  Parts1& operator=(Parts1&& other) noexcept;
  // The part only: style and layer stay.
  Parts1& operator=(const Parts& other);
  Parts1& operator=(Parts&& other);

  virtual int SetLayer(const std::wstring& layer);
  virtual std::wstring GetLayer() const { return layer; }
  // The pen colour and style.
  virtual int SetColor(std::uint32_t color);
  virtual std::uint32_t GetColor() const { return GetPColor(); }
  virtual int SetStyle(std::int32_t style);
  virtual std::int32_t GetStyle() const { return GetPStyle(); }
  // Pen and brush in one colour, the brush solid.
  virtual int SetSColor(std::uint32_t color);

 protected:
  std::wstring layer;
};

class PartsA {
 public:
  // Auto-grow on, no parts, no name.
  PartsA();
  // newSize default parts; auto-grow on exactly when growBy > 0.
  PartsA(int newSize, int growBy);
  // Copies the auto-grow flag, the parts and the name.
  PartsA(const PartsA& other);
  PartsA(PartsA&& other) noexcept;
  // Copies the parts and the name; the auto-grow flag stays.
  PartsA& operator=(const PartsA& other);
  PartsA& operator=(PartsA&& other) noexcept;
  virtual ~PartsA();

  // Removes every part; the name stays.
  virtual int Clear();
  // The union of the parts' extents that have a size; (0, 0, 0)-(1, 1, 0)
  // when there is none.
  virtual E6 GetExtent() const;
  // Sums over the parts.
  virtual int GetPositionCount() const;
  virtual int GetNameCount() const;
  virtual int GetLineCount() const;
  virtual int GetCircleCount() const;
  virtual int GetPolylineCount() const;
  virtual int GetSplineCount() const;
  virtual int GetFaceCount() const;
  virtual int GetEdgeCount() const;
  virtual int GetPointCount() const;
  virtual int GetTextCount() const;
  virtual int GetTextHCount() const;
  virtual int GetTextVCount() const;
  virtual int GetVertexCount() const;
  // Every part transformed; the identity changes nothing.
  virtual int Zoom(const P3& scale);
  virtual int Zoom(double scale);
  virtual int Rotate(const P3& rot);
  virtual int Inverse(const Pi3& inv);
  virtual int Move(const P3& mov);
  // A copy in which every part of division mode 1 is replaced by its
  // subdivided display form (style and layer kept).
  virtual PartsA GetDrawPartsA() const;
  virtual int SetName(const wchar_t* name);
  virtual std::wstring GetName() const { return name; }

  // Write access: a negative index gives one spare part shared by all such
  // calls and belonging to no model; past the end the model grows with
  // default parts (std::invalid_argument with auto-grow off).
  Parts1& operator[](int index);
  // A copy; a default part for a bad index.
  Parts1 operator[](int index) const;
  // Appends copies of other's parts; std::invalid_argument for the model
  // itself, which is left unchanged.
  PartsA& operator+=(const PartsA& other);
  // Appends a copy and returns its index.
  int Add(const Parts1& parts);
  int Add(Parts1&& parts);
  int GetSize() const { return int(parts.size()); }
  int GetCount() const { return GetSize(); }
  bool IsEmpty() const { return parts.empty(); }
  // The parts themselves, for reading without copies.
  const std::vector<Parts1>& PartList() const { return parts; }

  // The binary archive form (the qpx text form rides on it one layer up):
  // storing writes the model; loading replaces its parts and auto-grow flag
  // (the name stays), or leaves it empty and gives 0 for bytes that are not
  // a whole model. The archive fails too then.
  virtual int Serialize(Archive& ar);
  // 1 when the extension, lower-cased, is "qpx"; the archive form looks at
  // the archive's file.
  static int IsTextFile(const wchar_t* fileName);
  static int IsTextFile(const Archive& ar);

  // The version text of the model's file forms: "1.20 " and the build date.
  static std::wstring GetCurrentVerStr();
  // VersionStringTo of that text: 1.2020230925.
  static double GetCurrentVersion();

 protected:
  friend class PartsMembers;

  std::int32_t autoGrow = 1;
  std::vector<Parts1> parts;
  std::wstring name;
};

// A version text read as one number: digits kept, blanks dropped, the
// first of ".", ",", "/", "-" becomes the decimal point and later
// separators drop out; "1.20 2023/09/25" gives 1.2020230925.
double VersionStringTo(const wchar_t* str);
