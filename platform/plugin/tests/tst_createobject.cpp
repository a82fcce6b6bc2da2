/*
 * Checks that asking for an identifier that no plug-in serves raises an error naming it, in an
 * empty folder and in one holding a file that only looks like a library.
 */
#include "platform/plugin/clsserver.h"
#include "platform/plugin/createobject.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TstCreateObject : public QObject {
    Q_OBJECT
private slots:
    void missingServerRaises_data();
    void missingServerRaises();
};

void TstCreateObject::missingServerRaises_data()
{
    QTest::addColumn<bool>("withStrayFile");
    QTest::newRow("empty folder") << false;
    QTest::newRow("a file that is no plug-in") << true;
}

void TstCreateObject::missingServerRaises()
{
    QFETCH(bool, withStrayFile);
    QTemporaryDir dir;
    if (withStrayFile) {
        // On Linux the suffix alone passes the library check, so the missing metadata has to rule
        // this file out. Leaving the block closes it, which flushes the text before the scan.
        QFile f(dir.filePath(QStringLiteral("libbroken.so")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a library");
    }
    setPluginFolder(dir.path());
    try {
        CreateObject(QStringLiteral("Lumerac.clsServer"));
        QFAIL("an object was created from nothing");
    } catch (const CreateObjectError &e) {
        QVERIFY(e.description().contains(QLatin1String("Lumerac.clsServer")));
    }
}

QTEST_GUILESS_MAIN(TstCreateObject)
#include "tst_createobject.moc"
