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

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Tradivo"));
    auto *area = new QMdiArea(&window);
    window.setCentralWidget(area);
    FormRegistry::instance().setMdiArea(area);
    window.resize(1024, 768);
    window.show();
    return app.exec();
}
