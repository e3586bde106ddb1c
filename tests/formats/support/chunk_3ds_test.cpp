/*
 * Builds small trees of 3DS chunks by hand and checks how they are measured, saved, searched,
 * copied and turned into XML. CountLen stores a length in the chunks, and saving and the XML
 * conversion then use those stored lengths, so it has to run after the last child is added and
 * before either of them. Written files are compared with literal bytes. The encoding tests cover
 * how word lists, colours and text become chunk data.
 */
#include "formats/support/chunk_3ds.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "formats/support/chunk_encoding.h"
#include "foundation/number_text.h"
#include "tests/formats/support/xml_files.h"
#include "tests/foundation/scratch_folder.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Chunk_3DS Leaf(std::uint16_t id, std::size_t data_bytes) {
  Chunk_3DS leaf(id);
  leaf.SetData(Bytes(data_bytes, 0xAB));
  return leaf;
}

// 0x4D4D { 0x0002 (4 bytes), 0x3D3D { 0x4000 (3 bytes) } }
Chunk_3DS SmallTree() {
  // No lengths are counted here, so a test that needs them calls CountLen on the result.
  Chunk_3DS root(0x4D4D);
  root.AddChild(Leaf(0x0002, 4));
  Chunk_3DS editor(0x3D3D);
  editor.AddChild(Leaf(0x4000, 3));
  root.AddChild(editor);
  return root;
}

// Appends byte by byte, because a text literal with zero bytes would end at the first zero when
// turned into a std::string.
std::string Bytes_Of(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out.push_back(char(v));
  return out;
}

TEST(Chunk3DS, CountLenStoresEveryLength) {
  Chunk_3DS leaf = Leaf(0x0010, 10);
  EXPECT_EQ(leaf.CountLen(), 16u);
  Chunk_3DS node = Leaf(0x0011, 4);
  node.AddChild(Leaf(0x0010, 10));
  node.AddChild(Leaf(0x0010, 10));
  // 42 is the node's 6-byte header, its own 4 data bytes and two children of 6 + 10 bytes. The
  // getters below show that this one call stored the children's lengths too.
  EXPECT_EQ(node.CountLen(), 42u);
  EXPECT_EQ(node.GetLen(), 42u);
  EXPECT_EQ(node.GetChild(0).GetLen(), 16u);
  EXPECT_EQ(node.GetChild(1).GetLen(), 16u);
}

TEST(Chunk3DS, WritesHeadersDataAndChildrenInFileOrder) {
  Chunk_3DS root = SmallTree();
  // The root header, the 0x0002 leaf (6 + 4), the 0x3D3D header and the 0x4000 leaf (6 + 3) make
  // 31.
  EXPECT_EQ(root.CountLen(), 6u + 10 + 6 + 9);
  // Ids take two bytes and lengths four, low byte first, so 0x4000 is written as 00 40. The 15 is
  // the 0x3D3D header plus its 9-byte child.
  const std::string expected = Bytes_Of({0x4D, 0x4D, 31, 0, 0, 0}) +
                               Bytes_Of({0x02, 0x00, 10, 0, 0, 0}) + std::string(4, char(0xAB)) +
                               Bytes_Of({0x3D, 0x3D, 15, 0, 0, 0}) +
                               Bytes_Of({0x00, 0x40, 9, 0, 0, 0}) + std::string(3, char(0xAB));

  ScratchFolder folder;
  const std::wstring path = folder.path("tree.3ds");
  ASSERT_TRUE(save_3DS(path, root));
  EXPECT_EQ(file_bytes(path), expected);

  std::FILE* fp = std::fopen(folder.native("stream.3ds").c_str(), "wb");
  ASSERT_NE(fp, nullptr);
  EXPECT_TRUE(save_3DS(fp, root));
  // save_3DS leaves a stream it was given open, so closing it stays with the caller.
  EXPECT_EQ(std::fclose(fp), 0);
  EXPECT_EQ(file_bytes(folder.path("stream.3ds")), expected);
}

TEST(Chunk3DS, WritesTheStoredLengthsAsTheyAre) {
  ScratchFolder folder;
  // A length of 6 keeps the data out; lengths are not computed again.
  Chunk_3DS node = Leaf(0x0100, 5);
  node.SetLen(6);
  ASSERT_TRUE(save_3DS(folder.path("six.3ds"), node));
  EXPECT_EQ(file_bytes(folder.path("six.3ds")), Bytes_Of({0x00, 0x01, 6, 0, 0, 0}));
  Chunk_3DS big(0x1234);
  // Four different bytes make the order visible: the lowest one, 04, is written first.
  big.SetLen(0x01020304);
  ASSERT_TRUE(save_3DS(folder.path("len.3ds"), big));
  EXPECT_EQ(file_bytes(folder.path("len.3ds")), Bytes_Of({0x34, 0x12, 4, 3, 2, 1}));
}

