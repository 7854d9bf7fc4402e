#pragma once
// The model reports some misuses with a modal message box. The model links no widgets, so the
// GUI installs the function that shows the box; tests install a recorder. Without a hook the
// message goes to the diagnostic log and is otherwise ignored.
#include <QString>
#include <functional>

namespace platform {

using MessageBoxHandler = std::function<void(const QString& message)>;

// Installs the handler and returns the previous one.
MessageBoxHandler setMessageBoxHandler(MessageBoxHandler handler);

// Shows a modal message box with the text and returns once it has been dismissed.
void showMessageBox(const QString& message);

} // namespace platform
