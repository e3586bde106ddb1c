// The main of every test program; its private home is made before anything
// else runs (private_home.cpp).
#include "tests/support/private_home.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
  ::testing::InitGoogleMock(&argc, argv);
  const int result = RUN_ALL_TESTS();
  if (result != 0) quenta_test::KeepPrivateHome();
  return result;
}
