// What the network tests share: a scratch folder, a loopback HTTPS server
// trusted through the upload settings, and a clean upload settings file.
#pragma once

#include "foundation/file_ops.h"
#include "foundation/suite_folders.h"
#include "net/upload_transport.h"
#include "platform/text_codec.h"
#include "settings/registry_accessors.h"
#include "tests/foundation/scratch_folder.h"
#include "tests/support/loopback_server.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

inline void SetUploadSetting(const wchar_t* key, const std::wstring& value) {
  INI_set(UF_get_ini_path(), L"Preference_202404", key, value.c_str());
}

inline void SetSuiteText(const wchar_t* section, const wchar_t* key, const std::wstring& value) {
  RI_env().del(section, key, value.c_str());
}

inline std::wstring TestCaFile() {
  return platform::from_utf8(loopback::TestCertificates::Get().ca_file());
}

// What the services leave in the suite's temporary folder goes with the
// test program.
class NetFolders : public ::testing::Environment {
 public:
  void TearDown() override {
    std::error_code ec;
    for (const wchar_t* name : {L"InetFile", L"I_Read", L"Send.tmp"})
      std::filesystem::remove_all(platform::to_utf8(Get_Quenta_tmp_name(name)), ec);
  }
};

// Each test starts without upload settings, the server and script pointing
// at its own loopback server, which is trusted through "self_certificate".
class UploadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::error_code ec;
    std::filesystem::remove(platform::to_utf8(UF_get_ini_path()), ec);
    SetUploadSetting(L"server", platform::from_utf8(server.host_port()));
    SetUploadSetting(L"php_fn", L"/up/upload.php");
    SetUploadSetting(L"self_certificate", TestCaFile());
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove(platform::to_utf8(UF_get_ini_path()), ec);
  }

  loopback::Server server;
  ScratchFolder scratch;
};
