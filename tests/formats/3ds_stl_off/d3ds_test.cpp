/*
 * Exercises the 3DS format in both directions. D3dsIn turns chunk bytes or a file into a mesh and
 * a drawing model, and PgonsA_To3DS writes meshes that are then read back by the project's own
 * readers and by Assimp. Inputs come from fixture files or from chunks nested in memory, which
 * lets a test cut or damage them at a known byte. The chunk writer is also checked alone, byte by
 * byte. The read and write calls tested here report success as 1 and failure as 0.
 */
#include <gtest/gtest.h>

#include "formats/3ds_stl_off/chunk_reader_3ds.h"
#include "formats/3ds_stl_off/d3ds_in.h"
#include "formats/3ds_stl_off/d3ds_out.h"
#include "geometry/color.h"
#include "model/mesh_convert.h"
#include "tests/formats/3ds_stl_off/test_files.h"
#include "tests/formats/3ds_stl_off/test_models.h"

namespace {

// Names in 3DS chunks end with a zero byte, which must count towards the chunk's length. It is
// appended as a real character, so "M" becomes two bytes.
std::string Str(const std::string& s) { return s + std::string(1, '\0'); }

d3D_PgonsA ArrayModel(std::initializer_list<Gons1> parts) {
  d3D_PgonsA model;
  for (const Gons1& part : parts)
    model.Add(d3D_Pgons1(To_Pgons(part), part.GetColor(), part.GetTexture().c_str(),
                         part.GetName().c_str()));
  return model;
}

// Sums over the parts, so the total can be compared with a known face count however the reader
// splits a mesh.
std::size_t Faces(const d3D_PgonsA& m) {
  std::size_t n = 0;
  for (const d3D_Pgons1& p : m.PartList()) n += std::size_t(p.GetCount());
  return n;
}

}  // namespace

TEST(D3dsIn, AssimpFileWithItsMaterials) {
  D3dsIn in;
  ASSERT_EQ(in.Read(Wide(DataPath("assimp_cube.3ds")).c_str()), 1);
  const d3D_PgonsA m = in.Get();
  ASSERT_EQ(m.GetCount(), 2);
  EXPECT_EQ(Faces(m), 12u);
  EXPECT_EQ(m.PartList()[0].GetName(), L"Red_1");
  EXPECT_EQ(m.PartList()[1].GetTexture(), Wide(DataPath("wood.png")));
  // Pure white reads as light grey.
  EXPECT_EQ(m.PartList()[1].GetColor(), 0xDCDCDCu);
  EXPECT_EQ(m.PartList()[0].GetColor(), To_Color(Vector3<double>(0.8, 0.2, 0.2)));
  // A failed read leaves the earlier result in place: the drawing model checked further down still
  // has the two parts of the first file.
  EXPECT_EQ(in.Read(Wide(DataPath("missing.3ds")).c_str()), 0);
  const d3D_PgonsA named = d3DS_ToPgonsA(Wide(DataPath("assimp_cube.3ds")).c_str());
  EXPECT_EQ(named.GetName(), Wide(DataPath("assimp_cube.3ds")));
  EXPECT_EQ(named.GetCount(), 2);
  EXPECT_TRUE(d3DS_ToPgonsA(Wide(DataPath("missing.3ds")).c_str()).GetName().empty());
  // The drawing model read beside the mesh.
  ASSERT_EQ(in.GetPartsA().GetCount(), 2);
  EXPECT_EQ(in.GetPartsA()[0].GetLayer(), L"Red_1");
  EXPECT_EQ(in.GetPartsA().GetFaceCount(), 12);
  const PartsA drawing = d3DS_ToPartsA(Wide(DataPath("assimp_cube.3ds")).c_str());
  EXPECT_EQ(drawing.GetCount(), 2);
  EXPECT_EQ(drawing.GetFaceCount(), 12);
  EXPECT_EQ(d3DS_ToPartsA(Wide(DataPath("missing.3ds")).c_str()).GetCount(), 0);
}

