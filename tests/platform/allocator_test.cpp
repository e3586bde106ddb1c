#include "platform/allocator.h"

#include <gtest/gtest.h>

#include <cstdlib>

// A program that links the allocator set-up runs with OpenMP's passive wait
// policy in the environment libgomp reads at its start, unless a policy was
// given.
TEST(Allocator, ProgramsStartWithAnOpenmpWaitPolicy) {
  platform::setup_allocator();
  EXPECT_NE(std::getenv("OMP_WAIT_POLICY"), nullptr);
}
