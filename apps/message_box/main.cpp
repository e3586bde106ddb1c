// The message-box program: shows its whole command line (the modeless
// message boxes pass their text as one argument) in a window of its own, so
// that the program that started it goes on at once. It ends when its window
// is closed.
#include "apps/message_box/message_frame.h"
#include "foundation/command_line.h"
#include "platform/allocator.h"
#include "platform/leftovers.h"

#include <wx/app.h>

namespace {

class MessageBoxApp : public wxApp {
 public:
  bool OnInit() override {
    platform::setup_allocator();
    platform::start_leftover_watch();
    // The arguments as the process got them (UTF-8), whatever the locale.
    std::vector<std::wstring> arguments = get_arg();
    if (!arguments.empty()) arguments.erase(arguments.begin());
    (new MessageFrame(MessageText(arguments)))->Show();  // deletes itself when closed
    return true;
  }
};

}  // namespace

wxIMPLEMENT_APP(MessageBoxApp);
