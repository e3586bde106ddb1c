// CSV tables read from a file, then exported, measured and sorted.
#include <cstddef>
#include <cstdint>

#include "document/csv_document.h"
#include "fuzz/scratch_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const FuzzScratchFile scratch("input.csv");
  const std::wstring file = scratch.Write(data, size);
  qDocCSV table;
  table.Read(file.c_str());
  table.MakeFixForm();
  table.To2D_tstring();
  table.Export();
  table.Sort();
  return 0;
}