TEST(D3dsIn, WalkRules) {
  // A map without a name just before an object does not cost the object;
  // a mesh without groups is one part; a face naming vertex 7 of 3 is none.
  const std::string material =
      Chunk(0xAFFF, Chunk(0xA000, Str("M")) + Chunk(0xA020, Chunk(0x0011, "\xFF\xFF\xFF")) +
                        Chunk(0xA200, Chunk(0x0030, U16(100))));
  // A 16-bit count, then three floats per vertex: (0,0,0), (1,1,0) and (2,0,0).
  std::string vertices = U16(3);
  for (int i = 0; i < 3; ++i) vertices += F32(float(i)) + F32(float(i == 1)) + F32(0);
  // A 16-bit count, then four words per face: three vertex indexes and a flag word. The faces are
  // 0 1 2 and 0 1 7, and the second must be dropped.
  const std::string faces =
      U16(2) + U16(0) + U16(1) + U16(2) + U16(0) + U16(0) + U16(1) + U16(7) + U16(0);
  const std::string object =
      Chunk(0x4000, Str("Obj") + Chunk(0x4100, Chunk(0x4110, vertices) + Chunk(0x4120, faces)));
  D3dsIn in;
  ASSERT_EQ(in.ReadBytes(Chunk(0x4D4D, Chunk(0x3D3D, material + object))), 1);
  const d3D_PgonsA m = in.Get();
  ASSERT_EQ(m.GetCount(), 1);
  EXPECT_EQ(m.PartList()[0].GetCount(), 1);
  EXPECT_EQ(in.GetObjName(), L"Obj");
  ASSERT_EQ(in.GetPartsA().GetCount(), 1);
  EXPECT_EQ(in.GetPartsA()[0].GetLayer(), L"Obj");
  EXPECT_EQ(in.GetPartsA()[0].GetColor(), m.PartList()[0].GetColor());
  // A root chunk with another id than 0x4D4D is refused even though its length is consistent.
  EXPECT_EQ(D3dsIn().ReadBytes(Chunk(0x1234, "")), 0);
  // Truncated anywhere: what was read stays, nothing hangs. The good face
  // is whole once the file reaches the last face, which names vertex 7.
  const std::string whole = Chunk(0x4D4D, Chunk(0x3D3D, material + object));
  // The last face is four 16-bit words, 8 bytes, at the very end. The whole is 139 bytes, so cuts
  // at 131 to 138 still hold the good face.
  const std::size_t goodFaceRead = whole.size() - 8;
  for (std::size_t n = 0; n < whole.size(); ++n) {
    SCOPED_TRACE(n);
    D3dsIn cut;
    // Six bytes are one chunk header, a 2-byte id and a 4-byte length. From there the root is
    // accepted, although its length promises more than the cut file holds.
    EXPECT_EQ(cut.ReadBytes(whole.substr(0, n)), n >= 6 ? 1 : 0);
    EXPECT_EQ(Faces(cut.Get()), n >= goodFaceRead ? 1u : 0u);
    EXPECT_EQ(cut.GetPartsA().GetFaceCount(), n >= goodFaceRead ? 1 : 0);
  }
}

