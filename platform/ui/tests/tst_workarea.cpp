/*
 * Tests where forms open in the MDI work area, at what size, and how they are arranged and
 * scrolled. init() gives each test a fresh main window and points the FormRegistry singleton at
 * its area; the tests then open forms by name through open() and check the sub-window it returns.
 * The registry outlives each test, so cleanup() has to unload its forms before the window is
 * destroyed.
 */
#include "platform/ui/formregistry.h"
#include "platform/ui/mdiarrange.h"
#include "platform/ui/placement.h"

#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QtTest>

#include <memory>

namespace {

using Kind = FormRegistry::Kind;

// No layout is set, so the contents do not change the size given here.
QWidget *formOfSize(QSize size)
{
    auto *form = new QWidget;
    form->resize(size);
    // A control in the far corner: the clerk must be able to reach it.
    auto *corner = new QLabel(QStringLiteral("右下"), form);
    // For a form of 300 by 200 the label starts at (260, 180) and ends 10 pixels short of the
    // right edge and 4 short of the bottom.
    corner->setGeometry(size.width() - 40, size.height() - 20, 30, 16);
    return form;
}

// Deferred deletes are not reliably run by processEvents() alone when no event loop is active, so
// they are sent explicitly, for all objects.
void processDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

} // namespace

class TstWorkArea : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void centredOrTopLeft_data();
    void centredOrTopLeft();
    void formLargerThanTheAreaOpensAtItsCornerAndScrolls();
    void formOpensIntoViewWhereverTheAreaIsScrolled();
    void formThatFitsOpensWhollyInView();
    void sizableFormOpensAtTheSizeItGaveItself();
    void arrangingKeepsAFixedFormsSize_data();
    void arrangingKeepsAFixedFormsSize();

private:
    QMdiSubWindow *open(const QString &name);

    // Owns the area below, which is its child and goes with it.
    std::unique_ptr<QMainWindow> m_main;
    QMdiArea *m_area = nullptr;
};

void TstWorkArea::init()
{
    m_main = std::make_unique<QMainWindow>();
    m_area = new QMdiArea(m_main.get());
    makeWorkArea(m_area);
    m_main->setCentralWidget(m_area);
    m_main->resize(800, 600);
    m_main->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
    FormRegistry &forms = FormRegistry::instance();
    forms.setMdiArea(m_area);
    // Larger than the 800 by 600 main window in both directions, so it needs both scroll bars; the
    // next two forms fit.
    forms.registerForm(QStringLiteral("Large"), Kind::MdiChild, [] { return formOfSize({1200, 900}); });
    forms.registerForm(QStringLiteral("Small"), Kind::MdiChild, [] { return formOfSize({300, 200}); });
    forms.registerForm(QStringLiteral("Other"), Kind::MdiChild, [] { return formOfSize({250, 150}); });
    forms.registerSizableForm(QStringLiteral("Report"), [] {
        auto *form = formOfSize({541, 335});
        // Placed for a larger size: a sizable form lays it out in whatever size it gets.
        (new QLabel(QStringLiteral("表格"), form))->setGeometry(0, 40, 700, 400);
        return form;
    });
}

// The order matters: the forms are unloaded while their area still exists, their pending deletes
// are carried out, and only then does the window go.
void TstWorkArea::cleanup()
{
    FormRegistry::instance().unloadAll();
    processDeletes();
    m_main.reset();
}

// Returns null if the form does not exist or its parent is not a sub-window. Events are processed
// first, so that callers see the settled geometry.
QMdiSubWindow *TstWorkArea::open(const QString &name)
{
    FormRegistry::instance().show(name);
    QCoreApplication::processEvents();
    QWidget *form = FormRegistry::instance().existing(name);
    return form ? qobject_cast<QMdiSubWindow *>(form->parentWidget()) : nullptr;
}

void TstWorkArea::centredOrTopLeft_data()
{
    QTest::addColumn<QRect>("space");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("corner");
    const QRect screen(0, 0, 1024, 768);
    // Half the spare room on each side: (1024 - 624) / 2 = 200 and (768 - 368) / 2 = 200.
    QTest::newRow("fits: centred") << screen << QSize(624, 368) << QPoint(200, 200);
    QTest::newRow("just fits") << screen << QSize(1024, 768) << QPoint(0, 0);
    // One side too large gives up centring on both: a height of 300 would centre at 234, yet the
    // corner is at 0.
    QTest::newRow("too wide") << screen << QSize(1100, 300) << QPoint(0, 0);
    QTest::newRow("too high") << screen << QSize(300, 800) << QPoint(0, 0);
    QTest::newRow("space off the origin") << QRect(100, 50, 800, 600) << QSize(900, 100) << QPoint(100, 50);
    // The space's own origin is added: 100 + (800 - 400) / 2 = 300 and 50 + (600 - 200) / 2 = 250.
    QTest::newRow("space off the origin, fits") << QRect(100, 50, 800, 600) << QSize(400, 200) << QPoint(300, 250);
}

