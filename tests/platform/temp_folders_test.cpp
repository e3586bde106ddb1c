/*
 * Checks how the temporary, home and documents folders are chosen from environment variables, and
 * how the suite's folder under the temporary path is named and made. The suite-folder tests point
 * TMP at a scratch folder, put links or a wide-open folder where the suite would go, and then look
 * at the name chosen and at what was created. The order matters, because the choice depends on
 * what already stands at the fixed names when it is made. A folder called "elsewhere" is the
 * links' target, and finding it empty afterwards shows that nothing was written through them.
 */
#include "platform/temp_folders.h"

#include "file_test_support.h"
#include "platform/text_codec.h"

#include "tests/support/scoped_env.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Uses lstat, so a link gives its own mode and not its target's. The zeroed struct makes a missing
// path come out as 0, which fails a comparison with 0700.
mode_t mode_of(const fs::path& path) {
  struct stat st {};
  ::lstat(path.c_str(), &st);
  return st.st_mode & 0777;
}

TEST(TempPath, FirstNonEmptyOfTmpTmpdirTemp) {
  struct Case {
    const char* tmp;
    const char* tmpdir;
    const char* temp;
    std::wstring expected;
  };
  // An empty value counts as not set, so the search moves on from TMP to TMPDIR, then TEMP, then
  // /tmp. The result ends in exactly one slash, whether the value had none, one or two: "/t3//"
  // gives "/t3/".
  const Case cases[] = {
      {"/t1", "/t2", "/t3", L"/t1/"},
      {"", "/t2/", "/t3", L"/t2/"},
      {"", "", "/t3//", L"/t3/"},
      {"", "", "", L"/tmp/"},
  };
  for (const Case& c : cases) {
    ScopedEnv tmp("TMP", c.tmp), tmpdir("TMPDIR", c.tmpdir), temp("TEMP", c.temp);
    EXPECT_EQ(platform::temp_path(), c.expected) << c.tmp << "|" << c.tmpdir << "|" << c.temp;
  }
}

TEST(SuiteTempFolder, IsMadePrivateAndNeverEnteredThroughALink) {
  test_support::ScratchFolder scratch;
  ScopedEnv tmp("TMP", scratch.path().string());
  const fs::path shared = scratch.path() / "Quenta.tmp";
  EXPECT_EQ(platform::suite_temp_folder(), platform::from_utf8(shared.string()));

  // A shared name that is a link (someone else's trap) is not used.
  fs::create_directory(scratch.path() / "elsewhere");
  fs::create_directory_symlink(scratch.path() / "elsewhere", shared);
  const std::wstring own = platform::suite_temp_folder();
  // The second choice adds the effective user id, so user 1000 would get "Quenta.tmp-1000".
  EXPECT_EQ(own, platform::from_utf8(shared.string() + "-" + std::to_string(::geteuid())));
  ASSERT_TRUE(platform::make_suite_temp_folder(own + L"/prog/20260101"));
  EXPECT_EQ(mode_of(platform::to_utf8(own)), 0700u);
  EXPECT_TRUE(fs::is_empty(scratch.path() / "elsewhere"));

  // A link inside the tree is not followed either.
  fs::create_directory_symlink(scratch.path() / "elsewhere",
                               fs::path(platform::to_utf8(own)) / "link");
  EXPECT_FALSE(platform::make_suite_temp_folder(own + L"/link/x"));
  EXPECT_FALSE(fs::exists(scratch.path() / "elsewhere" / "x"));
  // Nor is a folder outside the tree made through it.
  EXPECT_FALSE(platform::make_suite_temp_folder(own + L"/../outside"));
  // A sibling of the suite's folder is refused even though its parent exists and is writable: only
  // paths beneath the chosen root are made.
  EXPECT_FALSE(
      platform::make_suite_temp_folder(platform::from_utf8(scratch.path().string()) + L"/other"));
  EXPECT_FALSE(fs::exists(scratch.path() / "outside"));
}

