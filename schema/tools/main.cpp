// tradivo-setup: builds the template account set, and the demo account set for a first run.
//   tradivo-setup template <file>
//   tradivo-setup demo
#include "platform/db/connstring.h"
#include "platform/settings/settings.h"
#include "schema/accountset.h"

#include <QCoreApplication>
#include <QDate>
#include <QTextStream>

namespace {

// Returns 2 so that a calling script can tell a bad command line from a database failure, which
// exits with 1.
int usage()
{
    QTextStream(stderr) << "usage: tradivo-setup template <file> | demo\n";
    return 2;
}

// Opens no transaction of its own; createDemo holds one around the call, so the twelve rows are
// committed together with the company row.
void writeDemoPeriods(Db &db, int year)
{
    for (int month = 1; month <= 12; ++month) {
        const QDate from(year, month, 1);
        // The last day is found by stepping to the next month's first and back one day, which
        // handles month lengths, leap years and the year end: 2024-02-01 goes to 2024-03-01, then
        // 2024-02-29.
        db.exec(QStringLiteral("INSERT INTO AccDateSet (iyear, iperiod, FromDate, ToDate) VALUES (?, ?, ?, ?)"),
                {year, month, from.toString(Qt::ISODate), from.addMonths(1).addDays(-1).toString(Qt::ISODate)});
    }
}

// The embedded account set "demo", with this year's twelve periods and an own-company row, and the
// login's settings pointing at it. Left alone when it exists.
int createDemo()
{
    ConnInfo info = connInfoForServer(QStringLiteral("(local)"), QStringLiteral("demo"), {}, {});
    if (!accountSetExists(info)) {
        createAccountSet(info);
        Db db(info);
        Transaction tx(db);
        writeDemoPeriods(db, QDate::currentDate().year());
        db.exec(
            QStringLiteral("INSERT INTO B_CstmInfor (CstmName, addr, postcode, Tel, mobile, saletax, PurTax, pctime) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
            {QStringLiteral("演示贸易有限公司"), QStringLiteral("演示路1号"), QStringLiteral("100000"),
             QStringLiteral("010-00000000"), QStringLiteral("13000000000"), 0.13, 0.13,
             QDate::currentDate().toString(Qt::ISODate)});
        tx.commit();
        QTextStream(stdout) << "created the demo account set in " << info.dataSource << "\n";
    }
    const QString app = QStringLiteral("Quorvel软件进销存管理");
    // Checked even when the account set already existed, so lost settings are restored on a rerun.
    // A login that already names a database keeps all three of its values.
    if (GetSetting(app, QStringLiteral("DATABASE"), QStringLiteral("DATABASE")).isEmpty()) {
        SaveSetting(app, QStringLiteral("SERVER"), QStringLiteral("SERVER"), QStringLiteral("(local)"));
        SaveSetting(app, QStringLiteral("DATABASE"), QStringLiteral("DATABASE"), QStringLiteral("demo"));
        SaveSetting(app, QStringLiteral("USER"), QStringLiteral("USER"), QStringLiteral("admin"));
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    // Must exist before arguments() is called, since Qt takes the list from the application
    // object.
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    try {
        // The size test comes first so that args[0] is never read from an empty list; a missing or
        // surplus argument falls through to usage().
        if (args.size() == 2 && args[0] == QLatin1String("template")) {
            buildTemplate(args[1]);
            return 0;
        }
        if (args.size() == 1 && args[0] == QLatin1String("demo"))
            return createDemo();
    } catch (const DbError &e) {
        QTextStream(stderr) << "tradivo-setup: " << e.description() << "\n";
        return 1;
    }
    return usage();
}
