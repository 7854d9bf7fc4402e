#pragma once
// Printing a progression from the editor: the print dialog, starting from the page setup the
// user chose with Page Setup, then the pages themselves.
#include <functional>
#include <memory>

class ovProgression;
class QPrinter;
class QWidget;

namespace ProgressionPrinting {

// Shows the print dialog over parent and prints the progression. Returns false when the user
// cancelled (nothing changes) or printing failed (the user is told why).
bool printProgression(const std::shared_ptr<ovProgression>& progression, QWidget* parent);

// The print dialog, given the printer already set to the stored page setup; answers whether
// the user confirmed. Tests install one that prints to a PDF file without asking.
using PrintDialog = std::function<bool(QPrinter& printer, QWidget* parent)>;

// Installs the dialog (an empty one restores the real dialog) and returns the previous one.
PrintDialog setPrintDialog(PrintDialog dialog);

} // namespace ProgressionPrinting
