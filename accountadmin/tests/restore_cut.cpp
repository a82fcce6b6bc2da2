// restore_cut import|restore <step> <file> <database> [hold|pause]: runs one import or restore on the
// server of TRADIVO_CUT_SERVER, else the cluster of TRADIVO_TEST_PG, with the settings of
// XDG_CONFIG_HOME, and ends the process at the step as a kill would, nothing cleaned up. An import
// registers its set in, and marks it for, the local store of TRADIVO_CUT_LOCAL_STORE when that is set
// (else it marks it for the store of no identity). At the step it
// prints the restore's login on a line, waits for a line on its input when told to hold or pause, and
// exits 0; told to pause, it goes on with the run instead and exits 0 when the run ends. It exits 2
// when the run ended before the step, 1 when it failed.
#include "accountadmin/account_set_server.h"
#include "accountadmin/account_set_server_impl.h"
#include "accountadmin/local_store.h"
#include "platform/db/connstring.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>

namespace {

int g_step = -1;
bool g_wait = false;
bool g_goOn = false;
bool g_reached = false;

void cut(accountadmin::RestoreStep step, const QString &login)
{
    if (int(step) != g_step)
        return;
    g_reached = true;
    std::printf("%s\n", login.toUtf8().constData());
    std::fflush(stdout);
    if (g_wait)
        for (int c = std::getchar(); c != '\n' && c != EOF; c = std::getchar()) {
        }
    if (!g_goOn)
        std::_Exit(0);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const QString cutServer = qEnvironmentVariable("TRADIVO_CUT_SERVER");
    const std::optional<ConnInfo> server =
        parseConnString(cutServer.isEmpty() ? qEnvironmentVariable("TRADIVO_TEST_PG") : cutServer);
    if (arguments.size() < 5 || arguments.size() > 6 || !server)
        return 1;
    g_step = arguments[2].toInt();
    const QString atStep = arguments.value(5);
    g_goOn = atStep == QLatin1String("pause");
    g_wait = g_goOn || atStep == QLatin1String("hold");
    accountadmin::restoreStepHook = cut;
    try {
        const auto sets = accountadmin::accountSetServer(*server);
        const QString localStore = qEnvironmentVariable("TRADIVO_CUT_LOCAL_STORE");
        const auto registration = [&] {
            accountadmin::AccountSetRecord record;
            record.accname = arguments[4];
            record.serverIP = server->dataSource;
            record.databasename = arguments[4];
            accountadmin::registerAccountSet(localStore, record);
        };
        if (arguments[1] == QLatin1String("import"))
            sets->importAs(arguments[3], arguments[4],
                           localStore.isEmpty() ? accountadmin::ImportRegistration()
                                                : accountadmin::ImportRegistration{
                                                      accountadmin::localStoreIdentity(localStore), registration});
        else
            sets->restore(arguments[4], arguments[3]);
    } catch (const DbError &e) {
        std::fputs(e.description().toUtf8().constData(), stderr);
        return 1;
    }
    return g_reached ? 0 : 2;
}
