#pragma once
// What the window layer tells about a control placed in a window, in the terms the old
// framework's rectangular controls offered: bounds in the window's content coordinates (also
// for a control inside a group box or on a tab page), the container control it sits in, the
// page of that container it belongs to, its edge locks, its class, and the window's control
// list in creation order. Qt's own widgets are mapped onto the framework's classes; a widget
// whose Qt class says nothing (a drawn line, say) declares its class.
#include <QRect>
#include <vector>

class QWidget;

namespace RectControl {

enum class Kind {
    Canvas, // a widget that paints itself (every plain QWidget subclass of ours)
    Listbox,
    EditField,
    StaticText,
    PushButton,
    CheckBox,
    RadioButton,
    PopupMenu,
    GroupBox,
    PagePanel,
    TabPanel,
    Separator,
    Rectangle,
    Placard,
    ImageWell,
    Line,
    Other, // any other Qt control (sliders, progress bars, tool bars ...)
};

// The framework class of the control; a declared class comes first.
Kind kindOf(const QWidget* control);
void declareKind(QWidget* control, Kind kind);

// Text controls: several lines (a text edit, a word-wrapping label); the scroll bars a list or
// a text edit may show (any policy but "always off").
bool isMultiLine(const QWidget* control);
bool hasScrollBarVertical(const QWidget* control);
bool hasScrollBarHorizontal(const QWidget* control);

// The area the window's controls live in: a bqSpiffyWindow's content, otherwise the top-level
// widget. nullptr for a widget that has no parent.
QWidget* windowOf(const QWidget* control);
// Whether the window has the dark metal frame; windows declare it, none has it by default.
bool hasMetalFrame(const QWidget* control);
void setMetalFrame(QWidget* window, bool metal);

// Bounds in window coordinates. A width or height below 0 set through these functions is kept
// as such (the widget itself is 0 wide), so growing the control again starts from it.
QRect bounds(const QWidget* control);
int Left(const QWidget* control);
int Top(const QWidget* control);
int Width(const QWidget* control);
int Height(const QWidget* control);
void setLeft(QWidget* control, int left);
void setTop(QWidget* control, int top);
void setWidth(QWidget* control, int width);
void setHeight(QWidget* control, int height);
// The same in the coordinates of the control's parent widget, with the extents kept.
QRect geometry(const QWidget* control);
void setGeometry(QWidget* control, const QRect& geometry);

// The container control the control sits in (group box, tab panel, page panel, canvas ...), or
// nullptr when it lies directly in the window.
QWidget* parentControl(const QWidget* control);
// The page of its tab or page panel the control belongs to; 0 elsewhere.
int tabPanelIndex(const QWidget* control);
// The control's own visibility flag, whatever its window and containers show.
bool isVisible(const QWidget* control);
// EdgeLocks flags.
int locks(const QWidget* control);

// Every control of the window, containers before their contents, in creation order. The parts
// Qt builds inside its compound widgets (viewports, scroll bars, tab bars, pages) are not
// controls.
std::vector<QWidget*> controls(const QWidget* window);

} // namespace RectControl
