// One file type of a document program in the registry store: the extension's
// class and the class's description and default icon, written under the
// classes root and under the current user's "Software\Classes" when the
// extension has no class yet. An association another program made is never
// replaced. Here the classes root has no store of its own, so its writes fail
// and only the per-user keys are written; readers of the classes root find
// nothing there either.
#pragma once

#include "settings/reg_access.h"

#include <span>
#include <string>

class RegFileType {
 public:
  // Reads the extension's present state when ext is not empty.
  explicit RegFileType(const std::wstring& ext = L"");
  virtual ~RegFileType() = default;

  // Stores ext and reads the class and description registered for it; 1.
  virtual int WriteKeys(const std::wstring& ext);
  // Stores type and desc and registers the class when the extension has
  // none; 1 when it wrote.
  virtual int UpdateKeys(const std::wstring& type, const std::wstring& desc);
  // The default icon: the running program's file with the icon index.
  virtual int Apply(int iconIndex);
  // The default icon of the class as "module,index"; 0 while ext, type or
  // desc is empty.
  virtual int SetDefaultIcon(const std::wstring& modulePath, int iconIndex);
  // Removes the "NullFile" value of the extension's new-file entry.
  virtual int RemoveShellNew();

  const std::wstring& Ext() const { return ext_; }
  const std::wstring& Type() const { return type_; }
  const std::wstring& Desc() const { return desc_; }

  // The store's root that stands for the classes root.
  static constexpr RegRoot kClassesRoot = RegRoot::none;

 protected:
  RegAccess access_;

 private:
  std::wstring ext_;
  std::wstring type_;
  std::wstring desc_;
};

// One row of a program's file-type table.
struct FileTypeRecord {
  const wchar_t* ext;  // lower case, without the dot
  const wchar_t* type;
  const wchar_t* desc;
  int icon;
};

// Registers every row in order: its class, its default icon in `modulePath`
// and the suite's shell extension for the type name.
void RegisterFileTypes(std::span<const FileTypeRecord> table, const std::wstring& modulePath);
