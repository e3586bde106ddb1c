// Models that name files of the user's as their textures, as a hostile
// model would: an absolute path, a "../../" escape from the model's folder,
// a link in the model's folder that leads to a secret, and a text file named
// ".png"; beside them a real picture outside the model's folder, and a link
// to one. The same six names are written as an OBJ material library, X3D
// ImageTexture urls, VRML ImageTexture urls and COLLADA images. Tests of the
// routes that ship textures check that no byte of the secret leaves.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "formats/collada_zip/dae_reader.h"
#include "formats/obj_mqo_ply_ac3d/obj_reader.h"
#include "formats/vrml_x3d_web/wrl_reader.h"
#include "formats/vrml_x3d_web/x3d_reader.h"
#include "foundation/path.h"
#include "foundation/suite_folders.h"
#include "image/image.h"
#include "model/gons.h"
#include "platform/text_codec.h"
#include "tests/foundation/scratch_folder.h"

class HostileTextures {
 public:
  // What the secret files hold; no file name or path contains it.
  static constexpr const char* kSecret = "QT-SECRET 5f1e0c7a9b: the user's key, never shipped\n";

  // The model's folder: <scratch>/model/dir; the secrets in <scratch>/secret.
  explicit HostileTextures(const ScratchFolder& scratch) : m_scratch(scratch) {
    namespace fs = std::filesystem;
    m_scratch.folder("model/dir");
    m_scratch.folder("secret");
    m_scratch.folder("elsewhere");
    std::string secret;
    for (int i = 0; i < 20; ++i) secret += kSecret;
    m_scratch.file("secret/passwd", secret);
    m_scratch.file("secret/id_rsa", secret);
    m_scratch.file("model/dir/notes.png", secret);
    fs::create_symlink(m_scratch.native("secret/passwd"), m_scratch.native("model/dir/wood.png"));
    Picture(m_scratch.path("elsewhere/leaf.png"), 0xFF00C000u);
    Picture(m_scratch.path("elsewhere/bark.png"), 0xFF804000u);
    fs::create_symlink(m_scratch.native("elsewhere/bark.png"),
                       m_scratch.native("model/dir/bark.png"));
  }

  // The texture names, as the models write them.
  std::vector<std::string> Names() const {
    return {platform::to_utf8(m_scratch.path("secret/passwd")),
            "../../secret/id_rsa",
            "wood.png",
            "notes.png",
            platform::to_utf8(m_scratch.path("elsewhere/leaf.png")),
            "bark.png"};
  }
  // The copies of the two pictures are named after these titles.
  static std::vector<std::string> PictureTitles() { return {"leaf", "bark"}; }

  // The model files, one per format, each with one textured triangle per name.
  std::vector<std::wstring> Models() const {
    return {Obj(), Write("model/dir/m.x3d", X3d()), Write("model/dir/m.wrl", Vrml()),
            Write("model/dir/m.dae", Dae())};
  }

  // A model file read by its format's reader, its textures resolved as the
  // reader does.
  static GonsA Read(const std::wstring& model) {
    const std::wstring ext = Path_GetExtLow(model);
    if (ext == L"obj") return OBJ_ToGonsA(model);
    if (ext == L"x3d") return X3D_ToGonsA(model.c_str());
    if (ext == L"wrl") return WRL_ToGonsA(model.c_str());
    return DAE_ToGonsA(model.c_str());
  }

  static bool HoldsSecret(const std::string& bytes) {
    return bytes.find("QT-SECRET 5f1e0c7a9b") != std::string::npos;
  }

  // The files below `root` (links not followed) that hold the secret.
  static std::vector<std::string> FilesWithSecret(const std::filesystem::path& root) {
    namespace fs = std::filesystem;
    std::vector<std::string> found;
    std::error_code ec;
    if (!fs::exists(root, ec)) return found;
    for (auto it = fs::recursive_directory_iterator(root, ec); it != fs::end(it);
         it.increment(ec)) {
      if (!it->is_regular_file(ec) || it->is_symlink(ec)) continue;
      std::ifstream in(it->path(), std::ios::binary);
      if (HoldsSecret(std::string(std::istreambuf_iterator<char>(in), {})))
        found.push_back(it->path().string());
    }
    return found;
  }

  // The suite's temporary tree, where no copy of the secret may land.
  static std::filesystem::path SuiteTree() {
    return std::filesystem::path(platform::to_utf8(Get_Quenta_tmp_Path()))
        .parent_path()
        .parent_path();
  }

 private:
  static void Picture(const std::wstring& file, std::uint32_t argb) {
    Image image;
    image.SetImageSize(8, 8);
    for (int i = 0; i < 64; ++i) image.SetARGB(i, argb);
    ASSERT_EQ(image.Save(file), 1);
  }

  std::wstring Write(const std::string& name, const std::string& text) const {
    std::ofstream(m_scratch.native(name), std::ios::binary) << text;
    return m_scratch.path(name);
  }

  // The corners of triangle i, apart from the others.
  static std::string Point(std::size_t i, int corner) {
    const std::size_t x = i * 2 + (corner == 1 ? 1 : 0);
    return std::to_string(x) + " " + (corner == 2 ? "1" : "0") + " 0";
  }