TEST(Chunk3DS, FailedWritesAreReported) {
  EXPECT_FALSE(save_3DS(static_cast<std::FILE*>(nullptr), SmallTree()));
  // A full device takes the buffered bytes and refuses them on the flush.
  std::FILE* full = std::fopen("/dev/full", "wb");
  ASSERT_NE(full, nullptr);
  Chunk_3DS root = SmallTree();
  root.CountLen();
  EXPECT_FALSE(save_3DS(full, root));
  std::fclose(full);

  ScratchFolder folder;
  EXPECT_FALSE(save_3DS(folder.path("missing/tree.3ds"), root));
  // A failed replacement leaves the old file as it was.
  const std::wstring old = folder.file("old.3ds", "old bytes");
  // Without write permission on the old file, the save below is refused.
  ASSERT_EQ(::chmod(folder.native("old.3ds").c_str(), 0444), 0);
  EXPECT_FALSE(save_3DS(old, root));
  EXPECT_EQ(file_bytes(old), "old bytes");
}

TEST(Chunk3DS, OutOfRangeChildrenAreTheNotFoundNode) {
  const Chunk_3DS root = SmallTree();
  // The tree has children 0 and 1, so these are the nearest indexes outside either end.
  for (std::int32_t index : {-1, 2}) {
    const Chunk_3DS child = root.GetChild(index);
    EXPECT_EQ(child.GetID(), 0xFFFF);
    EXPECT_EQ(child.GetChildCount(), 0);
    EXPECT_TRUE(child.GetData().empty());
  }
  // Readers share one not-found node; writers never get it.
  const Chunk_3DS* shared = root.GetChildP(5);
  EXPECT_EQ(shared, root.GetChildP(-3));
  EXPECT_EQ(shared->GetID(), 0xFFFF);
  Chunk_3DS tree = SmallTree();
  // A tree that is not const gets the writers' overload, whose null result must be checked before
  // use.
  EXPECT_EQ(tree.GetChildP(2), nullptr);
  ASSERT_NE(tree.GetChildP(1), nullptr);
  tree.GetChildP(1)->SetU_2(7);
  EXPECT_EQ(tree.GetChild(1).GetU_2(), 7);
}

TEST(Chunk3DS, GetElementSearchesPreOrder) {
  Chunk_3DS root = SmallTree();
  Chunk_3DS second = Leaf(0x4000, 1);
  second.SetStr(L"later");
  root.AddChild(second);
  const Chunk_3DS first = root.GetElement(0x4000);
  EXPECT_EQ(first.GetData().size(), 3u);  // the one inside 0x3D3D comes first
  // The search begins with the root itself, which has three children once the second leaf is
  // added.
  EXPECT_EQ(root.GetElement(0x4D4D).GetChildCount(), 3);
  EXPECT_EQ(root.GetElement(0x9999).GetID(), 0xFFFF);
}

TEST(Chunk3DS, CopiesAreDeep) {
  Chunk_3DS root = SmallTree();
  Chunk_3DS copy = root;
  // Changes the copy two levels down, where a shared child would show up in the root.
  copy.GetChildP(1)->GetChildP(0)->SetData({1});
  EXPECT_EQ(root.GetElement(0x4000).GetData().size(), 3u);
}

TEST(Chunk3DS, TypedValuesAndDumps) {
  Chunk_3DS node(0x4D4D);
  node.SetLen(1234);
  EXPECT_EQ(node.Dump(), L"4d4d\t1234");
  node.SetRGB(0xFF);
  EXPECT_EQ(node.GetRGB_str(), L"0000ff");
  EXPECT_EQ(node.Dump_RGB(), L"4d4d\t1234\t0000ff");
  node.SetU_2(65535);
  EXPECT_EQ(node.Dump_U_2(), L"4d4d\t1234\t65535");
  node.SetStr(L"箱");
  EXPECT_EQ(node.Dump_Str(), L"4d4d\t1234\t箱");
  EXPECT_EQ(Chunk_3DS(0x10).Dump(), L"0010\t0");
  node.SetVf3A({{1, 2, 3}});
  node.SetVf2A({{0.5f, 1}});
  node.SetVw4A({{1, 2, 3, 4}});
  node.SetFiwA({9});
  EXPECT_EQ(node.GetVf3A().at(0), Vector3<float>(1, 2, 3));
  EXPECT_EQ(node.GetVf2A().at(0), Vector2<float>(0.5f, 1));
  EXPECT_EQ(node.GetVw4A().at(0), Vector4<std::uint16_t>(1, 2, 3, 4));
  EXPECT_EQ(node.GetFiwA(), std::vector<std::uint16_t>{9});
  EXPECT_TRUE(node.is(0x4D4D));
  EXPECT_FALSE(node.is(0x4D4E));
}

