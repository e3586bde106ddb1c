#include "formats/collada_zip/zip_archive.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "formats/collada_zip/block_deflate.h"
#include "platform/text_codec.h"
#include "tests/foundation/scratch_folder.h"
#include "tests/support/peer_programs.h"
#include "tests/support/test_data.h"
#include "tests/support/zip_bomb.h"

namespace {

namespace fs = std::filesystem;

const fs::path kArchives = fs::path(quenta_test::test_data_folder) / "archives";

std::wstring W(const fs::path& p) { return platform::from_utf8(p.string()); }

// The files below a folder, relative, with their contents.
std::vector<std::pair<std::string, std::string>> tree_of(const fs::path& root) {
  std::vector<std::pair<std::string, std::string>> out;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    const std::string name = e.path().lexically_relative(root).generic_string();
    out.emplace_back(name, e.is_directory() ? "/" : file_bytes(W(e.path())));
  }
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<std::wstring> names_of(const ZipListing& listing) {
  std::vector<std::wstring> names;
  for (const ZipMember& m : listing.members) names.push_back(m.name + (m.folder ? L"/" : L""));
  return names;
}

// A folder of the kinds of entries a package holds: nested folders, an empty
// one, blanks and Japanese in names, and a file of some size.
void fill_sample(const ScratchFolder& scratch, const std::string& root) {
  scratch.folder(root + "/textures/empty");
  scratch.file(root + "/model.dae", "<COLLADA/>\n");
  scratch.file(root + "/textures/wood grain.png", std::string(70000, 'w'));
  scratch.file(root + "/textures/木目.txt", "木目\n");
}

TEST(ZipArchive, PacksAndUnpacksAFolderAsUnzipAndZipSeeIt) {
  ScratchFolder scratch;
  fill_sample(scratch, "source");
  const std::wstring archive = scratch.path("out/package.zip");
  ASSERT_TRUE(Zip_Create(scratch.path("source"), archive)) << "packed";

  // Ours passes unzip's test and holds the entries at its root.
  const PeerRun test = RunPeer(L"unzip", {L"-t", archive});
  EXPECT_EQ(test.status, 0) << test.output;
  EXPECT_NE(test.output.find("No errors detected"), std::string::npos) << test.output;
  const ZipListing listing = Zip_List(archive);
  ASSERT_TRUE(listing.result) << platform::to_utf8(listing.result.error);
  EXPECT_EQ(names_of(listing),
            (std::vector<std::wstring>{L"model.dae", L"textures/", L"textures/empty/",
                                       L"textures/wood grain.png", L"textures/木目.txt"}));
  EXPECT_EQ(listing.members[3].size, 70000u);
  EXPECT_LT(listing.members[3].packedSize, 1000u);

  // Unpacked by us and by unzip: the same tree as the source.
  ASSERT_TRUE(Zip_Extract(archive, scratch.path("ours")));
  EXPECT_EQ(tree_of(scratch.native("ours")), tree_of(scratch.native("source")));
  const PeerRun unzip = RunPeer(L"unzip", {L"-q", archive, L"-d", scratch.path("theirs")});
  EXPECT_EQ(unzip.status, 0) << unzip.output;
  EXPECT_EQ(tree_of(scratch.native("theirs")), tree_of(scratch.native("source")));
  // The staging folder beside the target is gone.
  EXPECT_EQ(std::distance(fs::directory_iterator(scratch.native("")), fs::directory_iterator()), 4);

  // One member read in memory, by the name the listing gives it.
  std::string bytes;
  ASSERT_TRUE(Zip_ReadMember(archive, L"textures/wood grain.png", {}, &bytes));
  EXPECT_EQ(bytes, std::string(70000, 'w'));
  EXPECT_FALSE(Zip_ReadMember(archive, L"textures", {}, &bytes)) << "a folder";
  EXPECT_FALSE(Zip_ReadMember(archive, L"missing.dae", {}, &bytes));
  EXPECT_TRUE(bytes.empty());
}

TEST(ZipArchive, UnpacksWhatDebiansZipMakes) {
  ScratchFolder scratch;
  fill_sample(scratch, "source");
  const PeerRun zip =
      RunPeer(L"zip", {L"-q", L"-r", L"-X", L"../made.zip", L"."}, scratch.native("source"));
  ASSERT_EQ(zip.status, 0) << zip.output;
  ASSERT_TRUE(Zip_Extract(scratch.path("made.zip"), scratch.path("unpacked")));
  EXPECT_EQ(tree_of(scratch.native("unpacked")), tree_of(scratch.native("source")));
}

TEST(ZipArchive, ASingleFileAndAnEmptyFolder) {
  ScratchFolder scratch;
  scratch.file("alone.txt", "one file\n");
  ASSERT_TRUE(Zip_Create(scratch.path("alone.txt"), scratch.path("alone.3mf")));
  EXPECT_EQ(names_of(Zip_List(scratch.path("alone.3mf"))), std::vector<std::wstring>{L"alone.txt"});

  scratch.folder("nothing");
  ASSERT_TRUE(Zip_Create(scratch.path("nothing"), scratch.path("empty.zip")));
  EXPECT_EQ(file_bytes(scratch.path("empty.zip")),
            std::string("PK\x05\x06", 4) + std::string(18, 0));
  const ZipListing empty = Zip_List(scratch.path("empty.zip"));
  EXPECT_TRUE(empty.result);
  EXPECT_TRUE(empty.members.empty());

  EXPECT_FALSE(Zip_Create(scratch.path("missing"), scratch.path("x.zip")));
  EXPECT_FALSE(fs::exists(scratch.native("x.zip")));
}

TEST(ZipArchive, UnpacksIntoAFolderThatHasFilesAndReplacesThem) {
  ScratchFolder scratch;
  fill_sample(scratch, "source");
  ASSERT_TRUE(Zip_Create(scratch.path("source"), scratch.path("a.zip")));
  scratch.folder("target");
  scratch.file("target/model.dae", "old\n");
  scratch.file("target/kept.txt", "mine\n");
  ASSERT_TRUE(Zip_Extract(scratch.path("a.zip"), scratch.path("target")));
  EXPECT_EQ(file_bytes(scratch.path("target/model.dae")), "<COLLADA/>\n");
  EXPECT_EQ(file_bytes(scratch.path("target/kept.txt")), "mine\n");
  EXPECT_EQ(file_bytes(scratch.path("target/textures/木目.txt")), "木目\n");

  scratch.file("blocked", "a file where the folder should be\n");
  EXPECT_FALSE(Zip_Extract(scratch.path("a.zip"), scratch.path("blocked")));
  EXPECT_EQ(file_bytes(scratch.path("blocked")), "a file where the folder should be\n");
}

TEST(ZipArchive, NamesInCodePage932AreRead) {
  ScratchFolder scratch;
  const ZipListing listing = Zip_List(W(kArchives / "cp932_names.zip"));
  ASSERT_TRUE(listing.result);
  EXPECT_EQ(names_of(listing), (std::vector<std::wstring>{L"テクスチャ/木目.txt", L"モデル.dae"}));
  ASSERT_TRUE(Zip_Extract(W(kArchives / "cp932_names.zip"), scratch.path("out")));
  EXPECT_EQ(file_bytes(scratch.path("out/テクスチャ/木目.txt")), "wood\n");
}

// Every hostile archive is refused whole: nothing appears in the target,
// beside it or outside it.
TEST(ZipArchive, HostileArchivesAreRefusedWithNothingWritten) {
  struct Case {
    const char* archive;
    const wchar_t* reason;
  };
  const Case cases[] = {
      {"slip.zip", L"member name leaving the folder"},
      {"backslash_slip.zip", L"member name leaving the folder"},
      {"absolute.zip", L"absolute member name"},
      {"drive.zip", L"member name with a drive"},
      {"link.zip", L"member is a link or special file"},
      {"bomb.zip", L"not a readable zip archive"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.archive);
    ScratchFolder scratch;
    const fs::path deep = scratch.native("a/b");
    fs::create_directories(deep);
    const std::wstring archive = W(kArchives / c.archive);
    const ZipListing listing = Zip_List(archive);
    EXPECT_FALSE(listing.result);
    EXPECT_EQ(listing.result.error.rfind(c.reason, 0), 0u)
        << platform::to_utf8(listing.result.error);
    const ZipResult result = Zip_Extract(archive, W(deep / "target"));
    EXPECT_FALSE(result);
    EXPECT_EQ(result.error, listing.result.error);
    // Not even a harmless member is read from a refused archive.
    std::string bytes = "left";
    EXPECT_EQ(Zip_ReadMember(archive, L"harmless.txt", {}, &bytes).error, listing.result.error);
    EXPECT_TRUE(bytes.empty());
    // Nor through a reader opened once.
    ZipReader reader(archive);
    EXPECT_EQ(reader.Result().error, listing.result.error);
    EXPECT_TRUE(reader.Members().empty());
    bytes = "left";
    EXPECT_EQ(reader.ReadMember(L"harmless.txt", &bytes).error, listing.result.error);
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(reader.Extract(W(deep / "target")).error, listing.result.error);
    // Nothing anywhere: not the target, not a staging folder, not the
    // escaped names.
    EXPECT_TRUE(fs::is_empty(deep));
    EXPECT_EQ(std::distance(fs::recursive_directory_iterator(scratch.native("")),
                            fs::recursive_directory_iterator()),
              2);
    EXPECT_FALSE(fs::exists("/tmp/quenta-absolute.txt"));
  }
}

// The limits are checked on what the archive declares, before anything is
// unpacked or allocated for it.
TEST(ZipArchive, LimitsAreCheckedBeforeUnpacking) {
  ScratchFolder scratch;
  fill_sample(scratch, "source");
  ASSERT_TRUE(Zip_Create(scratch.path("source"), scratch.path("a.zip")));
  ZipLimits members;
  members.maxMembers = 4;
  EXPECT_EQ(Zip_Extract(scratch.path("a.zip"), scratch.path("out"), members).error,
            L"too many members");
  ZipLimits bytes;
  bytes.maxTotalBytes = 60000;
  const std::wstring why = Zip_Extract(scratch.path("a.zip"), scratch.path("out"), bytes).error;
  EXPECT_TRUE(why.starts_with(L"archive unpacks too large: to ")) << why;
  EXPECT_NE(why.find(L"over the 60000 it may take"), std::wstring::npos) << why;
  std::string read;
  EXPECT_EQ(Zip_ReadMember(scratch.path("a.zip"), L"model.dae", bytes, &read).error, why);
  EXPECT_FALSE(fs::exists(scratch.native("out")));
}

TEST(ZipArchive, LoadBudgetIsASmallMultipleOfTheArchiveWithinTheMachine) {
  constexpr std::uint64_t MiB = std::uint64_t{1} << 20;
  constexpr std::uint64_t GiB = std::uint64_t{1} << 30;
  const struct {
    std::uint64_t archive, machine, budget;
  } cases[] = {
      {0, 0, 64 * MiB},                 // at least the floor
      {2 * MiB, 16 * GiB, 64 * MiB},    // a 2 MB bomb of 2 GiB
      {10 * MiB, 16 * GiB, 320 * MiB},  // 32 times the archive
      {100 * MiB, 16 * GiB, 2 * GiB},   // never past the ceiling
      {100 * MiB, 4 * GiB, 1 * GiB},    // nor a quarter of the memory
      {~std::uint64_t{0}, 0, 2 * GiB},  // no overflow
      {1 * MiB, 128 * MiB, 32 * MiB},   // a small machine's quarter
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Zip_LoadBudget(c.archive, c.machine), c.budget) << c.archive << " " << c.machine;
  }
}

