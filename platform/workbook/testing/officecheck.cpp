/*
 * Runs LibreOffice over a batch of workbooks and judges the outcome by the files it leaves.
 * convertWithLibreOffice() finds the program, waits for it to end, then looks for each output at
 * the path convertedPath() gives, so that path has to match LibreOffice's own naming. A returned
 * text describes the first failure met.
 */
#include "platform/workbook/testing/officecheck.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

QString convertedPath(const QString &workbook, const QString &filter, const QString &outDir)
{
    // `a.b.xlsx` with the filter `csv:...` gives `a.b.csv`: just the last suffix is dropped, and
    // what follows the colon stays out of the name.
    return QDir(outDir).filePath(QFileInfo(workbook).completeBaseName() + u'.' + filter.section(u':', 0, 0));
}

QString convertWithLibreOffice(const QStringList &workbooks, const QString &filter, const QString &outDir)
{
    QString office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (office.isEmpty())
        office = QStandardPaths::findExecutable(QStringLiteral("libreoffice"));
    if (office.isEmpty())
        return QStringLiteral("LibreOffice is not installed (scripts/install-deps installs libreoffice-calc-nogui)");
    // A profile of its own, so that conversions of tests running side by side do not meet.
    const QString profile = QDir(outDir).filePath(QStringLiteral(".office-profile"));
    QProcess convert;
    convert.setProcessChannelMode(QProcess::MergedChannels);
    convert.start(office, QStringList{QStringLiteral("--headless"),
                                      QStringLiteral("-env:UserInstallation=") +
                                          QUrl::fromLocalFile(profile).toString(QUrl::FullyEncoded),
                                      QStringLiteral("--convert-to"), filter, QStringLiteral("--outdir"), outDir} +
                              workbooks);
    if (!convert.waitForFinished(300000)) {
        // The second wait lets the killed process end before its QProcess is destroyed.
        convert.kill();
        convert.waitForFinished();
        return QStringLiteral("LibreOffice did not finish converting");
    }
    const QString output = QString::fromLocal8Bit(convert.readAll());
    if (convert.exitStatus() != QProcess::NormalExit || convert.exitCode() != 0)
        return QStringLiteral("LibreOffice failed (exit code %1): %2").arg(convert.exitCode()).arg(output);
    // An exit code of 0 is not taken as proof: a missing or empty output still fails.
    for (const QString &workbook : workbooks) {
        const QFileInfo converted(convertedPath(workbook, filter, outDir));
        if (!converted.exists() || converted.size() == 0)
            return QStringLiteral("LibreOffice did not convert %1: %2").arg(QFileInfo(workbook).fileName(), output);
    }
    return {};
}