TEST(ChunkEncoding, WordListsColoursAndNames) {
  // A two-byte count comes first, then each word with its low byte first: 0x0102 becomes 02 01.
  EXPECT_EQ(To_v_u__8(std::vector<std::uint16_t>{1, 2, 0x0102}),
            (Bytes{0x03, 0x00, 0x01, 0x00, 0x02, 0x00, 0x02, 0x01}));
  EXPECT_EQ(To_v_u__8(std::vector<std::uint16_t>{}), (Bytes{0, 0}));
  // The low byte of a colour goes out first and the top byte is dropped.
  EXPECT_EQ(To_v_u__8(0x00302010u), (Bytes{0x10, 0x20, 0x30}));
  // Text is stored as UTF-8 with a closing zero, so even empty text takes one byte.
  EXPECT_EQ(To_v_u__8(std::wstring(L"é")), (Bytes{0xC3, 0xA9, 0x00}));
  EXPECT_EQ(To_v_u__8(std::wstring()), Bytes{0x00});
}

TEST(ChunkEncoding, CountsAboveTheFieldAreNeverWrapped) {
  const std::vector<std::uint16_t> most(65535, 7);
  const Bytes encoded = To_v_u__8(most);
  ASSERT_EQ(encoded.size(), 2u + 2 * 65535);
  EXPECT_EQ(encoded[0], 0xFF);
  EXPECT_EQ(encoded[1], 0xFF);
  // 65536 would wrap to 0 in the two-byte count, so the result is empty instead of a list with a
  // false count.
  EXPECT_TRUE(To_v_u__8(std::vector<std::uint16_t>(65536, 7)).empty());
}

}  // namespace

namespace {

// Stands in for the qx3 writer's element of a chunk: "_<id>" with the
// length, and for 0x0001 an unnamed element holding "a" and "b".
Xml_E ElementOf(const Chunk_3DS& chnk) {
  if (chnk.is(0x0001)) {
    Xml_E group;
    group.AddChild(Xml_E(L"a"));
    group.AddChild(Xml_E(L"b"));
    return group;
  }
  Xml_E e((L"_" + u32to0t(chnk.GetID(), 16, 4)).c_str());
  e.AddAttribute(L"len", std::to_wstring(chnk.GetLen()));
  return e;
}

std::vector<std::wstring> ChildNames(const Xml_E& e) {
  std::vector<std::wstring> names;
  for (const Xml_E& child : e.GetChildren()) names.push_back(child.GetName());
  return names;
}

}  // namespace

TEST(Qx3Tree, ChunksBecomeElementsAndUnnamedOnesDissolve) {
  Chunk_3DS root = SmallTree();
  Chunk_3DS group(0x0001);
  group.AddChild(Leaf(0x0003, 1));
  root.AddChild(group);
  root.AddChild(Leaf(0x0004, 0));
  // ElementOf puts GetLen into an attribute, so the lengths must be stored before the conversion.
  root.CountLen();

  const Xml_E tree = To_qx3(root, ElementOf);
  EXPECT_EQ(tree.GetName(), L"_4d4d");
  // 50 is the 31 bytes of SmallTree, 6 + 7 for the 0x0001 group with its leaf, and 6 for the empty
  // 0x0004 leaf.
  EXPECT_EQ(tree.GetAttribute(L"len"), L"50");
  // The unnamed element of 0x0001 gives way to its children, its own
  // first, then the element of its child chunk.
  EXPECT_EQ(ChildNames(tree),
            (std::vector<std::wstring>{L"_0002", L"_3d3d", L"a", L"b", L"_0003", L"_0004"}));
  EXPECT_EQ(ChildNames(tree.GetChild(1)), std::vector<std::wstring>{L"_4000"});
  EXPECT_EQ(WrittenXml(tree), GoldenXml("qx3_tree.xml"));
}
