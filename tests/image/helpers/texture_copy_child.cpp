// A second program for the texture-table tests: copies every texture file
// named on its command line into the texture store, as another of the
// suite's programs would at the same time; 0 when each was registered.
#include "image/texture_copy.h"
#include "platform/text_codec.h"

int main(int argc, char** argv) {
  int failed = 0;
  for (int i = 1; i < argc; ++i) {
    if (!TextureCopy().Copy(platform::from_utf8(argv[i]))) ++failed;
  }
  return failed == 0 ? 0 : 1;
}
