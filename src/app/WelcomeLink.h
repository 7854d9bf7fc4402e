#pragma once
// Ties the shell to the first-run window and the about box: the shell's hooks open them, and
// their hooks reach the shell's examples, texts and version numbers.
namespace WelcomeLink {
void install();
}