TEST(ZipArchive, UnpackingThatWouldFillTheDiskIsRefusedFirst) {
  ScratchFolder scratch;
  // An archive that claims a TiB: no disk here has it.
  ASSERT_TRUE(quenta_test::WriteZipBomb(scratch.native("tib.zip").string(), "model.stl", 1,
                                        std::uint64_t{1} << 40));
  ZipLimits any;
  any.maxTotalBytes = ~std::uint64_t{0};
  const ZipListing listing = Zip_List(scratch.path("tib.zip"), any);
  ASSERT_TRUE(listing.result) << listing.result.error;
  ASSERT_EQ(listing.members.size(), 1u);
  EXPECT_EQ(listing.members[0].size, std::uint64_t{1} << 40);
  const ZipResult unpacked = Zip_Extract(scratch.path("tib.zip"), scratch.path("out"), any);
  EXPECT_TRUE(unpacked.error.starts_with(L"not enough free disk to unpack: 1099511627776 bytes"))
      << unpacked.error;
  // Not even the staging folder was made.
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(scratch.native("")))
    left.push_back(e.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"tib.zip"});
}

// An archive whose member holds more than it declares is cut off and
// refused, as is a damaged one.
TEST(ZipArchive, DamagedArchivesAreRefused) {
  ScratchFolder scratch;
  scratch.folder("source");
  scratch.file("source/data.txt", std::string(5000, 'x'));
  ASSERT_TRUE(Zip_Create(scratch.path("source"), scratch.path("good.zip")));
  std::string bytes = file_bytes(scratch.path("good.zip"));
  // A flipped byte in the packed data fails the checksum or the inflate.
  bytes[40] = char(bytes[40] ^ 0x55);
  std::ofstream(scratch.native("damaged.zip"), std::ios::binary) << bytes;
  EXPECT_FALSE(Zip_Extract(scratch.path("damaged.zip"), scratch.path("out")));
  EXPECT_FALSE(fs::exists(scratch.native("out")));
  std::string read;
  EXPECT_FALSE(Zip_ReadMember(scratch.path("damaged.zip"), L"data.txt", {}, &read));
  EXPECT_TRUE(read.empty());
  scratch.file("text.zip", "PK\x03\x04 not really an archive");
  EXPECT_FALSE(Zip_List(scratch.path("text.zip")).result);
  EXPECT_FALSE(Zip_Extract(scratch.path("missing.zip"), scratch.path("out")));
}

