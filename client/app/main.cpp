#include "client/purchase/purchaseforms.h"
#include "client/query/printserver/clsserver.h"
#include "client/shell/account_forms.h"
#include "client/shell/frmlogin.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/msgbox.h"

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tradivo"));
    setProgramTitle(QStringLiteral("Tradivo"));
    installPrintServer();
    registerAccountForms();
    registerPurchaseForms();

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Tradivo"));
    auto *area = new QMdiArea(&window);
    window.setCentralWidget(area);
    FormRegistry::instance().setMdiArea(area);
    window.resize(1024, 768);

    // The program starts with the login; each load of it (again after a log-off) is a fresh instance.
    FormRegistry::instance().registerForm(QStringLiteral("frmLogin"), FormRegistry::Kind::Window, [&window] {
        auto *login = new frmLogin;
        QObject::connect(login, &frmLogin::loggedIn, &window, [&window] { window.show(); });
        QObject::connect(login, &frmLogin::exitRequested, qApp, [] { QApplication::exit(0); });
        return login;
    });
    FormRegistry::instance().show(QStringLiteral("frmLogin"));
    const int status = app.exec();
    // A login still open when the program ends has no parent to delete it.
    delete FormRegistry::instance().existing(QStringLiteral("frmLogin"));
    return status;
}
