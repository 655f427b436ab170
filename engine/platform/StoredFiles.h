#pragma once
// Files the game keeps between runs (preferences, saved games). On the desktop a written file is
// kept; in a web page it lives in memory until the page copies it to the browser's storage.

namespace eng {
/// Makes what was written so far survive the page being closed. Nothing to do on the desktop.
void FlushStoredFiles();
}  // namespace eng
