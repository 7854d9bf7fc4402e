#pragma once
// Ties the shell to the iPod export window: the shell's hook opens it, and the window keeps
// the chosen volume in the application's iPodToGenerate.
namespace IpodLink {
void install();
}
