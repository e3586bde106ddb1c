// What the OpenMP policy library (openmp_policy.cpp) did at this program's
// start. Programs link it only through quenta_openmp; code that may run in a
// program without it declares the function weak and asks only when it is
// there.
#pragma once

// True when OMP_WAIT_POLICY holds what this program's start set, the user
// having chosen neither a wait policy nor a spin count (and nobody having
// changed it since).
extern "C" bool quenta_openmp_wait_policy_is_ours();
