#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "apps/lunbri/drop_list.h"
#include "apps/lunbri/library_profile.h"
#include "apps/lunbri/thumb_name.h"
#include "apps/lunbri/thumb_session.h"
#include "foundation/suite_folders.h"
#include "foundation/text_file.h"
#include "geometry/point_array.h"
#include "platform/temp_folders.h"
#include "platform/text_codec.h"
#include "tests/apps/lunbri/posted_calls.h"
#include "tests/support/stopped_clock.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

fs::path P(const std::wstring& w) { return fs::path(platform::to_utf8(w)); }
std::wstring W(const fs::path& p) { return platform::from_utf8(p.string()); }

void write_file(const fs::path& p, const std::string& bytes = "x") {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}

void SetTimes(const fs::path& p, fs::file_time_type time) {
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                      std::chrono::file_clock::to_sys(time).time_since_epoch())
                      .count();
  const timespec t{time_t(ns / 1000000000), long(ns % 1000000000)};
  const timespec both[2] = {t, t};
  ASSERT_EQ(::utimensat(AT_FDCWD, p.c_str(), both, 0), 0);
}

// A folder of its own below the test program's private temporary folder.
class Scratch {
 public:
  Scratch() {
    static int count = 0;
    m_root = P(GetTmpPath()) / ("lunbri_" + std::to_string(++count));
    fs::remove_all(m_root);
    fs::create_directories(m_root);
  }
  ~Scratch() { fs::remove_all(m_root); }
  const fs::path& root() const { return m_root; }
  fs::path operator/(const std::string& name) const { return m_root / name; }

 private:
  fs::path m_root;
};

std::wstring cache_root() { return platform::suite_temp_folder() + L"/Cache.tmp/"; }

TEST(ThumbName, KindAndExtensionFoldersAndTheFlattenedPath) {
  const struct {
    std::wstring source;
    std::wstring name;  // below the cache folder
  } cases[] = {
      {L"/Data/Models/chair.obj", L"_3D/OBJ/Data_Models_chair.obj.emf"},
      {L"/d/photo.JPG", L"DIB/JPG/d_photo.JPG.emf"},
      {L"/d/drawing.wmf", L"_MF/WMF/d_drawing.wmf.emf"},
      {L"/d/drawing.emf", L"_MF/EMF/d_drawing.emf.emf"},
      {L"/d/noext", L"Ohter/___/d_noext.emf"},
      {L"/d/a.jpeg", L"Ohter/JPEG/d_a.jpeg.emf"},
      {L"/d/a.qpx", L"Ohter/QPX/d_a.qpx.emf"},
      {L"//server/share/a.stl", L"_3D/STL/_server_share_a.stl.emf"},
      {L"\"/d/quoted.ply\"", L"_3D/PLY/d_quoted.ply.emf"},
  };
  for (const auto& c : cases) EXPECT_EQ(Thumb_GetName(c.source), cache_root() + c.name);
}

TEST(ThumbName, ShortenedPathsKeepTheMarkerAndNeverShareAName) {
  const std::wstring middle(120, L'm');
  const std::wstring a = L"/top/" + middle + L"a/docs/file.obj";
  const std::wstring b = L"/top/" + middle + L"b/docs/file.obj";
  const std::wstring nameA = Thumb_GetName(a);
  const std::wstring nameB = Thumb_GetName(b);
  EXPECT_NE(nameA, nameB);
  for (const std::wstring& name : {nameA, nameB}) {
    EXPECT_TRUE(name.starts_with(cache_root() + L"_3D/OBJ/top_---/")) << platform::to_utf8(name);
    EXPECT_TRUE(name.ends_with(L"_docs_file.obj.emf")) << platform::to_utf8(name);
  }
  // Levels stay within the file system's 255 bytes, also for names whose
  // characters take three bytes each.
  const std::wstring japanese = L"/" + std::wstring(95, L'模') + L".obj";
  const std::wstring jname = Thumb_GetName(japanese);
  const std::string leafBytes = platform::to_utf8(jname.substr(jname.rfind(L'/') + 1));
  EXPECT_LE(leafBytes.size(), 255u);
  EXPECT_TRUE(jname.ends_with(L"模模.obj.emf"));
  EXPECT_NE(jname, Thumb_GetName(L"/" + std::wstring(96, L'模') + L".obj"));
  // A path far past 1023 characters still gives a name of its own.
  const std::wstring deep = L"/" + std::wstring(1500, L'd') + L"/file.obj";
  EXPECT_NE(Thumb_GetName(deep), Thumb_GetName(deep + L"x"));
}

