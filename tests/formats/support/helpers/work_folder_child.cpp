// A second program for the work-folder tests: asks for two work folders,
// leaves a file in the second, writes both paths to the file named by its
// argument, one a line, and ends, so that its end-of-program deletions run.
#include <fstream>

#include "formats/support/work_folder.h"
#include "foundation/file_ops.h"
#include "platform/text_codec.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::wstring empty = Get_convert_tmp(L"a.3mf");
  const std::wstring used = Get_convert_tmp(L"b.3mf");
  if (empty.empty() || used.empty() || !File_CreateEmpty(used + L"/model.model")) return 1;
  std::ofstream(argv[1]) << platform::to_utf8(empty) << '\n' << platform::to_utf8(used) << '\n';
  return 0;
}
