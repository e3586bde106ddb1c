// The framework's standard command numbers as the toolkit's stock
// identifiers (so that stock labels, icons and the document manager's
// handlers apply), and back; the suite's own numbers (the recent files'
// among them, which wxFileHistory numbers from 57616) stay as they are.
#pragma once

int ToWxId(int id);
int FromWxId(int wxId);
