// Kept apart so that only this file is compiled again for a new build stamp.
#include "formats/support/export_header.h"

BuildStamp Program_BuildStamp() { return {L"" __DATE__, L"" __TIME__}; }
