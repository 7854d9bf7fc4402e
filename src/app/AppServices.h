#pragma once
// What the shell installs for the layers below it: the framework's menu bar, look, message
// sheet and last-resort exception report; the model's message boxes and file dialogs.
#include "FrameworkServices.h"

class AppServices : public FrameworkServices {
public:
    MenuModel* menuBar() override;
    bool isLeopard() const override { return true; }
    QWidget* miniMsgBox(const QString& headline, const QString& body, QWidget* closeAfter) override;
    // Logs like the framework, then tells the user once the event loop is free again.
    void unhandledException(std::exception_ptr e, const char* where) override;

    // Installs these services, real message boxes and real file dialogs.
    static void installAll();
};
