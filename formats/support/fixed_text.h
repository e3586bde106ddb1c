// Fixed-notation number texts for writers of large files: the exact text
// of Put_rz (foundation/number_text.h), made with integer arithmetic for
// the magnitudes that models hold and by Put_rz itself for the rest.
#pragma once

// At most kPutRzRoom bytes at `out`, some of them past the end of the text
// it returns.
char* Put_rz_fast(char* out, double v, int p);
