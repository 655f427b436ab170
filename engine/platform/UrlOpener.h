#pragma once
// Opening a web page in the desktop's browser (store links, the other app's page).
//
// OpenUrl hands the URL to the desktop opener (xdg-open) as one argument of an argument vector,
// never through a shell, so nothing in the URL is ever run. Only http and https URLs pass: no
// file:, no javascript:, no spaces or control characters. Without a desktop session (no DISPLAY
// and no WAYLAND_DISPLAY) nothing is started, so a headless run never ends up in a text browser.
// Tests and headless runners replace the opener with SetUrlOpener and record what would open.
#include <functional>
#include <string_view>

namespace eng {

using UrlOpenerFn = std::function<bool(std::string_view url)>;

/// An absolute http(s) URL with a host and no whitespace or control characters.
bool IsWebUrl(std::string_view url);

/// Opens the URL through the current opener. False (and a warning naming the URL) when it is
/// refused or the opener could not be started; a refused URL never reaches the opener.
bool OpenUrl(std::string_view url);

/// Replaces the opener for the whole process; nullptr restores the desktop opener.
void SetUrlOpener(UrlOpenerFn opener);

}  // namespace eng