void TstWorkArea::centredOrTopLeft()
{
    QFETCH(QRect, space);
    QFETCH(QSize, size);
    QFETCH(QPoint, corner);
    // The leading colons pick the free function, not the test method of the same name.
    QCOMPARE(::centredOrTopLeft(space, size), corner);
}

void TstWorkArea::formLargerThanTheAreaOpensAtItsCornerAndScrolls()
{
    QMdiSubWindow *sub = open(QStringLiteral("Large"));
    QVERIFY(sub);
    const QRect view = m_area->viewport()->rect();
    // Sub-window positions are relative to the viewport and shift as the area scrolls, so lying
    // inside its rectangle means being visible now.
    QVERIFY(view.contains(sub->geometry().topLeft()));
    QCOMPARE(sub->widget()->size(), QSize(1200, 900)); // nothing shrunk
    QVERIFY(m_area->horizontalScrollBar()->isVisible());
    QVERIFY(m_area->verticalScrollBar()->isVisible());
    m_area->horizontalScrollBar()->setValue(m_area->horizontalScrollBar()->maximum());
    m_area->verticalScrollBar()->setValue(m_area->verticalScrollBar()->maximum());
    // With both bars at their ends the far corner must be in view, so the whole form can be
    // reached.
    QVERIFY(m_area->viewport()->rect().contains(sub->geometry().bottomRight()));
}

void TstWorkArea::formOpensIntoViewWhereverTheAreaIsScrolled()
{
    // The large form is there to give the area something to scroll.
    QVERIFY(open(QStringLiteral("Large")));
    m_area->horizontalScrollBar()->setValue(m_area->horizontalScrollBar()->maximum());
    m_area->verticalScrollBar()->setValue(m_area->verticalScrollBar()->maximum());
    QMdiSubWindow *sub = open(QStringLiteral("Small"));
    QVERIFY(sub);
    QVERIFY(m_area->viewport()->rect().contains(sub->geometry()));
}

void TstWorkArea::formThatFitsOpensWhollyInView()
{
    // However the area places the next window, none of it lies out of view while it fits.
    for (const char *name : {"Small", "Other", "Report"}) {
        QMdiSubWindow *sub = open(QString::fromLatin1(name));
        QVERIFY(sub);
        QVERIFY2(m_area->viewport()->rect().contains(sub->geometry()), name);
    }
    QVERIFY(!m_area->horizontalScrollBar()->isVisible());
    QVERIFY(!m_area->verticalScrollBar()->isVisible());
}

void TstWorkArea::sizableFormOpensAtTheSizeItGaveItself()
{
    QMdiSubWindow *sub = open(QStringLiteral("Report"));
    QVERIFY(sub);
    // The contents rectangle leaves out the frame: the form's own size is kept and the frame is
    // added around it.
    QCOMPARE(sub->contentsRect().size(), QSize(541, 335));
    QCOMPARE(sub->widget()->size(), QSize(541, 335));
    // Equal limits would make the size fixed.
    QVERIFY(sub->widget()->minimumSize() != sub->widget()->maximumSize());
}

void TstWorkArea::arrangingKeepsAFixedFormsSize_data()
{
    QTest::addColumn<int>("code");
    QTest::newRow("cascade") << 0;
    QTest::newRow("tile horizontally") << 1;
    QTest::newRow("tile vertically") << 2;
}

void TstWorkArea::arrangingKeepsAFixedFormsSize()
{
    QFETCH(int, code);
    QMdiSubWindow *large = open(QStringLiteral("Large"));
    QMdiSubWindow *small = open(QStringLiteral("Small"));
    QMdiSubWindow *report = open(QStringLiteral("Report"));
    QVERIFY(large && small && report);
    // Arranging must bring the windows back into view even from a scrolled position.
    m_area->horizontalScrollBar()->setValue(m_area->horizontalScrollBar()->maximum());
    arrangeMdiChildren(m_area, code);
    QCoreApplication::processEvents();
    // For the fixed forms the sub-window's inside must match the form exactly, neither cutting it
    // off nor leaving a gap. The sizable report is left out, as it may be stretched.
    for (QMdiSubWindow *sub : {large, small}) {
        QCOMPARE(sub->contentsRect().size(), sub->widget()->size());
        QCOMPARE(sub->widget()->geometry(), sub->contentsRect());
        QVERIFY(m_area->viewport()->rect().contains(sub->geometry().topLeft()));
    }
    QCOMPARE(large->widget()->size(), QSize(1200, 900));
    QCOMPARE(small->widget()->size(), QSize(300, 200));
    // Code 1 stretches the report to the viewport's full width and code 2 to its full height.
    // Cascading sets no such size.
    if (code != 0)
        QCOMPARE(report->geometry().size(), code == 1 ? QSize(m_area->viewport()->width(), report->height())
                                                      : QSize(report->width(), m_area->viewport()->height()));
}

QTEST_MAIN(TstWorkArea)
#include "tst_workarea.moc"
