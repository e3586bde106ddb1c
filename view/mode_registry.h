// The registry of a view's drawing modes: named modes, each bound to a menu
// command and a code of the owner's choosing, and the mode that is current.
#pragma once

#include <string>
#include <vector>

namespace view {

// One registered mode.
class Status1 {
 public:
  Status1(std::wstring name, int id, int number, int code)
      : name_(std::move(name)), id_(id), code_(code), number_(number) {}
  virtual ~Status1() = default;

  virtual int SetId(int id);
  virtual int SetCode(int code);
  virtual std::wstring GetName() const { return name_; }
  virtual int GetId() const { return id_; }
  virtual int GetCode() const { return code_; }
  virtual int GetNumber() const { return number_; }
  // "\t<name>\t<id>\t<code>\t<number>\n", numbers in hexadecimal.
  virtual std::wstring Dump() const;

 private:
  std::wstring name_;
  int id_;
  int code_;
  int number_;  // position at registration
};

class Status {
 public:
  // With switchOff, selecting the current mode again leaves no mode current.
  explicit Status(int switchOff = 0) : switchOff_(switchOff) {}
  virtual ~Status() = default;

  virtual int SetSwitchOff(int switchOff);
  // Registers the name or changes its id (and its code unless code is -1).
  virtual int Set(const std::wstring& name, int id, int code);
  virtual int Set(const std::wstring& name, int id) { return Set(name, id, -1); }
  // Changes the code of a registered name; registers an unknown one with id -1.
  virtual int SetCode(const std::wstring& name, int code);
  // The first match becomes current; an unknown one is reported and leaves
  // no mode current.
  virtual int SelectId(int id);
  virtual int SelectName(const std::wstring& name);
  virtual int SelectCode(int code);
  virtual int IsId(int id) const;
  virtual int IsName(const std::wstring& name) const;
  virtual std::wstring GetName() const { return currentName_; }
  virtual int GetCode() const { return currentCode_; }
  virtual int GetNumber() const { return currentNumber_; }
  virtual std::wstring Dump() const;
  // Index in registration order, or -1.
  virtual int FindName(const std::wstring& name) const;
  virtual int FindId(int id) const;
  virtual int FindCode(int code) const;

  int Count() const { return int(modes_.size()); }

 private:
  int Select(int index);
  void MakeCurrent(const Status1& mode);
  void ClearCurrent(std::wstring name);

  int switchOff_;
  std::wstring currentName_ = L"Yet/Other";
  int currentCode_ = -1;
  int currentNumber_ = -1;
  std::vector<Status1> modes_;
};

}  // namespace view
