// A second program for the tests that need two processes: it takes a named
// mutex (at once or after its holder), tests a name, registers temporary files, runs a job or finds
// the message-box program, and talks to the test through standard input and output, one line at a
// time.
#include "foundation/deferred_delete.h"
#include "foundation/locks.h"
#include "foundation/modeless_message_box.h"
#include "foundation/suite_folders.h"
#include "platform/host.h"
#include "platform/text_codec.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>

namespace {

// The console handler's pauses are long for a test; one millisecond each.
class QuickHost : public platform::HeadlessHost {
 public:
  void sleep(std::uint32_t) override { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }
};

void say(const std::string& line) { std::cout << line << std::endl; }

std::string hear() {
  std::string line;
  std::getline(std::cin, line);
  return line;
}

std::wstring wide(const std::filesystem::path& path) { return path.wstring(); }

// Files and folders below `root`: some registered, one not.
void register_temporary_files(const std::filesystem::path& root) {
  std::filesystem::create_directories(root / "work" / "sub");
  std::ofstream(root / "a.tmp") << "a";
  std::ofstream(root / "work" / "b.tmp") << "b";
  std::ofstream(root / "keep.txt") << "not registered";
  DelFF_AE_Add(wide(root / "a.tmp"));
  DelFF_AE_Add(wide(root / "work/"));
  static DelFileE later;
  later.Add(wide(root / "work" / "sub").c_str());
  later.Add(wide(root / "work" / "b.tmp").c_str());
  const std::wstring dated = Get_Quenta_tmp_date();
  std::ofstream(std::filesystem::path(dated) / "c.tmp") << "c";
  DelFF_AE_Add(dated + L"c.tmp");
  Clear_Quenta_tmp_EmptyFolder();
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  const std::wstring name = argc > 2 ? std::filesystem::path(argv[2]).wstring() : L"";
  QuickHost host;
  platform::ScopedHost scoped(host);
  if (mode == "mutex") {
    _MutexS_ mutex(0, name.c_str());
    if (mutex.Lock(platform::wait_forever) != 1) {
      say("not locked");
      return 1;
    }
    say("locked");
    hear();
    mutex.Unlock();
    say("released");
  } else if (mode == "mutex-after" && argc > 3) {
    // Says when it starts to wait for the name; once it holds it, says what
    // the file held then, which the holder writes before it lets go.
    _MutexS_ mutex(0, name.c_str());
    say("waiting");
    if (mutex.Lock(platform::wait_forever) != 1) {
      say("not locked");
      return 1;
    }
    std::ifstream file(argv[3]);
    std::string note;
    std::getline(file, note);
    say("locked after " + note);
    mutex.Unlock();
  } else if (mode == "exists") {
    W_mutex mutex(name.c_str());
    say(mutex.Is_exist() ? "1" : "0");
    hear();
  } else if (mode == "temp" || mode == "wait") {
    register_temporary_files(argv[2]);
    say("ready");
    // "temp" ends by itself once its input ends; "wait" is ended by a signal
    // while it waits.
    hear();
  } else if (mode == "job") {
    register_temporary_files(argv[2]);
    {
      AP_state job;
      say("ready");
      while (!job.Is_break()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      say("stopped");
    }
    say("continued");
    hear();
  } else if (mode == "later" && argc > 3) {
    Remove_File_later(name, std::stoi(argv[3]));
  } else if (mode == "msgbox-program") {
    LessMsgBox box(L"found");
    std::cout << platform::to_utf8(LessMsgBox::SeMsgBox.GetFile()) << std::endl;
  } else if (mode == "self") {
    std::wcout << Get_Self_Original() << L"\n" << Get_Quenta_tmp_Path() << std::endl;
  } else {
    return 2;
  }
  return 0;
}
