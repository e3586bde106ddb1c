// A second program for the folder-tree tests: registers the tree named by
// its second argument for deletion at its end, with DelFF_AE_FilesTree
// ("files") or DelFF_AE_EmptyFolder ("empty"), and ends, so that the
// deletions run.
#include <string>

#include "image/folder_tree_delete.h"
#include "platform/text_codec.h"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const std::wstring folder = platform::from_utf8(argv[2]);
  const std::string how = argv[1];
  if (how == "files") return DelFF_AE_FilesTree(folder) ? 0 : 1;
  if (how == "empty") return DelFF_AE_EmptyFolder(folder.c_str()) ? 0 : 1;
  return 2;
}
