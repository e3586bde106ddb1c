// bench_convert IN OUT: converts IN to OUT through Convert3D, the route every
// program takes (Import, then Export with the vector-mesh writers first),
// and prints what it read. Run by bench/peers against other programs; not a
// user feature.
#include <cstdio>
#include <string>

#include "convert/convert3d.h"
#include "platform/allocator.h"
#include "platform/leftovers.h"
#include "platform/text_codec.h"

int main(int argc, char** argv) {
  platform::setup_allocator();
  // As every program: an end by a signal leaves no file half written.
  platform::start_leftover_watch();
  if (argc != 3) {
    std::fprintf(stderr, "usage: bench_convert IN OUT\n");
    return 2;
  }
  const std::wstring in = platform::from_utf8(argv[1]);
  const std::wstring out = platform::from_utf8(argv[2]);
  Convert3D convert;
  if (convert.Import(in.c_str(), 0) == 0) {
    const std::string why = platform::to_utf8(convert.Refusal());
    std::fprintf(stderr, "bench_convert: nothing read from %s%s%s\n", argv[1],
                 why.empty() ? "" : ": ", why.c_str());
    return 1;
  }
  std::printf("read %s: %d parts\n", argv[1], convert.GetPartCount());
  if (convert.Export(out.c_str(), 1) == 0) {
    std::fprintf(stderr, "bench_convert: %s could not be written\n", argv[2]);
    return 1;
  }
  return 0;
}
