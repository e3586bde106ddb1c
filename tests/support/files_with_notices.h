// Files that every program must open with a word or refuse with one, never
// silently and never by ending: a picture named .stl, a binary STL cut
// short (it opens with what it holds), and files of formats the suite reads
// that hold nothing it reads (an X3D of only Extrusion nodes, a DXF whose
// only entity is a block's insert).
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/test_data.h"

namespace quenta_test {

struct FileWithNotice {
  std::filesystem::path path;
  bool opens;           // something was read of it
  std::wstring notice;  // the one message the open shows
};

inline std::string FileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The files, written into folder.
inline std::vector<FileWithNotice> WriteFilesWithNotices(const std::filesystem::path& folder) {
  const std::filesystem::path root = source_root();
  const std::string cube =
      FileBytes(root / "tests/formats/3ds_stl_off/data/admesh_cube_binary.stl");
  struct Made {
    const char* name;
    std::string bytes;
    bool opens;
    const wchar_t* notice;
  } made[] = {
      {"photo.stl", FileBytes(root / "tests/image/data/jpeg420.jpg"), false,
       L"STL ファイルでない可能性があります... "},
      {"cut.stl", cube.substr(0, 84 + 50 * 5 + 17), true,
       L"STL ファイルが途中で終わっています。読めたところまでを開きます... "},
      {"keyboard.x3d",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<X3D profile=\"Immersive\" "
       "version=\"3.0\"><Scene><Transform><Shape><Appearance><Material/></Appearance>"
       "<Extrusion crossSection=\"0 0 1 0 1 1 0 0\" spine=\"0 0 0 0 1 0\"/></Shape>"
       "</Transform></Scene></X3D>\n",
       false, L"この形式はサポートしていません\n"},
      {"block.dxf",
       "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n8\n0\n2\nMesh\n70\n0\n10\n0\n20\n0\n30\n0\n3\nMesh\n"
       "0\nLINE\n8\n0\n10\n0\n20\n0\n30\n0\n11\n1\n21\n1\n31\n1\n0\nENDBLK\n0\nENDSEC\n"
       "0\nSECTION\n2\nENTITIES\n0\nINSERT\n8\n0\n2\nMesh\n10\n0\n20\n0\n30\n0\n0\nENDSEC\n"
       "0\nEOF\n",
       false, L"この形式はサポートしていません\n"},
  };
  std::vector<FileWithNotice> files;
  for (const Made& m : made) {
    const std::filesystem::path path = folder / m.name;
    std::ofstream(path, std::ios::binary) << m.bytes;
    files.push_back({path, m.opens, m.notice + path.wstring()});
  }
  return files;
}

}  // namespace quenta_test
