// The progress form each program is built with, chosen once at start before
// any reporter is made. Programs that call neither keep the suite's form.
#pragma once

// The viewer: the earlier form, its redraws throttled by the program's
// setting ("Message", "DrawTiming", 100 ms by default).
void UseViewerProgress();

// The thumbnail maker: the earlier form at a fixed 100 ms.
void UseThumbnailProgress();
