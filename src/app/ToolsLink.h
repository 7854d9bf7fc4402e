#pragma once
// Ties the shell to the tool windows: the Tools menu's and the browser's entries open them, and
// dropped reverse-lookup rows are turned back into chords.
namespace ToolsLink {
void install();
}
