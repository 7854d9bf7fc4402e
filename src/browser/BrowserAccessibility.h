#pragma once
// What screen readers learn about the keyboard and the octave strip: the keyboard reads as the
// chord it shows and its notes, the strip as a slider over the octaves the keyboard covers.
namespace BrowserAccessibility {

// Makes the interfaces known to Qt; the two controls' constructors call it, later calls do
// nothing.
void install();

} // namespace BrowserAccessibility