// Several blocks of text that packs, but not to nothing: enough of them to
// be read in two halves at once.
std::string long_text() {
  std::string text;
  std::uint32_t seed = 1;
  while (text.size() < 5 * kDeflateBlock) {
    seed = seed * 1664525u + 1013904223u;
    text += "vertex " + std::to_string(seed >> 20) + " " + std::to_string(seed % 977) + "\n";
  }
  return text;
}

// The member's header fields in both the local and the central header.
void set_header_field(std::string& archive, std::size_t local, std::size_t central,
                      std::uint32_t value) {
  const std::size_t directory = archive.rfind(std::string("PK\x01\x02", 4));
  ASSERT_NE(directory, std::string::npos);
  for (const std::size_t at : {local, directory + central})
    for (int k = 0; k < 4; ++k) archive[at + std::size_t(k)] = char(value >> (8 * k));
}

// The member read through OpenMember in pieces of an odd size: the first
// failure, or the end's result.
ZipResult read_in_pieces(const std::wstring& archive, std::string* bytes) {
  ZipReader reader(archive);
  ZipResult result = reader.Result();
  if (!result) return result;
  const std::unique_ptr<ZipMemberStream> stream = reader.OpenMember(L"data.txt", &result);
  if (stream == nullptr) return result;
  const std::size_t size = std::size_t(reader.Members().front().size);
  bytes->assign(size, '\0');
  constexpr std::size_t kPiece = 300007;
  for (std::size_t at = 0; at < size; at += kPiece) {
    result = stream->Fill(bytes->data() + at, std::min(kPiece, size - at));
    if (!result) return result;
  }
  return stream->End();
}

