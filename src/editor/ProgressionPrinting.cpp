/*
 * Runs a print job on one printer object: it takes the stored page setup, passes through the
 * dialog, then receives the pages. The dialog sits in a replaceable slot, where empty means the
 * real one. A null progression or a refused dialog ends the job silently; a failed print shows a
 * message.
 */
#include "ProgressionPrinting.h"
#include "MessageHook.h"
#include "ovPageSetup.h"
#include "ovPrefsLayer.h"
#include "ovProgression.h"
#include "ovProgressionPrint.h"
#include <QPrintDialog>
#include <QPrinter>
#include <utility>

namespace ProgressionPrinting {

namespace {

const QString kSetupKey = QStringLiteral("printerSetup");

bool realPrintDialog(QPrinter& printer, QWidget* parent) {
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

PrintDialog& dialogSlot() {
    static PrintDialog dialog;
    return dialog;
}

// Why the printer failed, as far as the printer can tell.
QString failureReason(const QPrinter& printer, const QString& printing) {
    // The output file is named first, even when the print run gave a reason of its own.
    if (!printer.outputFileName().isEmpty())
        return QStringLiteral("the file \u201C%1\u201D could not be written")
            .arg(printer.outputFileName());
    if (!printing.isEmpty())
        return printing;
    return QStringLiteral("the printer \u201C%1\u201D reported an error")
        .arg(printer.printerName());
}

} // namespace

PrintDialog setPrintDialog(PrintDialog dialog) {
    PrintDialog previous = std::move(dialogSlot());
    dialogSlot() = std::move(dialog);
    return previous;
}

bool printProgression(const std::shared_ptr<ovProgression>& progression, QWidget* parent) {
    if (!progression)
        return false;
    QPrinter printer(QPrinter::HighResolution);
    const QString defaultSetup = ovPageSetup::toSetupString(printer.pageLayout());
    // Read without adding the key, so that a cancelled dialog leaves the preferences as they were.
    QString setup = defaultSetup;
    if (ovPrefsLayer::preferences()->HasKey(kSetupKey))
        setup = ovPrefsLayer::getPrefString(kSetupKey, defaultSetup);
    // A setup string that yields no layout leaves the printer's own in place.
    if (const auto layout = ovPageSetup::fromSetupString(setup))
        printer.setPageLayout(*layout);
    printer.setDocName(progression->getTitle());

    // The conditional yields a copy that the reference keeps alive, so replacing the slot while
    // the dialog runs does not disturb it.
    const PrintDialog& dialog = dialogSlot() ? dialogSlot() : PrintDialog(realPrintDialog);
    if (!dialog(printer, parent))
        return false;
    // Called only to add a missing key once the user has confirmed; the returned text is not
    // needed.
    ovPrefsLayer::getPrefString(kSetupKey, defaultSetup);

    // Pages are printed from the first; a chosen range only says where to stop.
    const int lastPage = printer.printRange() == QPrinter::PageRange ? printer.toPage() : 0;
    QString reason;
    const int pages = ovProgressionPrint::print(*progression, printer, lastPage, &reason);
    // Zero pages counts as failure even when the printer reports no error.
    if (pages > 0 && printer.printerState() != QPrinter::Error)
        return true;
    platform::showMessageBox(
        QStringLiteral("The progression \u201C%1\u201D could not be printed: %2.")
            .arg(progression->getTitle(), failureReason(printer, reason)));
    return false;
}

} // namespace ProgressionPrinting