TEST(PgonsA3ds, LayoutsSizesAndAssimp) {
  TempDir dir;
  // Empty meshes: 128 bytes as one object, 12 bytes one object per part.
  ASSERT_EQ(PgonsA_To3DS(d3D_PgonsA(), Wide(dir / "e1.3ds").c_str(), 1), 1);
  EXPECT_EQ(ReadBytes(dir / "e1.3ds").size(), 128u);
  ASSERT_EQ(PgonsA_To3DS(d3D_PgonsA(), Wide(dir / "e0.3ds").c_str(), 0), 1);
  EXPECT_EQ(ReadBytes(dir / "e0.3ds"), Chunk(0x4D4D, Chunk(0x3D3D, "")));

  Gons1 wood = GridPart(1, 1, L"Wood", 0x336699);
  // The model holds a full path, but the file must carry the bare name "wood.png", as the 0xA300
  // check below shows.
  wood.SetTexture(Wide(dir / "wood.png"));
  const d3D_PgonsA model = ArrayModel({GridPart(2, 1, L"RedMaterial14", 0x0000FF), wood});
  for (int objIs1 : {0, 1}) {
    const fs::path out = dir / ("m" + std::to_string(objIs1) + ".3ds");
    ASSERT_EQ(PgonsA_To3DS(model, Wide(out).c_str(), objIs1), 1);
    const std::string golden = "golden_array" + std::to_string(objIs1) + ".3ds";
    if (objIs1 == 0) {
      // With no golden file in the data folder, the new output is put in the temporary folder
      // under the golden name. The comparison below still runs.
      if (!fs::exists(DataPath(golden))) WriteBytes(dir / golden, ReadBytes(out));
      EXPECT_EQ(ReadBytes(out), ReadBytes(DataPath(golden)));
    }
    const Chunk_3DS root = get_3ds(ReadBytes(out));
    EXPECT_EQ(root.GetElement(0xA300).GetStr(), L"wood.png");
    // GetElement answers a chunk with id 0xFFFF when nothing matches, so this shows that the
    // keyframe section exists in the one-object layout and not in the other.
    EXPECT_EQ(root.GetElement(0xB000).GetID(), objIs1 ? 0xB000 : 0xFFFF);
    D3dsIn in;
    ASSERT_EQ(in.Read(Wide(out).c_str()), 1);
    // A grid of 2 by 1 cells gives 4 triangles and one of 1 by 1 gives 2, 6 together.
    EXPECT_EQ(Faces(in.Get()), 6u);
    EXPECT_EQ(in.Get().GetCount(), 2);
    // With one object per part the name comes back as its last ten characters, so the 13 of
    // RedMaterial14 lose "Red". The one-object layout keeps it whole.
    EXPECT_EQ(in.Get().PartList()[0].GetName(), objIs1 ? L"RedMaterial14" : L"Material14");
    const auto counts = AssimpCounts(out, AssimpInfo::Processed);
    EXPECT_EQ(counts.at("Faces"), 6);
    EXPECT_EQ(counts.at("Materials"), 2);
  }
  // Opening /dev/full works but writing to it fails for lack of space, so this tests that write
  // errors reach the caller.
  EXPECT_EQ(PgonsA_To3DS(model, L"/dev/full", 0), 0);
}

TEST(PgonsA3ds, SeventyThousandTrianglesComeBackWhole) {
  TempDir dir;
  // 350 * 100 cells of two triangles make 70000 faces. A face list counts in 16 bits, at most
  // 65535, so the writer cannot put them in a single list.
  const d3D_PgonsA model = ArrayModel({GridPart(350, 100, L"Big", 0x808080)});
  const fs::path out = dir / "big.3ds";
  ASSERT_EQ(PgonsA_To3DS(model, Wide(out).c_str(), 1), 1);
  D3dsIn in;
  ASSERT_EQ(in.Read(Wide(out).c_str()), 1);
  EXPECT_EQ(Faces(in.Get()), 70000u);
  EXPECT_EQ(AssimpCounts(out, AssimpInfo::Processed).at("Faces"), 70000);
}

TEST(D3sChunkOut, MeasuresAndWrites) {
  TempDir dir;
  D3sChunkOut root(0x1111);
  root.SetData({1, 2, 3, 4});
  root.AddChild(D3sChunkOut(0x2222));
  root.AddChild(D3sChunkOut(0x3333));
  ASSERT_EQ(root.Write(Wide(dir / "r.3ds").c_str()), 1);
  // A chunk's length covers its own header, its data and its children: 6 + 4 + 6 + 6 = 22. The
  // data goes before the children.
  EXPECT_EQ(ReadBytes(dir / "r.3ds"), U16(0x1111) + U32(22) + "\x01\x02\x03\x04" + U16(0x2222) +
                                          U32(6) + U16(0x3333) + U32(6));
  EXPECT_EQ(root.GetChild(5).GetID(), 0xFFFF);
  D3sChunkOut texmap = d3dsOut::MAT_TEXMAP(L"abcd.png");
  EXPECT_EQ(texmap.CountLen(), 37u);
  std::vector<std::uint8_t> ba;
  // With 0 as the last argument a 16-bit count precedes the values, so three values take 8 bytes,
  // low byte first.
  d3dsOut::SetDataWA({1, 2, 3}, &ba, 0);
  EXPECT_EQ(ba, (std::vector<std::uint8_t>{3, 0, 1, 0, 2, 0, 3, 0}));
  // With 1 there is no count. The vector is reused on purpose: if the call appended to it, the
  // first byte would still be 3.
  d3dsOut::SetDataWA({1, 2, 3}, &ba, 1);
  EXPECT_EQ(ba[0], 1);
}
