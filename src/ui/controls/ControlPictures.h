/*
 * Keeps one list of picture names and expands it into function declarations here and, in
 * ControlPictures.cpp, into the matching definitions, so the two cannot drift apart. Each accessor
 * returns its picture as a QPixmap ready for a painter, null when the catalogue has none to give.
 */
#pragma once
// The catalogue pictures the drawn controls use, one accessor each, named as in the catalogue.
#include <QPixmap>

// X is the macro applied to each name. A new picture needs one more entry here and an accessor of
// the same name in Catalogue, since the definitions take its address. The list is one logical
// line: every line but the last must end in a backslash, and a // comment inside it would swallow
// the names after it.
#define OV_CONTROL_PICTURES(X)                                                                     \
    X(PBButtonLeft)                                                                                \
    X(PBButtonLeftMask)                                                                            \
    X(PBButtonLeftPress)                                                                           \
    X(PBButtonMiddle)                                                                              \
    X(PBButtonMiddleMask)                                                                          \
    X(PBButtonMiddlePress) X(PBButtonRight) X(PBButtonRightMask) X(PBButtonRightPress)             \
        X(SELnofocus) X(SELfocus) X(note) X(note_mask) X(invertleft) X(invertleftdown)             \
            X(invertright) X(invertrightdown) X(leopardinvertleftenabledup)                        \
                X(leopardinvertleftenableddown) X(leopardinvertrightenabledup)                     \
                    X(leopardinvertrightenableddown) X(leopardbuttonmask) X(toolboxup)             \
                        X(toolboxdown) X(leopardtoolboxup) X(leopardtoolboxdown) X(infoenup)       \
                            X(infoendown) X(infodisup) X(infodisdown) X(leopardinfoenabledup)      \
                                X(leopardinfoenableddown) X(leopardinfodisabledup)                 \
                                    X(leopardinfodisableddown) X(redstripe) X(orangestripe)        \
                                        X(yellowstripe) X(greenstripe) X(bluestripe)               \
                                            X(purplestripe) X(graphitestripe) X(toolbarplay)       \
                                                X(toolbarpause) X(toolbarbuttonmask) X(BottomBar)  \
                                                    X(leftcapmask) X(loop_dis_normal)              \
                                                        X(loop_dis_pressed) X(loop_en_normal)      \
                                                            X(loop_en_pressed) X(pause_normal)     \
                                                                X(pause_pressed) X(play_normal)    \
                                                                    X(play_pressed)                \
                                                                        X(rightcapmask)

namespace ControlPictures {
// For note this gives QPixmap note(); the definition of the same name adds its own ScreenCopy and
// passes ControlPictures.note as the place name.
#define OV_DECLARE_PICTURE(name) QPixmap name();
OV_CONTROL_PICTURES(OV_DECLARE_PICTURE)
#undef OV_DECLARE_PICTURE
} // namespace ControlPictures
