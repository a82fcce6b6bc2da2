// restore_cut import|restore <step> <file> <database> [hold]: runs one import or restore on the cluster
// of TRADIVO_TEST_PG with the settings of XDG_CONFIG_HOME, and ends the process at the step as a kill
// would, nothing cleaned up. At the step it prints the restore's login on a line, waits for a line on
// its input when told to hold, and exits 0; it exits 2 when the run ended first, 1 when it failed.
#include "accountadmin/account_set_server.h"
#include "accountadmin/account_set_server_impl.h"
#include "platform/db/connstring.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

int g_step = -1;
bool g_hold = false;

void cut(accountadmin::RestoreStep step, const QString &login)
{
    if (int(step) != g_step)
        return;
    std::printf("%s\n", login.toUtf8().constData());
    std::fflush(stdout);
    if (g_hold)
        for (int c = std::getchar(); c != '\n' && c != EOF; c = std::getchar()) {
        }
    std::_Exit(0);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const std::optional<ConnInfo> server = parseConnString(qEnvironmentVariable("TRADIVO_TEST_PG"));
    if (arguments.size() < 5 || arguments.size() > 6 || !server)
        return 1;
    g_step = arguments[2].toInt();
    g_hold = arguments.size() == 6 && arguments[5] == QLatin1String("hold");
    accountadmin::restoreStepHook = cut;
    try {
        const auto sets = accountadmin::accountSetServer(*server);
        if (arguments[1] == QLatin1String("import"))
            sets->importAs(arguments[3], arguments[4]);
        else
            sets->restore(arguments[4], arguments[3]);
    } catch (const DbError &e) {
        std::fputs(e.description().toUtf8().constData(), stderr);
        return 1;
    }
    return 2;
}
