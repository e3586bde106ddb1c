// bench_convert IN OUT: reads IN and writes OUT by their extensions through
// the vector-mesh readers and writers, as the conversion dispatch does (the
// model is given normals where it has none before it is saved), and prints
// what it read. Run by bench/peers against other programs; not a user
// feature. One line of the table per format: a format issue adds its own.
#include <cstdio>
#include <cstring>
#include <string>

#include "formats/3ds_stl_off/stl_mesh.h"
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
#include "formats/vrml_x3d_web/wrl_reader.h"
#include "formats/vrml_x3d_web/wrl_writer.h"
#include "formats/vrml_x3d_web/x3d_reader.h"
#include "formats/vrml_x3d_web/x3d_writer.h"
#include "foundation/path.h"
#include "model/vector_mesh_ops.h"
#include "platform/text_codec.h"

namespace {

struct Format {
  const wchar_t* extension;
  GonsA (*read)(const std::wstring& path);
  bool (*write)(const GonsA& model, const std::wstring& path);  // null: not written yet
};

GonsA ReadSTL(const std::wstring& path) { return STL_ToGonsA(path.c_str()); }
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
    {L"stl", ReadSTL, nullptr},
    {L"wrl", ReadWRL, WriteWRL},
    {L"x3dv", ReadWRL, WriteWRL},
    {L"x3d", ReadX3D, WriteX3D},
};

const Format* FormatOf(const std::wstring& path) {
  const std::wstring ext = Path_GetExtLow(path);
  for (const Format& f : kFormats)
    if (ext == f.extension) return &f;
  std::fprintf(stderr, "bench_convert: the format .%s is not built yet\n",
               platform::to_utf8(ext).c_str());
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: bench_convert IN OUT\n");
    return 2;
  }
  const std::wstring in = platform::from_utf8(argv[1]);
  const std::wstring out = platform::from_utf8(argv[2]);
  const Format* reader = FormatOf(in);
  const Format* writer = FormatOf(out);
  if (reader == nullptr || writer == nullptr) return 2;
  if (writer->write == nullptr) {
    std::fprintf(stderr, "bench_convert: writing .%s is not built yet\n",
                 platform::to_utf8(writer->extension).c_str());
    return 2;
  }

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
