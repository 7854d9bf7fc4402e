#pragma once
// A menu item the progression editor holds as its (empty) chord-type menu.
#include "MenuItem.h"

class chordTypeMenuItem : public MenuItem {
    Q_OBJECT
public:
    using MenuItem::MenuItem;
};
