// One record of the settings value cache: the store, section and entry of a
// value that was read or written recently, with the value and how often the
// record was found again.
#pragma once

#include <string>

class ProfileC_1 {
 public:
  ProfileC_1() = default;
  ProfileC_1(std::wstring name, std::wstring section, std::wstring entry, int value)
      : name_(std::move(name)),
        section_(std::move(section)),
        entry_(std::move(entry)),
        intData_(value) {}
  ProfileC_1(std::wstring name, std::wstring section, std::wstring entry, const wchar_t* value)
      : name_(std::move(name)),
        section_(std::move(section)),
        entry_(std::move(entry)),
        intData_(0),
        strData_(value ? value : L"") {}
  virtual ~ProfileC_1() = default;
  ProfileC_1(const ProfileC_1&) = default;
  ProfileC_1& operator=(const ProfileC_1&) = default;

  virtual int SetIntData(int newValue) {
    intData_ = newValue;
    return 1;
  }
  // A null text is kept as empty.
  virtual int SetStrData(const wchar_t* newValue) {
    strData_ = newValue ? newValue : L"";
    return 1;
  }
  virtual int IncHitCount() {
    ++hitCount_;
    return 1;
  }
  virtual std::wstring GetName() const { return name_; }
  virtual std::wstring GetSection() const { return section_; }
  virtual std::wstring GetEntry() const { return entry_; }
  virtual int GetIntData() const { return intData_; }
  virtual std::wstring GetStrData() const { return strData_; }
  virtual int GetHitCount() const { return hitCount_; }

 private:
  std::wstring name_;
  std::wstring section_;
  std::wstring entry_;
  int intData_ = -1;
  std::wstring strData_;
  int hitCount_ = 0;
};
