/*
 * Runs packing and unpacking jobs through a separate archiver process and through the in-process
 * services, then checks the files, exit results, lock files, child processes and job state they
 * leave. The fixture builds a small source tree and writes the archiver's folder into a setting. A
 * test that needs a bad archiver writes another folder there before it starts a job. Job state and
 * that setting are shared by the whole process, so the fixture's destructor resets both before the
 * next test.
 */
#include "formats/collada_zip/zip_func.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "formats/collada_zip/shell_zip.h"
#include "formats/collada_zip/zip_archive.h"
#include "foundation/locks.h"
#include "foundation/path.h"
#include "platform/host.h"
#include "platform/named_mutex.h"
#include "platform/process.h"
#include "platform/text_codec.h"
#include "settings/env.h"
#include "settings/profile.h"
#include "tests/foundation/scratch_folder.h"
#include "tests/support/captured_stderr.h"
#include "tests/support/peer_programs.h"

namespace quenta_test {
extern const char* const qzip_program;  // the archiver the build made
}  // namespace quenta_test

namespace {

namespace fs = std::filesystem;

const std::wstring kArchiverFolder = Path_GetDir(platform::from_utf8(quenta_test::qzip_program));

// The folder the jobs look in for "qZIP" (the test program's own folder has
// none).
void use_archiver_in(const std::wstring& folder) {
  // The setting outlives this call, so the last folder written applies to later jobs until the
  // fixture's destructor runs.
  Env(Profile::GetReg_Common().c_str()).SetStr(L"Preference", L"path_system", folder.c_str());
}

// A stand-in archiver: a script named qZIP in a folder of its own.
std::wstring stand_in(const ScratchFolder& scratch, const std::string& name,
                      const std::string& script) {
  scratch.folder(name);
  const std::wstring program = scratch.file(name + "/qZIP", "#!/bin/sh\n" + script);
  // A file written as plain text has no execute permission, and without it the script could not be
  // started as a program.
  fs::permissions(platform::to_utf8(program), fs::perms::owner_all);
  return scratch.path(name);
}

// With WNOHANG, waitpid gives 0 while a child still runs and a pid for one that ended but was not
// collected. Only -1 with ECHILD means neither kind is left, so this catches both a surviving
// archiver and an unreaped one.
bool no_child_left() {
  int status = 0;
  return ::waitpid(-1, &status, WNOHANG) == -1 && errno == ECHILD;
}

// Pauses that do not wait; each may act for the job's other side.
class PollingHost : public platform::HeadlessHost {
 public:
  void sleep(std::uint32_t) override {
    // Counted before the callback runs, so during the third pause the callback reads 3.
    ++sleeps;
    if (on_sleep) on_sleep();
  }
  int sleeps = 0;
  std::function<void()> on_sleep;
};

class ArchiverJobs : public testing::Test {
 protected:
  // The tree holds one folder and two files, which matches the 3 members the tests expect of its
  // archives.
  ArchiverJobs() {
    scratch.folder("source/textures");
    scratch.file("source/model.dae", "<COLLADA/>\n");
    scratch.file("source/textures/wood.png", std::string(3000, 'w'));
    use_archiver_in(kArchiverFolder);
  }
  ~ArchiverJobs() override {
    Env(Profile::GetReg_Common().c_str()).SetStr(L"Preference", L"path_system", nullptr);
    get_a_state().store(A_state::idle);
  }

