#pragma once
// Ties the shell to the chord browser, both ways: the shell's browser hooks call MainWindow,
// and the browser's hooks reach the windows built after it through the shell's hooks.
namespace BrowserLink {
void install();
}