// Read whole, in pieces or unpacked, a member comes out as it went in, packed (by us)
// or stored (by Debian's zip); one that is not what its headers say fails
// both ways, at the latest on its last bytes.
TEST(ZipArchive, MembersReadWholeAndUnpacked) {
  ScratchFolder scratch;
  const std::string text = long_text();
  scratch.folder("source");
  scratch.file("source/data.txt", text);
  ASSERT_TRUE(Zip_Create(scratch.path("source"), scratch.path("packed.zip")));
  const PeerRun zip = RunPeer(L"zip", {L"-q", L"-0", L"-X", L"../stored.zip", L"data.txt"},
                              scratch.native("source"));
  ASSERT_EQ(zip.status, 0) << zip.output;
  for (const char* name : {"packed.zip", "stored.zip"}) {
    SCOPED_TRACE(name);
    std::string bytes;
    EXPECT_TRUE(Zip_ReadMember(scratch.path(name), L"data.txt", {}, &bytes));
    EXPECT_TRUE(bytes == text);
    const std::string out = std::string("out_") + name;
    ASSERT_TRUE(Zip_Extract(scratch.path(name), scratch.path(out)));
    EXPECT_TRUE(file_bytes(scratch.path(out + "/data.txt")) == text);
    // One reader lists, reads and unpacks alike.
    ZipReader reader(scratch.path(name));
    ASSERT_TRUE(reader.Result());
    ASSERT_EQ(reader.Members().size(), 1u);
    EXPECT_EQ(reader.Members()[0].size, text.size());
    std::vector<char> again;
    EXPECT_TRUE(reader.ReadMember(L"data.txt", &again));
    EXPECT_TRUE(std::string_view(again.data(), again.size()) == text);
    ASSERT_TRUE(reader.Extract(scratch.path(out + "_again")));
    EXPECT_TRUE(file_bytes(scratch.path(out + "_again/data.txt")) == text);
    std::string pieces;
    EXPECT_TRUE(read_in_pieces(scratch.path(name), &pieces));
    EXPECT_TRUE(pieces == text);
    // A reader that stops early lets the member go.
    ZipResult opened;
    EXPECT_NE(reader.OpenMember(L"data.txt", &opened), nullptr);
  }

  // Local header: checksum at 14, sizes at 18 (packed) and 22; central: 16,
  // 20 and 24.
  const std::string good = file_bytes(scratch.path("packed.zip"));
  struct Case {
    const char* what;
    std::size_t local, central;
    std::uint32_t value;
    const wchar_t* error;
  };
  const Case cases[] = {
      {"checksum", 14, 16, 0x12345678u, L"damaged member data.txt: CRC error"},
      {"longer", 22, 24, std::uint32_t(text.size() - 1), L"member larger than declared"},
      {"shorter", 22, 24, std::uint32_t(text.size() + 1), L"member shorter than declared"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string archive = good;
    set_header_field(archive, c.local, c.central, c.value);
    scratch.file("bad.zip", archive);
    std::string bytes;
    const ZipResult read = Zip_ReadMember(scratch.path("bad.zip"), L"data.txt", {}, &bytes);
    EXPECT_EQ(read.error.rfind(c.error, 0), 0u) << platform::to_utf8(read.error);
    EXPECT_TRUE(bytes.empty());
    const ZipResult streamed = read_in_pieces(scratch.path("bad.zip"), &bytes);
    EXPECT_EQ(streamed.error.rfind(c.error, 0), 0u) << platform::to_utf8(streamed.error);
    const ZipResult unpacked = Zip_Extract(scratch.path("bad.zip"), scratch.path("bad"));
    EXPECT_EQ(unpacked.error.rfind(c.error, 0), 0u) << platform::to_utf8(unpacked.error);
    EXPECT_FALSE(fs::exists(scratch.native("bad")));
  }
}

TEST(ZipArchive, ALargeFileIsPackedInBlocksThatPeersRead) {
  // Above one deflate block a file is deflated in blocks on two threads.
  ScratchFolder scratch;
  std::string text;
  for (std::int64_t i = 0; text.size() < 2 * kDeflateBlock + 12345; ++i)
    text += std::to_string(i * 7919 % 100003) + (i % 3 == 0 ? "\r\n" : " ");
  scratch.folder("source");
  scratch.file("source/model.model", text);
  scratch.file("source/small.txt", "small\n");
  const std::wstring archive = scratch.path("large.zip");
  const ZipResult packed = Zip_Create(scratch.path("source"), archive);
  ASSERT_TRUE(packed) << platform::to_utf8(packed.error);
  const PeerRun test = RunPeer(L"unzip", {L"-t", archive});
  EXPECT_EQ(test.status, 0) << test.output;
  const ZipListing listing = Zip_List(archive);
  ASSERT_EQ(listing.members.size(), 2u);
  EXPECT_EQ(listing.members[0].size, text.size());
  EXPECT_LT(listing.members[0].packedSize, text.size() / 2);
  std::string bytes;
  ASSERT_TRUE(Zip_ReadMember(archive, L"model.model", {}, &bytes));
  EXPECT_TRUE(bytes == text);
  const PeerRun unzip = RunPeer(L"unzip", {L"-q", archive, L"-d", scratch.path("theirs")});
  EXPECT_EQ(unzip.status, 0) << unzip.output;
  EXPECT_TRUE(tree_of(scratch.native("theirs")) == tree_of(scratch.native("source")));
}

TEST(ZipArchive, AStopLeavesNothingBehind) {
  ScratchFolder scratch;
  fill_sample(scratch, "source");
  int asked = 0;
  const ZipStop stop = [&asked] { return ++asked > 1; };
  EXPECT_FALSE(Zip_Create(scratch.path("source"), scratch.path("stopped.zip"), stop));
  EXPECT_FALSE(fs::exists(scratch.native("stopped.zip")));
  ASSERT_TRUE(Zip_Create(scratch.path("source"), scratch.path("whole.zip")));
  asked = 0;
  EXPECT_FALSE(Zip_Extract(scratch.path("whole.zip"), scratch.path("out"), {}, stop));
  EXPECT_FALSE(fs::exists(scratch.native("out")));
  EXPECT_EQ(std::distance(fs::directory_iterator(scratch.native("")), fs::directory_iterator()), 2);
}

// An archive is written as every file of the suite is: beside the old one,
// which it replaces only whole (a stopped packing leaves it as it was), with
// the old one's mode, and through the user's own link as far as the file it
// leads to.
TEST(ZipArchive, ANewArchiveReplacesTheOldOneOnlyWhole) {
  ScratchFolder scratch;
  fill_sample(scratch, "source");
  scratch.file("old.zip", "old");
  ::chmod(scratch.native("old.zip").c_str(), 0640);
  fs::create_symlink(scratch.native("old.zip"), scratch.native("link.zip"));
  const ZipStop stop = [] { return true; };
  EXPECT_FALSE(Zip_Create(scratch.path("source"), scratch.path("link.zip"), stop));
  EXPECT_EQ(file_bytes(scratch.path("old.zip")), "old");
  ASSERT_TRUE(Zip_Create(scratch.path("source"), scratch.path("link.zip")));
  EXPECT_TRUE(fs::is_symlink(scratch.native("link.zip")));
  EXPECT_EQ(Zip_List(scratch.path("old.zip")).members.size(),
            Zip_List(scratch.path("link.zip")).members.size());
  EXPECT_GT(Zip_List(scratch.path("old.zip")).members.size(), 0u);
  EXPECT_EQ(fs::status(scratch.native("old.zip")).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(std::distance(fs::directory_iterator(scratch.native("")), fs::directory_iterator()), 3);
}

}  // namespace