TEST(DropList, ShortcutsAreFollowedAndDeadOnesLeftOut) {
  Scratch s;
  write_file(s / "models/a b.obj");
  write_file(s / "models/sub/c.stl");
  fs::create_symlink(s / "models/a b.obj", s / "link.obj");
  fs::create_symlink(s / "models", s / "folder_link");
  fs::create_symlink(s / "gone.obj", s / "dead_link");
  const std::string url = "file://" + (s.root() / "models/a%20b.obj").string();
  write_file(s / "model.desktop", "[Desktop Entry]\nType=Link\nName=m\nURL=" + url + "\n");
  write_file(s / "dead.desktop", "[Desktop Entry]\nType=Link\nURL=file:///no/such/file\n");
  write_file(s / "web.desktop", "[Desktop Entry]\nType=Link\nURL=https://example.com/\n");
  write_file(s / "program.desktop", "[Desktop Entry]\nType=Application\nExec=true\n");

  const std::vector<std::wstring> names =
      DropFiles_GetNames({W(s / "link.obj"), W(s / "folder_link"), W(s / "dead_link"),
                          W(s / "model.desktop"), W(s / "dead.desktop"), W(s / "web.desktop"),
                          W(s / "program.desktop"), W(s / "missing.obj")});
  const std::vector<std::wstring> expected{W(s / "models/a b.obj"), W(s / "models"),
                                           W(s / "models/a b.obj"), W(s / "program.desktop"),
                                           W(s / "missing.obj")};
  EXPECT_EQ(names, expected);

  // Folders give the files of their trees, sorted; the rest stays.
  const std::vector<std::wstring> files =
      Files_ExpandFolders({W(s / "missing.obj"), W(s / "models")}, L"*");
  const std::vector<std::wstring> sorted{W(s / "missing.obj"), W(s / "models/a b.obj"),
                                         W(s / "models/sub/c.stl")};
  EXPECT_EQ(files, sorted);
}

TEST(DropList, ListFileHoldsOnePathALineAndDeepPathsWhole) {
  Scratch s;
  // Deeper than any fixed path buffer: folders of 200 characters each.
  fs::path deep = s.root();
  for (int i = 0; i < 7; ++i) deep /= std::string(200, char('a' + i));
  write_file(deep / "model.obj");
  write_file(s / "b.stl");
  const std::vector<std::wstring> files = Files_ExpandFolders({W(s.root())}, L"*");
  ASSERT_EQ(files.size(), 2u);
  EXPECT_GT(files[0].size(), 1400u);
  EXPECT_EQ(files[0], W(deep / "model.obj"));

  const std::wstring listFile = W(s / "list.txt");
  ASSERT_TRUE(ListFile_Save(listFile, files));
  std::wstring text;
  ASSERT_NE(LoadText(listFile, text), 0);
  EXPECT_EQ(text, files[0] + L"\r\n" + files[1] + L"\r\n");
  std::ifstream in(P(listFile), std::ios::binary);
  char mark[2] = {};
  in.read(mark, 2);
  EXPECT_EQ(std::string(mark, 2), "\xFF\xFE");

  ASSERT_TRUE(ListFile_Save(listFile, {}));
  EXPECT_LE(fs::file_size(P(listFile)), 2u);

  // Named by the time of the drop, in today's folder.
  const quenta_test::StoppedClock clock;  // one day for the code and the test
  const auto when = std::chrono::system_clock::now();
  const std::wstring name = ListFile_Name(when);
  EXPECT_TRUE(name.starts_with(Get_Quenta_tmp_date()));
  EXPECT_EQ(name.size(), Get_Quenta_tmp_date().size() + 10);
  EXPECT_EQ(ListFile_Name(when), name);
}

TEST(DropList, ProgressLineAndWatchedFolder) {
  EXPECT_EQ(Progress_Line(2, 12, L"/a/b/chair.obj"), L"3 / 12  chair.obj");
  EXPECT_EQ(Progress_Line(0, 1, L"plain"), L"1 / 1  plain");
  Scratch s;
  write_file(s / "m/a.obj");
  EXPECT_EQ(Watch_FolderOf(W(s / "m/a.obj")), W(s / "m"));
  EXPECT_EQ(Watch_FolderOf(W(s / "nothing")), W(s / "nothing"));
}

// A preview maker that writes the thumbnail name, except for files named
// "bad", and counts its calls per file.
struct FakeMaker {
  std::mutex lock;
  std::map<std::wstring, int> calls;

