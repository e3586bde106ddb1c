// The toolkit's identifier of a suite command, and back. Every number a
// menu, toolbar, window or event binding of wxWidgets sees goes through
// WxMenuId; every identifier an event carries comes back through
// MenuCommand.
//
// The framework's standard commands (new, open, save, print, copy, about,
// exit ...) become the toolkit's stock identifiers, so that stock handlers
// such as the document manager's apply. wxWidgets takes identifiers below
// 0x7FFF only, so the suite's numbers from 32000 move into two fixed blocks
// above the stock range: 32000-41999 to 6000-15999 and 57000-59999 to
// 16000-18999. The blocks keep consecutive commands consecutive (ranges of
// bindings, wxFileHistory's items). Other numbers stand as they are; 0
// stays 0.
#pragma once

namespace view {

int WxMenuId(int command);
int MenuCommand(int wxId);

}  // namespace view