  ScratchFolder scratch;
};

TEST(ArchiverJobName, IsTheLowerCaseSourceWithSlashes) {
  struct Case {
    const wchar_t* source;
    const wchar_t* name;
  };
  // The first two rows give one name from two spellings, so jobs on the same folder meet at the
  // same mutex. The others show that surrounding quotes, a doubled slash and a closing slash of
  // either kind are dropped.
  const Case cases[] = {
      {L"C:\\Work\\Model", L"c:/work/model"},
      {L"c:/work/model/", L"c:/work/model"},
      {L"\"/Home/A b/Pack/\"", L"/home/a b/pack"},
      {L"/tmp/x//y\\", L"/tmp/x/y"},
  };
  for (const Case& c : cases) EXPECT_EQ(get_qzip_mutex_name(c.source), c.name);
}

TEST_F(ArchiverJobs, TheArchiverPacksAndUnpacksAsAJob) {
  EXPECT_EQ(get_qzip_exe(), platform::from_utf8(quenta_test::qzip_program));
  const std::wstring archive = scratch.path("out/package.zip");
  ASSERT_TRUE(exec_qzip(L"a", scratch.path("source") + L"/", archive));
  // An independent tool reads the archive, so a mistake shared by the packing and unpacking sides
  // would still show.
  EXPECT_EQ(RunPeer(L"unzip", {L"-t", archive}).status, 0);
  ASSERT_TRUE(exec_qzip(L"x", archive, scratch.path("unpacked")));
  EXPECT_EQ(file_bytes(scratch.path("unpacked/textures/wood.png")), std::string(3000, 'w'));
  EXPECT_TRUE(no_child_left());
  EXPECT_TRUE(A_state::Is_Idle());
  // The jobs' names leave no lock file behind once their archivers ended.
  const fs::path locks = platform::to_utf8(platform::lock_folder());
  // Each job took its name from its own source: the folder when packing, the archive when
  // unpacking.
  for (const std::wstring& source : {scratch.path("source") + L"/", archive}) {
    const std::string file =
        platform::to_utf8(platform::lock_file_name(get_qzip_mutex_name(source)));
    EXPECT_FALSE(fs::exists(locks / file)) << file;
    EXPECT_FALSE(fs::exists(locks / (file + ".open"))) << file;
  }

  // The work-folder services, through the archiver.
  const std::wstring made = zip_create(scratch.path("source").c_str());
  ASSERT_FALSE(made.empty());
  EXPECT_EQ(Path_GetName(made), L"source.zip");
  EXPECT_NE(made.find(L"/zip_func/"), std::wstring::npos);
  const std::wstring folder = zip_extract(made.c_str());
  ASSERT_FALSE(folder.empty());
  // In the same second, the same work folder: the folder gets a number.
  EXPECT_EQ(Path_GetName(folder).rfind(L"source.", 0), 0u);
  EXPECT_EQ(file_bytes(folder + L"/model.dae"), "<COLLADA/>\n");
  // With a target given, the result is a success flag instead of a path, and the content is a zip
  // whatever the extension.
  ASSERT_TRUE(zip_create(scratch.path("source").c_str(), scratch.path("copy.3mf").c_str()));
  EXPECT_EQ(Zip_List(scratch.path("copy.3mf")).members.size(), 3u);
}

TEST_F(ArchiverJobs, ASecondJobOnTheSameSourceIsRefused) {
  // Held until the end of the test, this plays the part of a running job for every call below.
  platform::NamedMutex running(get_qzip_mutex_name(scratch.path("source")));
  ASSERT_TRUE(running.lock(0));
  EXPECT_FALSE(exec_qzip(L"a", scratch.path("source"), scratch.path("busy.zip")));
  EXPECT_FALSE(fs::exists(scratch.native("busy.zip")));
  // The archiver itself refuses it too, with its own exit status.
  const PeerRun refused = RunPeer(platform::from_utf8(quenta_test::qzip_program),
                                  {L"a", scratch.path("source"), scratch.path("busy.zip")});
  EXPECT_EQ(refused.status, 3) << refused.output;
  // The in-process path still makes the archive.
  const std::wstring made = zip_create(scratch.path("source").c_str());
  EXPECT_EQ(Zip_List(made).members.size(), 3u);
}

TEST_F(ArchiverJobs, ACrashedOrFailedJobIsNoticedAndTheWorkDoneHere) {
  // `$$` is the script's own process id, so it dies from a signal and never returns an exit
  // status.
  use_archiver_in(stand_in(scratch, "crashing", "kill -SEGV $$\n"));
  EXPECT_FALSE(exec_qzip(L"a", scratch.path("source"), scratch.path("crashed.zip")));
  std::wstring made = zip_create(scratch.path("source").c_str());
  EXPECT_EQ(Zip_List(made).members.size(), 3u);

  // An output that is there although the job failed is no success; the work
  // done here replaces it.
  use_archiver_in(stand_in(scratch, "failing", "echo stale > \"$3\"\nexit 1\n"));
  // `$3` is the output path, so the script leaves a file there before exiting with 1; the file's
  // existence alone must not count as success.
  EXPECT_FALSE(exec_qzip(L"a", scratch.path("source"), scratch.path("stale.zip")));
  EXPECT_EQ(file_bytes(scratch.path("stale.zip")), "stale\n");
  made = zip_create(scratch.path("source").c_str());
  EXPECT_EQ(Zip_List(made).members.size(), 3u);
  EXPECT_TRUE(no_child_left());
}

TEST_F(ArchiverJobs, AMissingArchiverFallsBackToThisProcess) {
  scratch.folder("empty");
  use_archiver_in(scratch.path("empty"));
  // Must exist before the lookup below, which writes the message being checked.
  CapturedStderr err;
  EXPECT_EQ(get_qzip_exe(), L"");
  EXPECT_NE(err.text().find("not found ... qZIP\n"), std::string::npos);
  EXPECT_FALSE(exec_qzip(L"a", scratch.path("source"), scratch.path("none.zip")));
  const std::wstring made = zip_create(scratch.path("source").c_str());
  ASSERT_FALSE(made.empty());
  const std::wstring folder = zip_extract(made.c_str());
  EXPECT_EQ(file_bytes(folder + L"/textures/wood.png"), std::string(3000, 'w'));
}

TEST_F(ArchiverJobs, AJobOutOfTimeOrStoppedHasItsArchiverStopped) {
  // `exec` turns the shell into the sleep itself, so stopping the started process stops the sleep.
  // Otherwise the sleep would be a grandchild, which no_child_left cannot see.
  use_archiver_in(stand_in(scratch, "hanging", "exec /bin/sleep 60\n"));
  PollingHost host;
  platform::ScopedHost scoped{host};
  EXPECT_FALSE(exec_qzip(L"a", scratch.path("source"), scratch.path("late.zip")));
  // The time limit is reached by counting pauses, so the test takes no real waiting time.
  EXPECT_EQ(host.sleeps, 4000);
  EXPECT_TRUE(no_child_left());

  host.sleeps = 0;
  // The request arrives during the third pause and the job gives up before a fourth, hence the
  // count of 3 below.
  host.on_sleep = [&host] {
    if (host.sleeps == 3) get_a_state().store(A_state::stop_requested);
  };
  EXPECT_FALSE(exec_qzip(L"a", scratch.path("source"), scratch.path("stopped.zip")));
  EXPECT_EQ(host.sleeps, 3);
  EXPECT_TRUE(no_child_left());
  // The job itself must return the state to idle, since the fixture's reset has not run yet.
  EXPECT_TRUE(A_state::Is_Idle());
}

// The in-process services pack into any name, making its folder, and count
// the top-level entries of a folder or an archive.
TEST_F(ArchiverJobs, InProcessPackingAndCounting) {
  scratch.folder("counted/sub");
  scratch.file("counted/a.txt", "a");
  scratch.file("counted/sub/b.txt", "b");
  // `a.txt` and `sub` make 2; `sub/b.txt` lies deeper and is not counted.
  EXPECT_EQ(S_zip::GetCount(scratch.path("counted").c_str()), 2);
  for (const char* name : {"made/one.3mf", "made/two.zip"}) {
    ASSERT_TRUE(S_zip::Create(scratch.path("counted").c_str(), scratch.path(name).c_str())) << name;
    EXPECT_EQ(S_zip::GetCount(scratch.path(name).c_str()), 2) << name;
  }
  scratch.file("notes.txt", "plain text\n");
  EXPECT_EQ(S_zip::GetCount(scratch.path("notes.txt").c_str()), -1);
  EXPECT_EQ(S_zip::GetCount(scratch.path("missing").c_str()), -1);
  EXPECT_FALSE(S_zip::CreateTemp(scratch.path("missing").c_str(), scratch.path("x.zip").c_str()));
}

TEST_F(ArchiverJobs, OnlyZipArchivesAreUnpacked) {
  scratch.file("notes.txt", "plain text\n");
  EXPECT_EQ(zip_extract(scratch.path("notes.txt").c_str()), L"");
  EXPECT_EQ(zip_extract(scratch.path("missing.zip").c_str()), L"");
  EXPECT_FALSE(S_zip::Extract(scratch.path("notes.txt").c_str(), scratch.path("out").c_str()));
  EXPECT_FALSE(S_zip::Create(scratch.path("missing").c_str(), scratch.path("x.zip").c_str()));
  // `q` is neither the packing command `a` nor the unpacking command `x`. Its status 2 differs
  // from the 3 given for a busy source.
  const PeerRun usage = RunPeer(platform::from_utf8(quenta_test::qzip_program), {L"q", L"a", L"b"});
  EXPECT_EQ(usage.status, 2);
}

}  // namespace