  ThumbSession::Maker Maker() {
    return [this](const std::wstring& file) -> std::wstring {
      {
        std::lock_guard guard(lock);
        ++calls[file];
      }
      if (file.find(L"bad") != std::wstring::npos) return {};
      const std::wstring thumb = Thumb_GetName(file);
      write_file(P(thumb), "emf");
      return thumb;
    };
  }
  int Calls(const fs::path& file) {
    std::lock_guard guard(lock);
    return calls[W(file)];
  }
};

struct SessionRig {
  quenta_test::PostedCalls window;
  FakeMaker maker;
  std::chrono::steady_clock::time_point now{};
  std::vector<std::wstring> lines;
  std::vector<std::wstring> previews;
  ThumbSession session{maker.Maker(),
                       window.Post(),
                       [this] { return now; },
                       {[this](const std::wstring& l) { lines.push_back(l); },
                        [this](const std::wstring& p) { previews.push_back(p); },
                        {}}};

  bool Settle() {
    return window.RunUntil([this] { return session.NextPass().has_value(); });
  }
  // Advances the clock to the next pass and lets it run to its end.
  std::size_t Pass() {
    now = *session.NextPass();
    const std::size_t before = previews.size();
    EXPECT_TRUE(session.Tick());
    EXPECT_TRUE(Settle());
    return previews.size() - before;
  }
};

TEST(ThumbSession, DropMakesEveryPreviewOnTheWorkerAndArmsTheWatch) {
  Scratch s;
  write_file(s / "m/a.obj");
  write_file(s / "m/b.stl");
  write_file(s / "m/sub/c.ply");
  SessionRig rig;
  EXPECT_FALSE(rig.session.NextPass());
  const auto files = rig.session.Drop({W(s / "m"), W(s / "none.obj")});
  ASSERT_EQ(files.size(), 4u);
  EXPECT_FALSE(rig.session.NextPass());
  ASSERT_TRUE(rig.Settle());

  EXPECT_EQ(rig.lines,
            (std::vector<std::wstring>{L"1 / 4  a.obj", L"2 / 4  b.stl", L"3 / 4  c.ply"}));
  EXPECT_EQ(rig.previews.size(), 3u);
  EXPECT_EQ(rig.session.LastThumb(), Thumb_GetName(W(s / "m/sub/c.ply")));
  // The last entry is no file: it is the watched "folder".
  EXPECT_EQ(rig.session.WatchFolder(), W(s / "none.obj"));
  EXPECT_EQ(*rig.session.NextPass(), rig.now + ThumbSession::kWatchPeriod);
  std::wstring list;
  ASSERT_NE(LoadText(rig.session.LastListFile(), list), 0);
  EXPECT_EQ(list,
            files[0] + L"\r\n" + files[1] + L"\r\n" + files[2] + L"\r\n" + files[3] + L"\r\n");
}

TEST(ThumbSession, WatchPassMakesOnlyNewChangedAndUntriedFiles) {
  Scratch s;
  write_file(s / "m/a.obj");
  write_file(s / "m/bad.obj");
  SessionRig rig;
  rig.session.Drop({W(s / "m/bad.obj"), W(s / "m/a.obj")});
  ASSERT_TRUE(rig.Settle());
  EXPECT_EQ(rig.session.WatchFolder(), W(s / "m"));
  EXPECT_EQ(rig.maker.Calls(s / "m/bad.obj"), 1);

  // Not before its time.
  rig.now += 4999ms;
  EXPECT_FALSE(rig.session.Tick());
  // Nothing changed: no file is made, the failed one is not tried again.
  EXPECT_EQ(rig.Pass(), 0u);
  EXPECT_EQ(rig.maker.Calls(s / "m/a.obj"), 1);
  EXPECT_EQ(rig.maker.Calls(s / "m/bad.obj"), 1);

  // A new file, a source newer than its preview, and a failed file that
  // changed are made in the next pass.
  write_file(s / "m/new/d.stl");
  // Both times set, as touch and copies that keep times do (the mtime alone
  // is a write to the kernel's watch, which waits for the file's close).
  SetTimes(s / "m/a.obj", fs::last_write_time(P(Thumb_GetName(W(s / "m/a.obj")))) + 10s);
  write_file(s / "m/bad.obj", "longer now");
  EXPECT_EQ(rig.Pass(), 2u);
  EXPECT_EQ(rig.maker.Calls(s / "m/new/d.stl"), 1);
  EXPECT_EQ(rig.maker.Calls(s / "m/a.obj"), 2);
  EXPECT_EQ(rig.maker.Calls(s / "m/bad.obj"), 2);
  EXPECT_EQ(rig.Pass(), 0u);
}