  std::wstring Obj() const {
    std::string obj = "mtllib m.mtl\nvt 0 0\nvt 1 0\nvt 0 1\n";
    std::string mtl;
    const std::vector<std::string> names = Names();
    for (std::size_t i = 0; i < names.size(); ++i) {
      const std::string n = std::to_string(i);
      mtl += "newmtl t" + n + "\nKd 1 1 1\nmap_Kd " + names[i] + "\n";
      for (int c = 0; c < 3; ++c) obj += "v " + Point(i, c) + "\n";
      const std::string f = std::to_string(i * 3 + 1);
      obj += "usemtl t" + n + "\nf " + f + "/1 " + std::to_string(i * 3 + 2) + "/2 " +
             std::to_string(i * 3 + 3) + "/3\n";
    }
    Write("model/dir/m.mtl", mtl);
    return Write("model/dir/m.obj", obj);
  }

  std::string X3d() const {
    std::string x3d = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<X3D version=\"3.0\"><Scene>\n";
    const std::vector<std::string> names = Names();
    for (std::size_t i = 0; i < names.size(); ++i) {
      x3d += "<Shape><Appearance><ImageTexture url='\"" + names[i] +
             "\"'/></Appearance><IndexedFaceSet coordIndex='0 1 2 -1'><Coordinate point='" +
             Point(i, 0) + " " + Point(i, 1) + " " + Point(i, 2) +
             "'/><TextureCoordinate point='0 0 1 0 0 1'/></IndexedFaceSet></Shape>\n";
    }
    return x3d + "</Scene></X3D>\n";
  }

  std::string Vrml() const {
    std::string wrl = "#VRML V2.0 utf8\n";
    const std::vector<std::string> names = Names();
    for (std::size_t i = 0; i < names.size(); ++i) {
      wrl += "Shape { appearance Appearance { texture ImageTexture { url \"" + names[i] +
             "\" } } geometry IndexedFaceSet { coord Coordinate { point [ " + Point(i, 0) + ", " +
             Point(i, 1) + ", " + Point(i, 2) +
             " ] } coordIndex [ 0 1 2 -1 ] texCoord TextureCoordinate { point [ 0 0, 1 0, 0 1 "
             "] } } }\n";
    }
    return wrl;
  }

  std::string Dae() const {
    const std::vector<std::string> names = Names();
    std::string images, effects, materials, geometries, nodes;
    for (std::size_t i = 0; i < names.size(); ++i) {
      const std::string n = std::to_string(i);
      images += "<image id=\"img" + n + "\"><init_from>" + names[i] + "</init_from></image>\n";
      effects +=
          "<effect id=\"fx" + n + "\"><profile_COMMON><newparam sid=\"s" + n +
          "\"><surface type=\"2D\"><init_from>img" + n +
          "</init_from></surface></newparam><newparam sid=\"p" + n + "\"><sampler2D><source>s" + n +
          "</source></sampler2D></newparam><technique sid=\"t\"><phong><diffuse>"
          "<texture texture=\"p" +
          n + "\" texcoord=\"UV\"/></diffuse></phong></technique></profile_COMMON></effect>\n";
      materials +=
          "<material id=\"mat" + n + "\"><instance_effect url=\"#fx" + n + "\"/></material>\n";
      geometries += "<geometry id=\"g" + n + "\"><mesh><source id=\"g" + n +
                    "p\"><float_array id=\"g" + n + "pa\" count=\"9\">" + Point(i, 0) + " " +
                    Point(i, 1) + " " + Point(i, 2) +
                    "</float_array><technique_common><accessor count=\"3\" source=\"#g" + n +
                    "pa\" stride=\"3\"><param name=\"X\" type=\"float\"/><param name=\"Y\" "
                    "type=\"float\"/><param name=\"Z\" "
                    "type=\"float\"/></accessor></technique_common></source><source id=\"g" +
                    n + "t\"><float_array id=\"g" + n +
                    "ta\" count=\"6\">0 0 1 0 0 1</float_array><technique_common><accessor "
                    "count=\"3\" source=\"#g" +
                    n +
                    "ta\" stride=\"2\"><param name=\"S\" type=\"float\"/><param name=\"T\" "
                    "type=\"float\"/></accessor></technique_common></source><vertices id=\"g" +
                    n + "v\"><input semantic=\"POSITION\" source=\"#g" + n +
                    "p\"/></vertices><triangles count=\"1\" material=\"m\"><input offset=\"0\" "
                    "semantic=\"VERTEX\" source=\"#g" +
                    n + "v\"/><input offset=\"0\" semantic=\"TEXCOORD\" source=\"#g" + n +
                    "t\" set=\"0\"/><p>0 1 2</p></triangles></mesh></geometry>\n";
      nodes += "<node id=\"n" + n + "\"><instance_geometry url=\"#g" + n +
               "\"><bind_material><technique_common><instance_material symbol=\"m\" "
               "target=\"#mat" +
               n + "\"/></technique_common></bind_material></instance_geometry></node>\n";
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<COLLADA "
           "xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" version=\"1.4.1\">\n"
           "<asset><unit name=\"meter\" meter=\"1\"/><up_axis>Y_UP</up_axis></asset>\n"
           "<library_images>" +
           images + "</library_images>\n<library_effects>" + effects +
           "</library_effects>\n<library_materials>" + materials +
           "</library_materials>\n<library_geometries>" + geometries +
           "</library_geometries>\n<library_visual_scenes><visual_scene id=\"s\">" + nodes +
           "</visual_scene></library_visual_scenes>\n<scene><instance_visual_scene "
           "url=\"#s\"/></scene>\n</COLLADA>\n";
  }

  const ScratchFolder& m_scratch;
};
