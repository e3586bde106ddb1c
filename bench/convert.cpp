// bench_convert IN OUT: reads IN and writes OUT by their extensions through
// the vector-mesh readers and writers, as the conversion dispatch does (the
// model is given normals where it has none before it is saved), and prints
// what it read; a format that only the drawing model writes (OFF) goes
// through the drawing model. Run by bench/peers against other programs; not
// a user feature. One line of a table per format: a format issue adds its own.
#include <cstdio>
#include <cstring>
#include <string>

#include "convert/stl_solid.h"
#include "formats/3ds_stl_off/chunk_mesh_3ds.h"
#include "formats/3ds_stl_off/d3ds_in.h"
#include "formats/3ds_stl_off/off_format.h"
#include "formats/3ds_stl_off/stl_drawing.h"
#include "formats/3ds_stl_off/stl_mesh.h"
#include "formats/3mf_amf/amf_reader.h"
#include "formats/3mf_amf/amf_writer.h"
#include "formats/3mf_amf/tmf_package.h"
#include "formats/3mf_amf/tmf_reader.h"
#include "formats/collada_zip/dae_reader.h"
#include "formats/collada_zip/dae_writer.h"
#include "formats/obj_mqo_ply_ac3d/ac3d_reader.h"
#include "formats/obj_mqo_ply_ac3d/ac3d_writer.h"
#include "formats/obj_mqo_ply_ac3d/mqo_reader.h"
#include "formats/obj_mqo_ply_ac3d/mqo_writer.h"
#include "formats/obj_mqo_ply_ac3d/obj_reader.h"
#include "formats/obj_mqo_ply_ac3d/obj_writer.h"
#include "formats/obj_mqo_ply_ac3d/ply_reader.h"
#include "formats/obj_mqo_ply_ac3d/ply_writer.h"
#include "formats/support/chunk_3ds.h"
#include "formats/vrml_x3d_web/wrl_reader.h"
#include "formats/vrml_x3d_web/wrl_writer.h"
#include "formats/vrml_x3d_web/x3d_reader.h"
#include "formats/vrml_x3d_web/x3d_writer.h"
#include "foundation/path.h"
#include "model/mesh_triangulation.h"
#include "model/vector_mesh_ops.h"
#include "platform/text_codec.h"

namespace {

struct Format {
  const wchar_t* extension;
  GonsA (*read)(const std::wstring& path);
  bool (*write)(const GonsA& model, const std::wstring& path);  // null: not written yet
};

GonsA ReadSTL(const std::wstring& path) { return STL_ToGonsA(path.c_str()); }
// As the save dispatch writes STL: facets of a triangulated copy.
bool WriteSTL(const GonsA& model, const std::wstring& path) {
  return STL_Write(To_STL_solid(GonsA_Triangulation(model)), path.c_str());
}
GonsA Read3DS(const std::wstring& path) { return d3DS_ToGonsA(path.c_str()); }
bool Write3DS(const GonsA& model, const std::wstring& path) {
  return save_3DS(path, GonsA_ToCh3(model, path));
}
GonsA ReadWRL(const std::wstring& path) { return WRL_ToGonsA(path.c_str()); }
bool WriteWRL(const GonsA& model, const std::wstring& path) {
  return GonsA_ToWRL(model, path.c_str());
}
GonsA ReadX3D(const std::wstring& path) { return X3D_ToGonsA(path.c_str()); }
bool WriteX3D(const GonsA& model, const std::wstring& path) {
  return GonsA_ToX3D(model, path.c_str());
}

const Format kFormats[] = {
    {L"obj", OBJ_ToGonsA, GonsA_ToOBJ},
    {L"qmo", OBJ_ToGonsA, GonsA_ToOBJ},
    {L"mqo", MQO_ToGonsA, GonsA_ToMQO},
    {L"ply", PLY_ToGonsA, GonsA_ToPLY},
    {L"ac", AC3_ToGonsA, GonsA_ToAC3},
    {L"dae", [](const std::wstring& path) { return DAE_ToGonsA(path.c_str()); }, GonsA_ToDAE},
    {L"stl", ReadSTL, WriteSTL},
    {L"3ds", Read3DS, Write3DS},
    {L"wrl", ReadWRL, WriteWRL},
    {L"x3dv", ReadWRL, WriteWRL},
    {L"x3d", ReadX3D, WriteX3D},
    {L"3mf", [](const std::wstring& path) { return tMF_ToGonsA(path.c_str()); },
     [](const GonsA& model, const std::wstring& path) { return GonsA_To3MF(model, path.c_str()); }},
    {L"amf", [](const std::wstring& path) { return AMF_ToGonsA(path.c_str()); },
     [](const GonsA& model, const std::wstring& path) { return GonsA_ToAMF(model, path.c_str()); }},
};

struct DrawingFormat {
  const wchar_t* extension;
  PartsA (*read)(const std::wstring& path);
  int (*write)(const PartsA& model, const wchar_t* path);  // null: not written
};

PartsA ReadDrawingSTL(const std::wstring& path) {
  StlIn in;
  return in.Read(path.c_str()) ? in.GetPartsA() : PartsA();
}

const DrawingFormat kDrawingFormats[] = {
    {L"stl", ReadDrawingSTL, PartsA_ToSTL},
    {L"3ds", [](const std::wstring& path) { return d3DS_ToPartsA(path.c_str()); }, nullptr},
    {L"off", [](const std::wstring& path) { return OFF_ToPartsA(path.c_str()); }, PartsA_ToOFF},
};

template <typename Table>
auto Find(const Table& table, const std::wstring& path) -> decltype(&table[0]) {
  const std::wstring ext = Path_GetExtLow(path);
  for (const auto& f : table)
    if (ext == f.extension) return &f;
  return nullptr;
}

// The drawing-model route, for a format the vector mesh does not write.
int ConvertDrawing(const std::wstring& in, const std::wstring& out) {
  const DrawingFormat* reader = Find(kDrawingFormats, in);
  const DrawingFormat* writer = Find(kDrawingFormats, out);
  if (reader == nullptr || writer == nullptr || writer->write == nullptr) {
    std::fprintf(stderr, "bench_convert: this pair is not built yet\n");
    return 2;
  }
  const PartsA model = reader->read(in);
  std::printf("read %s: %d parts\n", platform::to_utf8(in).c_str(), model.GetSize());
  if (model.GetSize() == 0) return 1;
  return writer->write(model, out.c_str()) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: bench_convert IN OUT\n");
    return 2;
  }
  const std::wstring in = platform::from_utf8(argv[1]);
  const std::wstring out = platform::from_utf8(argv[2]);
  const Format* reader = Find(kFormats, in);
  const Format* writer = Find(kFormats, out);
  if (reader == nullptr || writer == nullptr || writer->write == nullptr)
    return ConvertDrawing(in, out);

  GonsA model = reader->read(in);
  long long positions = 0;
  long long polygons = 0;
  for (const Gons1& part : model) {
    positions += part.GetCountPosition();
    polygons += part.GetCountPoly();
  }
  std::printf("read %s: %zu parts, %lld positions, %lld polygons\n", argv[1], model.size(),
              positions, polygons);
  if (model.empty()) {
    std::fprintf(stderr, "bench_convert: nothing read from %s\n", argv[1]);
    return 1;
  }
  model = GonsA_CalcNormal(std::move(model), false);
  if (!writer->write(model, out)) {
    std::fprintf(stderr, "bench_convert: %s could not be written\n", argv[2]);
    return 1;
  }
  return 0;
}
