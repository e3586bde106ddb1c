// A 3D model prepared for sending by mail or in a package: a copy in a
// format the receiver can read (OBJ with its material file, 3DS, X3D, or
// COLLADA with a manifest for ZAE) under a 7-bit name, with JPEG textures,
// in the suite's private "Send.tmp/Copy.tmp" work folder; the copies go at
// the program's end.
#pragma once

#include "settings/mail.h"

#include <string>

class d3D_PgonsA;

class Send3D : public SendMail {
 public:
  using SendMail::SetPathName;

  // Attaches the model file, or for obj, 3ds, x3d, dae and zae the copy
  // with its textures and material file or manifest. 0, changing nothing,
  // when the mesh has no part; else 1.
  virtual int SetPathName(const std::wstring& path, const d3D_PgonsA& mesh);
  // The dated folder that received copies of the attachments; empty
  // without attachments.
  virtual std::wstring GetCopyPath() const;
};