TEST(SuiteTempFolder, BothFixedNamesTakenGiveAFreshFolderForTheRun) {
  test_support::ScratchFolder scratch;
  ScopedEnv tmp("TMP", scratch.path().string());
  const fs::path shared = scratch.path() / "Quenta.tmp";
  const fs::path own = scratch.path() / ("Quenta.tmp-" + std::to_string(::geteuid()));
  fs::create_directory(scratch.path() / "elsewhere");
  fs::create_directory_symlink(scratch.path() / "elsewhere", shared);
  fs::create_directory_symlink(scratch.path() / "elsewhere", own);

  const std::wstring run = platform::suite_temp_folder();
  const fs::path folder(platform::to_utf8(run));
  EXPECT_EQ(folder.parent_path(), scratch.path());
  EXPECT_NE(folder, shared);
  EXPECT_NE(folder, own);
  EXPECT_FALSE(fs::is_symlink(folder));
  EXPECT_EQ(mode_of(folder), 0700u);
  EXPECT_EQ(platform::suite_temp_folder(), run);  // one folder for the whole run
  ASSERT_TRUE(platform::make_suite_temp_folder(run + L"/prog/x"));
  EXPECT_TRUE(fs::is_empty(scratch.path() / "elsewhere"));

  // Said once.
  const std::wstring notice = platform::take_suite_temp_notice();
  EXPECT_NE(notice.find(run), std::wstring::npos) << platform::to_utf8(notice);
  EXPECT_EQ(platform::take_suite_temp_notice(), L"");
}

// Each run is a process of its own: a child here.
TEST(SuiteTempFolder, TheNextRunUsesTheFolderAnEarlierRunMadeWhenBothFixedNamesAreTaken) {
  test_support::ScratchFolder scratch;
  ScopedEnv tmp("TMP", scratch.path().string());
  const std::string own = "Quenta.tmp-" + std::to_string(::geteuid());
  fs::create_directory(scratch.path() / "elsewhere");
  // The third link has the same prefix as a per-run folder, so a search by name alone would pick
  // it up.
  for (const std::string& taken : {std::string("Quenta.tmp"), own, own + "-000000"}) {
    fs::create_directory_symlink(scratch.path() / "elsewhere", scratch.path() / taken);
  }
  // A process keeps the folder it has chosen, so only a separate process shows whether a later run
  // finds it again.
  const auto run = [] {
    return test_support::run_in_child([] {
      return platform::make_suite_temp_folder(platform::suite_temp_folder() + L"/prog") ? 0 : 1;
    });
  };
  ASSERT_EQ(run(), 0);
  ASSERT_EQ(run(), 0);
  std::vector<fs::path> made;
  for (const auto& entry : fs::directory_iterator(scratch.path())) {
    if (!entry.is_symlink() && entry.path().filename().string().starts_with(own + "-")) {
      made.push_back(entry.path());
    }
  }
  // Two runs and one real folder: the second run took over the first one's. The link ending in
  // "-000000" is left out of the count by is_symlink.
  ASSERT_EQ(made.size(), 1u);
  EXPECT_TRUE(fs::is_directory(made[0] / "prog"));
  EXPECT_EQ(platform::suite_temp_folder(), platform::from_utf8(made[0].string()));
}

TEST(SuiteTempFolder, AnOpenRootIsClosedToOthers) {
  test_support::ScratchFolder scratch;
  ScopedEnv tmp("TMP", scratch.path().string());
  const fs::path root = scratch.path() / "Quenta.tmp";
  // The umask may take bits from a new folder's mode, so chmod sets 0777 exactly.
  fs::create_directory(root);
  ::chmod(root.c_str(), 0777);
  ASSERT_TRUE(platform::make_suite_temp_folder(platform::from_utf8((root / "a" / "b").string())));
  EXPECT_EQ(mode_of(root), 0700u);
  EXPECT_EQ(mode_of(root / "a" / "b"), 0700u);
}

TEST(UserFolders, DocumentsAndHome) {
  test_support::ScratchFolder scratch;
  ScopedEnv home("HOME", scratch.path().string() + "/");
  {
    // A relative value is passed over in favour of "Documents" under the home folder, whose
    // trailing slash is dropped.
    ScopedEnv documents("XDG_DOCUMENTS_DIR", "relative/ignored");
    EXPECT_EQ(platform::home_folder(), platform::from_utf8(scratch.path().string()));
    EXPECT_EQ(platform::documents_folder(),
              platform::from_utf8(scratch.path().string()) + L"/Documents");
  }
  ScopedEnv documents("XDG_DOCUMENTS_DIR", "/data/docs/");
  EXPECT_EQ(platform::documents_folder(), L"/data/docs");
}

}  // namespace
