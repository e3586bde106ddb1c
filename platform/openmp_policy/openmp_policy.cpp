// OpenMP's idle threads spin for their next task by default: on two cores
// shared with other programs, a thread that spins after every parallel step
// takes the core that the serial steps between them need (a 3DS conversion
// of a million triangles took two to three times its CPU time). libgomp
// reads its wait policy from the environment once, in its own initialiser.
// This library's initialiser runs just before it: the programs link it after
// libgomp, and the loader initialises libraries that do not depend on each
// other from the last one linked. It asks for the passive policy (idle
// threads sleep) unless the user chose a policy or a spin count. What it set
// is ours, not the user's: programs we start do not get it (process.cpp).
#include "platform/openmp_policy/openmp_policy.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr const char* kOurPolicy = "passive";
bool set_by_us = false;

[[gnu::constructor]] void passive_openmp() {
  if (std::getenv("OMP_WAIT_POLICY") != nullptr || std::getenv("GOMP_SPINCOUNT") != nullptr) return;
  set_by_us = ::setenv("OMP_WAIT_POLICY", kOurPolicy, 0) == 0;
}

}  // namespace

extern "C" bool quenta_openmp_wait_policy_is_ours() {
  const char* policy = std::getenv("OMP_WAIT_POLICY");
  return set_by_us && policy != nullptr && std::strcmp(policy, kOurPolicy) == 0;
}
