/*
 * Checks that W_get_remote_name returns the given paths unchanged and gives empty text for null.
 */
#include "document/network_name.h"

#include <gtest/gtest.h>

TEST(NetworkName, PathsComeBackUnchanged) {
  for (const wchar_t* path : {L"", L"X", L"X:\\models\\a.dae", L"/home/user/a.dae", L"relative"}) {
    EXPECT_EQ(W_get_remote_name(path), path);
  }
  EXPECT_EQ(W_get_remote_name(nullptr), L"");
}
