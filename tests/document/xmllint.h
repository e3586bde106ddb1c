// Whether xmllint (Debian libxml2-utils, installed by tools/dev) accepts a
// file as well-formed XML.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/process.h"

inline ::testing::AssertionResult XmllintAccepts(const std::wstring& file) {
  const std::wstring xmllint = platform::find_program(L"xmllint");
  if (xmllint.empty()) return ::testing::AssertionFailure() << "xmllint is not installed";
  const auto status = platform::run_and_wait({xmllint, {L"--noout", file}, L"", L"", L""});
  if (status && *status == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "xmllint refused the file";
}
