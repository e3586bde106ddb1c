// The framework's standard command numbers as the toolkit's stock
// identifiers (so that stock labels, icons and the document manager's
// handlers apply), and back. The toolkit takes numbers below 0x7FFF only,
// so the suite's own numbers from 32000 up are moved into free blocks; every
// number a menu, toolbar, window or event binding of the toolkit sees goes
// through ToWxId.
#pragma once

int ToWxId(int id);
int FromWxId(int wxId);
