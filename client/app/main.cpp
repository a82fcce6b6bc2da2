#include "client/app/startclient.h"
#include "platform/ui/formregistry.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    startClient();
    const int status = app.exec();
    // Top-level forms still loaded when the program ends have no parent to delete them.
    FormRegistry::instance().unloadAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return status;
}
