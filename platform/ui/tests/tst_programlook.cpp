/*
 * Tests the look shared by the whole program: the drawn icon, its use by different kinds of
 * window, and Qt's own texts in Chinese. initTestCase() builds the icon and applies the look once,
 * and the tests only read the result.
 */
#include "platform/ui/programlook.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QIcon>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QtTest>

class TstProgramLook : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void iconHasTheSizesWindowsAskFor();
    void everyWindowShowsTheProgramsIcon();
    void qtsOwnTextsSpeakChinese();

private:
    QIcon m_icon;
    // Kept for one test to check, so that missing translations fail that test with a clear message
    // and not the whole run.
    bool m_translated = false;
};

void TstProgramLook::initTestCase()
{
    m_icon = programIcon(QStringLiteral("进"), QColor(67, 169, 218));
    m_translated = setUpProgramLook(m_icon);
}

void TstProgramLook::iconHasTheSizesWindowsAskFor()
{
    const QList<QSize> sizes = m_icon.availableSizes();
    for (const QSize size : {QSize(16, 16), QSize(32, 32), QSize(48, 48)})
        QVERIFY(sizes.contains(size));
    // Drawn, not blank: the corner is transparent, the middle of the face is not.
    const QImage face = m_icon.pixmap(32, 32).toImage();
    QCOMPARE(face.pixelColor(0, 0).alpha(), 0);
    QVERIFY(face.pixelColor(16, 2).alpha() > 0);
}

void TstProgramLook::everyWindowShowsTheProgramsIcon()
{
    QMainWindow main;
    auto *area = new QMdiArea(&main);
    main.setCentralWidget(area);
    QMdiSubWindow *sub = area->addSubWindow(new QWidget);
    QDialog dialog(&main);
    QWidget loose;
    // None of these windows sets an icon, so each must fall back to the application's. Equal cache
    // keys mean the very same icon, not just a similar one.
    for (const QWidget *w : std::initializer_list<const QWidget *>{&main, sub, sub->widget(), &dialog, &loose})
        QCOMPARE(w->windowIcon().cacheKey(), m_icon.cacheKey());
}

void TstProgramLook::qtsOwnTextsSpeakChinese()
{
    QVERIFY2(m_translated, "Qt's Chinese translations (qt6-translations-l10n) are not installed");
    // The standard buttons of dialogs and the title-bar menu of a sub-window.
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("取消"));
    QMdiArea area;
    QMdiSubWindow *sub = area.addSubWindow(new QWidget);
    QStringList entries;
    for (const QAction *a : sub->systemMenu()->actions())
        if (!a->isSeparator())
            entries << a->text();
    // The text must match in full, mnemonic included; on failure the entries found are printed.
    QVERIFY2(entries.contains(QStringLiteral("关闭(&C)")), qPrintable(entries.join(QLatin1Char(','))));
}

QTEST_MAIN(TstProgramLook)
#include "tst_programlook.moc"
