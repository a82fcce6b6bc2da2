#include "platform/ui/sysinfo.h"

#include "platform/settings/settings.h"
#include "platform/ui/msgbox.h"

#include <QProcess>
#include <QStringList>

void StartSysInfo(const QString &unavailableText)
{
    // One command for both programs of a desk; the section keeps the name it was first stored under.
    const QString command =
        GetSetting(QStringLiteral("Tradivo"), QStringLiteral("Client"), QStringLiteral("SystemInfoCommand"));
    QStringList arguments = QProcess::splitCommand(command);
    if (!arguments.isEmpty()) {
        const QString program = arguments.takeFirst();
        if (QProcess::startDetached(program, arguments))
            return;
    }
    MsgBox(unavailableText, MsgBoxButtons::Ok, MsgBoxIcon::None, {});
}
