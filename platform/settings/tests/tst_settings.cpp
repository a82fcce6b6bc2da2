/*
 * Exercises the settings store against real INI files in a temporary folder. The first slot
 * redirects the configuration path there, and the later ones save and read through the public
 * functions, sharing that folder and whatever earlier slots left in it.
 */
#include "platform/settings/settings.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

class TstSettings : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void roundTripsUnderItsApplicationSectionAndKey_data();
    void roundTripsUnderItsApplicationSectionAndKey();
    void missingValueReadsDefault();
    void oneFilePerApplication();

private:
    // Removed with its contents when the test object is destroyed, so it has to last through all
    // the slots.
    QTemporaryDir m_home;
};

void TstSettings::initTestCase()
{
    QVERIFY(m_home.isValid());
    // This must come before the first QSettings is made: Qt works out its default paths once, and
    // a later change would leave the tests writing to the real user's settings.
    qputenv("XDG_CONFIG_HOME", m_home.path().toUtf8());
}

void TstSettings::roundTripsUnderItsApplicationSectionAndKey_data()
{
    QTest::addColumn<QString>("application");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::newRow("login server") << "Quorvel软件进销存管理"
                                  << "SERVER"
                                  << "SERVER"
                                  << "(local)";
    QTest::newRow("invoice margin") << "Quorvel软件发票打印设置"
                                    << "printset"
                                    << "left"
                                    << "1.5";
    QTest::newRow("backup folder") << "velmorodatabasebackup"
                                   << "databasepath"
                                   << "databasepath"
                                   << "/srv/备份 1";
    // In an INI file a semicolon can start a comment and a backslash an escape, so this value
    // survives only if the store quotes and escapes it.
    QTest::newRow("value with separators") << "Tradivo"
                                           << "Database"
                                           << "DbLogin"
                                           << "a=b;c/d\\e";
}

void TstSettings::roundTripsUnderItsApplicationSectionAndKey()
{
    QFETCH(QString, application);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    SaveSetting(application, section, key, value);
    QCOMPARE(GetSetting(application, section, key), value);
}

void TstSettings::missingValueReadsDefault()
{
    // No slot writes this section, so the declared default comes back even when the application's
    // file already exists.
    QCOMPARE(GetSetting(QStringLiteral("Quorvel软件进销存管理"), QStringLiteral("NONE"), QStringLiteral("NONE")),
             QString());
    QCOMPARE(GetSetting(QStringLiteral("Tradivo"), QStringLiteral("Alarm"), QStringLiteral("AlarmRowSeconds"),
                        QStringLiteral("3")),
             QStringLiteral("3"));
}

void TstSettings::oneFilePerApplication()
{
    // Saving here makes the check independent of the files left by the round trips.
    SaveSetting(QStringLiteral("Quorvel软件进销存管理"), QStringLiteral("USER"), QStringLiteral("USER"),
                QStringLiteral("admin"));
    QVERIFY(QFile::exists(QDir(m_home.path()).filePath(QStringLiteral("Quorvel软件进销存管理.ini"))));
}

QTEST_GUILESS_MAIN(TstSettings)
#include "tst_settings.moc"
