#pragma once
// Ties the shell to the progression editor: the shell's editor hooks open and refresh the
// editor, and the editor's texts, alert sound, chord clipboard and reverse-lookup results come
// from the shell.
namespace EditorLink {
void install();
}
