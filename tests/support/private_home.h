// Every test program runs in a private home of its own, made before anything
// else runs (private_home.cpp) and removed when the program ends.
#pragma once

namespace quenta_test {

// Keeps the run's private folder, and names it, for a run that failed: what
// its tests left there (proposed golden files, logs) is what shows why.
void KeepPrivateHome();

}  // namespace quenta_test
