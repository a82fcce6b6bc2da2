#include "client/app/heap.h"
#include "client/app/startclient.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/programlook.h"

#include <QApplication>
#include <QColor>
#include <QIcon>

int main(int argc, char **argv)
{
    keepHeapForReuse();
    QApplication app(argc, argv);
    setUpProgramLook(programIcon(QStringLiteral("进"), QColor(67, 169, 218)));
    startClient();
    const int status = app.exec();
    // Top-level forms still loaded when the program ends have no parent to delete them.
    FormRegistry::instance().unloadAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return status;
}
