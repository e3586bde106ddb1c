/*
 * Keeps a list of named modes and a copy of the current one's name, code and number. Set adds or
 * changes entries; SelectId, SelectName and SelectCode look one up and share Select for the
 * switch. Entries are only appended, so a mode's number stays equal to its index, and a current
 * number of -1 means that no mode is current. IsId and IsName compare that number.
 */
#include "view/mode_registry.h"

#include <cstdio>

#include "foundation/progress.h"

namespace view {
namespace {

constexpr const wchar_t* kNoMode = L"Yet/Other";
constexpr unsigned kErrorPause = 500;  // ms

// The not-registered notice, shown as the progress text with a pause.
void ReportUnknown(const std::wstring& text) { Message().SetError(text, kErrorPause); }

void ReportUnknownValue(int value) {
  wchar_t text[128];
  // Value 26 gives "ID=26(1a)" before the notice; SelectCode uses the same wording for a code.
  std::swprintf(text, std::size(text), L"ID=%d(%x)%ls", value, unsigned(value),
                L".....この状態は登録されていません");
  ReportUnknown(text);
}

}  // namespace

int Status1::SetId(int id) {
  id_ = id;
  return 1;
}

int Status1::SetCode(int code) {
  code_ = code;
  return 1;
}

std::wstring Status1::Dump() const {
  wchar_t numbers[64];
  std::swprintf(numbers, std::size(numbers), L"\t%2x\t%2x\t%2x\n", unsigned(id_), unsigned(code_),
                unsigned(number_));
  return L"\t" + name_ + numbers;
}

int Status::SetSwitchOff(int switchOff) {
  switchOff_ = switchOff;
  return 1;
}

int Status::Set(const std::wstring& name, int id, int code) {
  int index = FindName(name);
  if (index < 0) {
    const int count = Count();
    // Id and number both start as the position; the id is replaced just below, the number stays.
    modes_.emplace_back(name, count, count, code);
    index = FindName(name);
    if (index < 0) return 0;
  }
  Status1& mode = modes_[index];
  mode.SetId(id);
  // A negative code leaves the stored one alone, so an id can be changed by itself.
  if (code >= 0) mode.SetCode(code);
  // Without switch-off the first mode registered is current from the start, and setting it again
  // makes it current again.
  if (switchOff_ == 0 && index == 0) MakeCurrent(mode);
  return 1;
}

int Status::SetCode(const std::wstring& name, int code) {
  const int index = FindName(name);
  return Set(name, index >= 0 ? modes_[index].GetId() : -1, code);
}

int Status::SelectId(int id) {
  const int index = FindId(id);
  if (index < 0) {
    ReportUnknownValue(id);
    ClearCurrent(kNoMode);
    return 0;
  }
  return Select(index);
}

int Status::SelectName(const std::wstring& name) {
  const int index = FindName(name);
  if (index < 0) {
    ReportUnknown(L"?" + name + L"?....この状態は登録されていません");
    // Unlike in the other two lookups, the name asked for is kept, so GetName returns it while
    // code and number are -1.
    ClearCurrent(name);
    return 0;
  }
  return Select(index);
}

int Status::SelectCode(int code) {
  const int index = FindCode(code);
  if (index < 0) {
    ReportUnknownValue(code);
    ClearCurrent(kNoMode);
    return 0;
  }
  return Select(index);
}

int Status::Select(int index) {
  const Status1& mode = modes_[index];
  if (switchOff_ != 0 && mode.GetName() == currentName_)
    ClearCurrent(kNoMode);
  else
    MakeCurrent(mode);
  return 1;
}

// These are copies: a code changed later by Set shows in GetCode only once the mode is made
// current again.
void Status::MakeCurrent(const Status1& mode) {
  currentName_ = mode.GetName();
  currentCode_ = mode.GetCode();
  currentNumber_ = mode.GetNumber();
}

void Status::ClearCurrent(std::wstring name) {
  currentName_ = std::move(name);
  currentCode_ = -1;
  currentNumber_ = -1;
}

int Status::IsId(int id) const {
  const int index = FindId(id);
  // Only the first mode with the id is tested: if modes 0 and 1 share it and 1 is current, the
  // answer is 0.
  return index >= 0 && modes_[index].GetNumber() == currentNumber_ ? 1 : 0;
}

int Status::IsName(const std::wstring& name) const {
  const int index = FindName(name);
  return index >= 0 && modes_[index].GetNumber() == currentNumber_ ? 1 : 0;
}

std::wstring Status::Dump() const {
  wchar_t text[512];
  // The precision cuts the name to seven characters, "Yet/Other" to "Yet/Oth", so a long name
  // cannot fill the buffer. With a 32-bit int, a code of -1 prints as ffffffff.
  std::swprintf(text, std::size(text), L"現在の状態\t%-.7ls\t%2x\t%2x\t%ls\n", currentName_.c_str(),
                unsigned(currentCode_), unsigned(currentNumber_),
                switchOff_ != 0 ? L"OFF可能" : L"登録状態のみ");
  std::wstring out = text;
  for (const Status1& mode : modes_) out += mode.Dump();
  return out;
}

int Status::FindName(const std::wstring& name) const {
  for (int i = 0; i < Count(); ++i)
    if (modes_[i].GetName() == name) return i;
  return -1;
}

int Status::FindId(int id) const {
  for (int i = 0; i < Count(); ++i)
    if (modes_[i].GetId() == id) return i;
  return -1;
}

int Status::FindCode(int code) const {
  for (int i = 0; i < Count(); ++i)
    if (modes_[i].GetCode() == code) return i;
  return -1;
}

}  // namespace view
