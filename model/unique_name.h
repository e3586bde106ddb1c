// Part names made unique among all parts of a model, for both mesh forms.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_set>

// "%03d": at least three digits, zero-padded.
std::wstring PartNumber3(std::int64_t number);

class UniqueNames {
 public:
  // name itself when no earlier part took it; otherwise "_" and the part's
  // number (at least three digits) appended until it is free. Where a scan
  // of the earlier names in order would already give a free name, this is
  // that name.
  std::wstring Take(std::wstring name, std::int64_t partNumber);

 private:
  std::unordered_set<std::wstring> m_taken;
};
