// database: the account-set administration program.
#include "accountadmin/admin_forms.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/programlook.h"

#include <QApplication>
#include <QColor>
#include <QIcon>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("database"));
    setProgramTitle(QStringLiteral("帐套管理"));
    setUpProgramLook(programIcon(QStringLiteral("帐"), QColor(33, 92, 160)));
    accountadmin::registerAdminForms([] { QApplication::exit(0); });
    FormRegistry::instance().show(QStringLiteral("FrmLogin"));
    const int status = app.exec();
    // Top-level forms still loaded when the program ends have no parent to delete them.
    FormRegistry::instance().unloadAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return status;
}
