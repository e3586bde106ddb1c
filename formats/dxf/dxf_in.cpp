#include "formats/dxf/dxf_in.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "formats/dxf/dxf_number.h"
#include "formats/dxf/dxf_text.h"
#include "foundation/trace_log.h"
#include "platform/shared_file.h"

namespace {

// One line off the front of `rest`, without its LF and a CR before it. DXF
// lines are short: a plain loop beats a call to memchr for each.
std::string_view take_line(std::string_view& rest) {
  std::size_t length = 0;
  while (length < rest.size() && rest[length] != '\n') ++length;
  std::string_view line = rest.substr(0, length);
  rest.remove_prefix(std::min(length + 1, rest.size()));
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

// Sets the coordinate of `p` that `code` names in the point whose x has the
// code `x_code` (10, 11, ...: y is x_code + 10, z x_code + 20).
bool set_coordinate(P3& p, int code, int x_code, double value) {
  if (code == x_code) {
    p.x = value;
  } else if (code == x_code + 10) {
    p.y = value;
  } else if (code == x_code + 20) {
    p.z = value;
  } else {
    return false;
  }
  return true;
}

// The current group code/value pair of the file and the routines that read
// the sections, tables and records from it. Every routine starts on a pair
// and leaves the pair after what it read as the current one; each returns
// false when the file ends before it is done.
class Parser {
 public:
  explicit Parser(std::string_view bytes) : rest_(bytes) {
    constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
    if (rest_.substr(0, kUtf8Mark.size()) == kUtf8Mark) rest_.remove_prefix(kUtf8Mark.size());
  }

  std::optional<Dxf> ReadDocument();

 private:
  enum class Step { other, read, failed };

  // Makes the next pair current; false at the end of the file or at a blank
  // code line, which ends the reading as well.
  bool Next() {
    if (rest_.empty()) return false;
    const std::string_view codeLine = take_line(rest_);
    if (codeLine.empty()) {
      rest_ = {};
      return false;
    }
    value_ = take_line(rest_);
    code_ = DxfToInt(codeLine);
    return true;
  }
  bool At(std::string_view keyword) const { return code_ == 0 && value_ == keyword; }
  std::wstring Text() const { return decoder_.Decode(value_); }
  double Real() const { return DxfToReal(value_); }
  int Int() const { return DxfToInt(value_); }

  bool ReadHeader(DxfHeader& header);
  void ReadHeaderValue(DxfHeader& header, std::string_view variable);
  bool ReadTables(DxfTables& tables);
  bool ReadTable(DxfTable& table);
  Step ReadTableEntry(DxfTable& table);
  bool ReadBlocks(DxfBlocks& blocks);
  bool ReadBlock(DxfBlock& block);
  bool ReadEntities(DxfEntities& entities);
  void ReserveEntities(DxfEntities& entities) const;
  Step ReadEntity(DxfEntities& entities);
  bool ReadPolyline(DxfPolyline& polyline);

  // A record from its keyword up to the next pair with code 0: `keep` is
  // offered every pair in between.
  template <class Record, class Keep>
  bool ReadRecord(Record& record, Keep keep) {
    if (!Next()) return false;
    while (code_ != 0) {
      keep(record);
      if (!Next()) return false;
    }
    return true;
  }
  // Reads items with `read_item` (which tells whether the current pair
  // started one), passing other pairs over one by one, up to the keyword
  // `end`, which is left current.
  template <class ReadItem>
  bool ReadUntil(std::string_view end, ReadItem read_item) {
    while (!At(end)) {
      const Step step = read_item();
      if (step == Step::failed || (step == Step::other && !Next())) return false;
    }
    return true;
  }
  // A section of records that start with `keyword` (TABLE, BLOCK), each
  // read by `read_item` and added to `list` when complete.
  template <class Item>
  bool ReadSection(std::string_view keyword, std::vector<Item>& list,
                   bool (Parser::*read_item)(Item&)) {
    return Next() && ReadUntil("ENDSEC", [&] {
             if (!At(keyword)) return Step::other;
             Item item;
             if (!(this->*read_item)(item)) return Step::failed;
             list.push_back(std::move(item));
             return Step::read;
           });
  }
  // A record read as above and added to `list` when complete.
  template <class Record, class Keep>
  Step ReadInto(std::vector<Record>& list, Keep keep) {
    Record record;
    if (!ReadRecord(record, keep)) return Step::failed;
    list.push_back(std::move(record));
    return Step::read;
  }

  // The groups that every record keeps: handle, line type, layer, colour.
  bool KeepBasic(DxfCommon& e) const;
  // Those and the thickness and extrusion direction.
  bool KeepCommon(DxfCommon& e) const;
  bool KeepPoint(P3& p, int x_code) const { return set_coordinate(p, code_, x_code, Real()); }
  // The x (10) and y (20) of a 2D point.
  void KeepPoint(P2& p) const {
    if (code_ == 10) p.x = Real();
    if (code_ == 20) p.y = Real();
  }
  bool KeepTableEntry(DxfTCommon& e) const;

  std::string_view rest_;
  int code_ = 0;
  std::string_view value_;
  DxfTextDecoder decoder_;
};

bool Parser::KeepBasic(DxfCommon& e) const {
  switch (code_) {
    case 5:
      e.handle = Text();
      return true;
    case 6:
      e.ltype = Text();
      return true;
    case 8:
      e.layer = Text();
      return true;
    case 62:
      e.color = Int();
      return true;
    default:
      return false;
  }
}

bool Parser::KeepCommon(DxfCommon& e) const {
  if (KeepBasic(e) || KeepPoint(e.normal, 210)) return true;
  if (code_ != 39) return false;
  e.thick = Real();
  return true;
}

bool Parser::KeepTableEntry(DxfTCommon& e) const {
  if (code_ == 2) {
    e.name = Text();
  } else if (code_ == 70) {
    e.flag = Int();
  } else {
    return false;
  }
  return true;
}

std::optional<Dxf> Parser::ReadDocument() {
  Dxf dxf;
  if (!Next()) return std::nullopt;
  for (;;) {
    if (At("EOF")) return dxf;
    if (At("SECTION")) {
      if (!Next()) return std::nullopt;
      // A section read again replaces what was read before.
      bool read = true;
      if (code_ == 2 && value_ == "HEADER") {
        dxf.header = DxfHeader();
        read = ReadHeader(dxf.header);
      } else if (code_ == 2 && value_ == "TABLES") {
        dxf.tables.Clear();
        read = ReadTables(dxf.tables);
      } else if (code_ == 2 && value_ == "BLOCKS") {
        dxf.blocks.Clear();
        read = ReadBlocks(dxf.blocks);
      } else if (code_ == 2 && value_ == "ENTITIES") {
        dxf.entities.Clear();
        read = ReadEntities(dxf.entities);
      }
      if (!read) return std::nullopt;
    }
    // Pairs of other sections are passed over one by one.
    if (!Next()) return std::nullopt;
  }
}

// A variable's values run up to the next variable (code 9) or the end of
// the section (code 0), however many there are.
bool Parser::ReadHeader(DxfHeader& header) {
  if (!Next()) return false;
  for (;;) {
    if (At("ENDSEC")) return true;
    if (code_ != 9) {
      if (!Next()) return false;
      continue;
    }
    const std::string_view variable = value_;
    if (!Next()) return false;
    while (code_ != 9 && code_ != 0) {
      ReadHeaderValue(header, variable);
      if (!Next()) return false;
    }
  }
}

void Parser::ReadHeaderValue(DxfHeader& header, std::string_view variable) {
  if (variable == "$ACADVER" && code_ == 1) {
    decoder_.SetVersion(value_);
  } else if (variable == "$DWGCODEPAGE" && code_ == 3) {
    decoder_.SetCodePage(value_);
  } else if (variable == "$EXTMIN") {
    KeepPoint(header.extmin, 10);
  } else if (variable == "$EXTMAX") {
    KeepPoint(header.extmax, 10);
  } else if (variable == "$LIMMIN") {
    KeepPoint(header.limmin);
  } else if (variable == "$LIMMAX") {
    KeepPoint(header.limmax);
  }
}

bool Parser::ReadTables(DxfTables& tables) {
  return ReadSection("TABLE", tables.tables, &Parser::ReadTable);
}

bool Parser::ReadTable(DxfTable& table) {
  if (!Next()) return false;
  while (code_ != 0) {
    KeepTableEntry(table);
    if (!Next()) return false;
  }
  return ReadUntil("ENDTAB", [&] { return ReadTableEntry(table); }) && Next();
}

Parser::Step Parser::ReadTableEntry(DxfTable& table) {
  if (code_ != 0) return Step::other;
  const auto keep_entry = [this](DxfTCommon& e) { KeepTableEntry(e); };
  if (value_ == "APPID") return ReadInto(table.appids, keep_entry);
  if (value_ == "DIMSTYLE") return ReadInto(table.dimstyles, keep_entry);
  if (value_ == "LTYPE") return ReadInto(table.ltypes, keep_entry);
  if (value_ == "STYLE") return ReadInto(table.styles, keep_entry);
  if (value_ == "UCS") return ReadInto(table.ucss, keep_entry);
  if (value_ == "VIEW") return ReadInto(table.views, keep_entry);
  if (value_ == "LAYER") {
    return ReadInto(table.layers, [this](DxfLayer& e) {
      if (KeepTableEntry(e)) return;
      if (code_ == 6) e.ltype = Text();
      if (code_ == 62) e.color = Int();
    });
  }
  if (value_ == "VPORT") {
    return ReadInto(table.vports, [this](DxfVport& e) {
      KeepTableEntry(e) || KeepPoint(e.view, 16) || KeepPoint(e.target, 17);
    });
  }
  return Step::other;
}

bool Parser::ReadBlocks(DxfBlocks& blocks) {
  const bool read = ReadSection("BLOCK", blocks.blocks, &Parser::ReadBlock);
  blocks.Reindex();
  return read;
}

bool Parser::ReadBlock(DxfBlock& block) {
  const bool head = ReadRecord(block, [this](DxfBlock& b) {
    if (KeepBasic(b) || KeepPoint(b.point, 10)) return;
    if (code_ == 2) b.name = Text();
    if (code_ == 3) b.name3 = Text();
    if (code_ == 70) b.flag = Int();
  });
  if (!head || !ReadUntil("ENDBLK", [&] { return ReadEntity(block); })) return false;
  if (!ReadRecord(block.endblk, [this](DxfEndblk& e) { KeepBasic(e); })) return false;
  block.SetExtents();
  return true;
}

bool Parser::ReadEntities(DxfEntities& entities) {
  ReserveEntities(entities);
  return Next() && ReadUntil("ENDSEC", [&] { return ReadEntity(entities); });
}

// The lists get their size from a first look over the section, so that a
// large drawing is not moved from one array to a larger one while it grows.
void Parser::ReserveEntities(DxfEntities& entities) const {
  std::size_t lines = 0, points = 0, circles = 0, arcs = 0, solids = 0, texts = 0, polylines = 0,
              d3faces = 0, inserts = 0;
  std::string_view rest = rest_;
  while (!rest.empty()) {
    const std::string_view code = take_line(rest);
    const std::string_view value = take_line(rest);
    if (code.empty()) break;
    if (DxfToInt(code) != 0) continue;
    if (value == "ENDSEC") break;
    lines += value == "LINE";
    points += value == "POINT";
    circles += value == "CIRCLE";
    arcs += value == "ARC";
    solids += value == "SOLID";
    texts += value == "TEXT";
    polylines += value == "POLYLINE";
    d3faces += value == "3DFACE";
    inserts += value == "INSERT";
  }
  entities.lines.reserve(lines);
  entities.points.reserve(points);
  entities.circles.reserve(circles);
  entities.arcs.reserve(arcs);
  entities.solids.reserve(solids);
  entities.texts.reserve(texts);
  entities.polylines.reserve(polylines);
  entities.d3faces.reserve(d3faces);
  entities.inserts.reserve(inserts);
}

Parser::Step Parser::ReadEntity(DxfEntities& entities) {
  if (code_ != 0) return Step::other;
  if (value_ == "LINE") {
    return ReadInto(entities.lines, [this](DxfLine& e) {
      KeepCommon(e) || KeepPoint(e.point1, 10) || KeepPoint(e.point2, 11);
    });
  }
  if (value_ == "POINT") {
    return ReadInto(entities.points,
                    [this](DxfPoint& e) { KeepCommon(e) || KeepPoint(e.point, 10); });
  }
  if (value_ == "CIRCLE") {
    return ReadInto(entities.circles, [this](DxfCircle& e) {
      if (KeepCommon(e) || KeepPoint(e.point, 10)) return;
      if (code_ == 40) e.r = Real();
    });
  }
  if (value_ == "ARC") {
    return ReadInto(entities.arcs, [this](DxfArc& e) {
      if (KeepCommon(e) || KeepPoint(e.point, 10)) return;
      if (code_ == 40) e.r = Real();
      if (code_ == 50) e.angleS = Real();
      if (code_ == 51) e.angleE = Real();
    });
  }
  if (value_ == "SOLID") {
    return ReadInto(entities.solids, [this](DxfSolid& e) {
      KeepCommon(e) || KeepPoint(e.point1, 10) || KeepPoint(e.point2, 11) ||
          KeepPoint(e.point3, 12) || KeepPoint(e.point4, 13);
    });
  }
  if (value_ == "TEXT") {
    return ReadInto(entities.texts, [this](DxfText& e) {
      if (KeepBasic(e) || KeepPoint(e.point1, 10) || KeepPoint(e.point2, 11)) return;
      switch (code_) {
        case 1:
          e.text = Text();
          break;
        case 40:
          e.height = Real();
          break;
        case 41:
          e.width = Real();
          break;
        case 50:
          e.rotate = Real();
          break;
        case 51:
          e.italic = Real();
          break;
        case 72:
          e.horPos = Int();
          break;
        case 73:
          e.verPos = Int();
          break;
      }
    });
  }
  if (value_ == "POLYLINE") {
    DxfPolyline polyline;
    if (!ReadPolyline(polyline)) return Step::failed;
    entities.SetPolyline(std::move(polyline));
    return Step::read;
  }
  if (value_ == "3DFACE") {
    return ReadInto(entities.d3faces, [this](Dxf3dface& e) {
      if (KeepBasic(e) || KeepPoint(e.point1, 10) || KeepPoint(e.point2, 11) ||
          KeepPoint(e.point3, 12) || KeepPoint(e.point4, 13)) {
        return;
      }
      if (code_ == 70) e.edge = Int();
    });
  }
  if (value_ == "INSERT") {
    return ReadInto(entities.inserts, [this](DxfInsert& e) {
      if (KeepBasic(e) || KeepPoint(e.point, 10)) return;
      switch (code_) {
        case 2:
          e.name = Text();
          break;
        case 41:
          e.scaleX = Real();
          break;
        case 42:
          e.scaleY = Real();
          break;
        case 43:
          e.scaleZ = Real();
          break;
        case 50:
          e.rotate = Real();
          break;
        case 66:
          e.attrib = Int();
          break;
      }
    });
  }
  return Step::other;
}

// The vertices-follow flag is kept but not trusted: a polyline always ends
// at its SEQEND, and any other record before it is passed over.
bool Parser::ReadPolyline(DxfPolyline& polyline) {
  const bool head = ReadRecord(polyline, [this](DxfPolyline& e) {
    if (KeepBasic(e) || KeepPoint(e.point, 10)) return;
    switch (code_) {
      case 66:
        e.vertexFlag = Int();
        break;
      case 70:
        e.flag = Int();
        break;
      case 71:
        e.morV = Int();
        break;
      case 72:
        e.norS = Int();
        break;
    }
  });
  const bool vertices = head && ReadUntil("SEQEND", [&] {
                          if (!At("VERTEX")) return Step::other;
                          return ReadInto(polyline.vertices, [this](DxfVertex& e) {
                            if (KeepBasic(e) || KeepPoint(e.point, 10)) return;
                            switch (code_) {
                              case 70:
                                e.flag = Int();
                                break;
                              case 71:
                                e.index1 = Int();
                                break;
                              case 72:
                                e.index2 = Int();
                                break;
                              case 73:
                                e.index3 = Int();
                                break;
                              case 74:
                                e.index4 = Int();
                                break;
                            }
                          });
                        });
  return vertices && ReadRecord(polyline.seqend, [this](DxfSeqend& e) { KeepBasic(e); });
}

std::optional<std::string> read_file(const std::wstring& fileName) {
  platform::SharedFile file;
  if (file.open(fileName, platform::FileAccess::read) != platform::OpenResult::opened) {
    return std::nullopt;
  }
  std::string bytes;
  if (const auto size = file.size()) bytes.reserve(static_cast<std::size_t>(*size));
  char buffer[1 << 16];
  for (;;) {
    const auto n = file.read(buffer, sizeof buffer);
    if (!n) return std::nullopt;
    if (*n == 0) return bytes;
    bytes.append(buffer, *n);
  }
}

}  // namespace

int DxfIn::Read(const std::wstring& fileName, Dxf* dxf) {
  const std::optional<std::string> bytes = read_file(fileName);
  if (!bytes) {
    LogMessage((L"DxfIn::Read: cannot read " + fileName).c_str());
    return 0;
  }
  if (ReadBytes(*bytes, dxf) == 0) {
    LogMessage((L"DxfIn::Read: cut off or without its end marker: " + fileName).c_str());
    return 0;
  }
  return 1;
}

int DxfIn::ReadBytes(std::string_view bytes, Dxf* dxf) {
  std::optional<Dxf> read = Parser(bytes).ReadDocument();
  if (!read) return 0;
  if (dxf != nullptr) *dxf = std::move(*read);
  return 1;
}
