// The wide-string layer's way to open a file that another of the suite's
// programs may be holding: the open is retried every 100 ms for a given time.
#pragma once

#include "platform/shared_file.h"

// Opens pathName in a C-runtime mode: "r" reads (shared lock), "w" replaces
// the file as a whole when the result is closed, "a" appends, "r+" updates in
// place; "b" and "t" are accepted and change nothing. Any failed open is
// retried every 100 ms for wait_sec seconds (at least one try), with
// "::Open_File ..." shown in a fresh outermost progress reporter meanwhile.
// The result is closed when every try failed, the name is empty or the mode
// is unknown; a folder or device to read is not waited for. A replacement
// takes effect only when the caller closes the result and close() says true.
platform::SharedFile Open_File(const wchar_t* pathName, const wchar_t* nMode, int wait_sec);

// The wait for a file to write at pathName: wait_sec, or 0 where no wait
// can open it (the path names a folder, or its folder does not exist or is
// a file), so that a save a user waits on fails at once there. A file that
// another program holds is waited for.
int Open_WriteWait(const wchar_t* pathName, int wait_sec);
