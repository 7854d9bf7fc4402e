/*
 * Holds one registry of replaceable hooks, created on first use, and the calls that have a
 * fallback here. Each call looks at the registry when it runs, so a hook set or replaced later
 * counts from the next call on.
 */
#include "PrefsHooks.h"
#include <QApplication>
#include <QMessageBox>

namespace PrefsHooks {

Registry& registry() {
    static Registry hooks;
    return hooks;
}

void beep() {
    if (registry().beep)
        registry().beep();
    else
        QApplication::beep();
}

void showMessage(const Message& m) {
    if (registry().showMessage) {
        registry().showMessage(m);
        return;
    }
    // Shown without a nested event loop, so nothing that answers later runs inside it.
    auto* box = new QMessageBox(m.icon == Message::Icon::Note ? QMessageBox::Information
                                                              : QMessageBox::Warning,
                                QStringLiteral("Orvella"), m.message, QMessageBox::Ok, m.sheetOf);
    box->setInformativeText(m.explanation);
    // The box frees itself on closing, since show returns at once and no pointer to it is kept.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(m.sheetOf ? Qt::WindowModal : Qt::ApplicationModal);
    box->show();
}

} // namespace PrefsHooks
