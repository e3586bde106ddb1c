// The state of one command's menu item or tool-bar button, as a controller
// sets it when the window asks before showing them. What no controller set
// stays as the item has it.
#pragma once

#include <optional>
#include <string>

namespace view {

class CommandUi {
 public:
  explicit CommandUi(int id, bool ownerDrawn = false) : id_(id), ownerDrawn_(ownerDrawn) {}

  int Id() const { return id_; }
  // Owner-drawn menu items paint their own text, which is then left alone.
  bool IsOwnerDrawn() const { return ownerDrawn_; }

  void Enable(bool on = true) { enabled_ = on; }
  // 0 none, 1 check mark, 2 indeterminate.
  void SetCheck(int check = 1) { check_ = check; }
  // A round mark in place of the check mark.
  void SetRadio(bool on = true) { radio_ = on; }
  void SetText(std::wstring text) { text_ = std::move(text); }

  std::optional<bool> Enabled() const { return enabled_; }
  std::optional<int> Check() const { return check_; }
  std::optional<bool> Radio() const { return radio_; }
  const std::optional<std::wstring>& Text() const { return text_; }

 private:
  int id_;
  bool ownerDrawn_;
  std::optional<bool> enabled_;
  std::optional<int> check_;
  std::optional<bool> radio_;
  std::optional<std::wstring> text_;
};

}  // namespace view