// A file dropped from the folder that holds the suite's temporary tree, as
// one dropped from the home folder: the previews of that tree, the trace
// log and the list files are never looked at.
TEST(ThumbSession, TheWatchNeverEntersTheSuitesOwnFolders) {
  const fs::path tmp = P(GetTmpPath());
  const fs::path suite = P(platform::suite_temp_folder());
  ASSERT_EQ(platform::suite_temp_folder().rfind(GetTmpPath(), 0), 0u);  // it lies below
  write_file(tmp / "top.obj");
  write_file(suite / "Rescue/left.stl");
  SessionRig rig;
  rig.session.Drop({W(tmp / "top.obj")});
  ASSERT_TRUE(rig.Settle());
  EXPECT_EQ(rig.session.WatchFolder(), W((tmp / "top.obj").parent_path()));
  rig.Pass();
  write_file(suite / "Rescue/later.stl");
  write_file(tmp / "later.obj");
  rig.Pass();
  for (const auto& [file, calls] : rig.maker.calls)
    EXPECT_NE(file.rfind(platform::suite_temp_folder(), 0), 0u) << platform::to_utf8(file);
  EXPECT_EQ(rig.maker.Calls(tmp / "later.obj"), 1);
  fs::remove(tmp / "top.obj");
  fs::remove(tmp / "later.obj");
  fs::remove_all(suite / "Rescue");
}

// Once the first pass has listed the tree, the kernel says what changed: a
// pass over an idle tree reads nothing, so a preview taken from the cache
// behind the watch's back is made again only when its file changes.
TEST(ThumbSession, LaterPassesLookOnlyAtWhatChanged) {
  Scratch s;
  write_file(s / "m/a.obj");
  write_file(s / "m/b.obj");
  SessionRig rig;
  rig.session.Drop({W(s / "m/a.obj")});
  ASSERT_TRUE(rig.Settle());
  EXPECT_EQ(rig.Pass(), 1u);  // the first pass lists the whole tree
  EXPECT_EQ(rig.maker.Calls(s / "m/b.obj"), 1);
  fs::remove(P(Thumb_GetName(W(s / "m/b.obj"))));
  EXPECT_EQ(rig.Pass(), 0u);
  write_file(s / "m/b.obj", "changed");
  write_file(s / "m/deep/er/c.obj");
  EXPECT_EQ(rig.Pass(), 2u);
  EXPECT_EQ(rig.maker.Calls(s / "m/b.obj"), 2);
  EXPECT_EQ(rig.maker.Calls(s / "m/deep/er/c.obj"), 1);
}

TEST(ThumbSession, ADropStopsAPendingPass) {
  Scratch s;
  write_file(s / "m/a.obj");
  SessionRig rig;
  rig.session.Drop({W(s / "m/a.obj")});
  ASSERT_TRUE(rig.Settle());
  rig.now += 3s;
  rig.session.Drop({W(s / "m/a.obj")});
  EXPECT_FALSE(rig.session.NextPass());
  ASSERT_TRUE(rig.Settle());
  EXPECT_EQ(*rig.session.NextPass(), rig.now + ThumbSession::kWatchPeriod);
  EXPECT_EQ(rig.maker.Calls(s / "m/a.obj"), 2);
}

TEST(ThumbSession, CallsPostedAfterTheSessionEndedDoNothing) {
  Scratch s;
  write_file(s / "m/a.obj");
  quenta_test::PostedCalls window;
  FakeMaker maker;
  int shown = 0;
  {
    ThumbSession session(maker.Maker(), window.Post(),
                         [] { return std::chrono::steady_clock::time_point{}; },
                         {{}, [&](const std::wstring&) { ++shown; }, {}});
    session.Drop({W(s / "m/a.obj")});
    const auto end = std::chrono::steady_clock::now() + 10s;
    while (maker.Calls(s / "m/a.obj") == 0 && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(1ms);
  }
  EXPECT_GE(window.RunPending(), 1u);
  EXPECT_EQ(shown, 0);
}

TEST(LibraryProfile, SearchesTheWholeArrayFromTheEnd) {
  Lunbri_InstallLibraryProfile();
  P3A points;
  points.Add(P3(1, 2, 3));
  points.Add(P3(4, 5, 6));
  points.Add(P3(1, 2, 3));
  EXPECT_TRUE(P3A_SearchBackward());
  EXPECT_EQ(points.Search(P3(1, 2, 3)), 2);
  EXPECT_EQ(P3A().Search(P3(1, 2, 3)), -1);
  EXPECT_TRUE(P3A_SearchBackward());
  P3A_SetMaxSearchReader(nullptr);
}

}  // namespace
