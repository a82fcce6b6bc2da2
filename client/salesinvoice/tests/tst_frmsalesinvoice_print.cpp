/*
 * Drives the print panel of the sales invoice form through its widgets and checks the message
 * boxes, the status label, the saved settings and the number of PDF pages that result. Each test
 * starts from cleared settings, a new account set and a new message box script, and the
 * PrintToFile setting sends the output to a PDF in a temporary folder so that pages can be
 * counted. Order matters within a test: settings the form reads on loading go in before it is
 * opened, and the answer to an expected message box is queued before the click that raises it.
 */
#include "client/salesinvoice/frmsalesinvoice.h"
#include "client/salesinvoice/tests/sales_invoice_fixture.h"
#include "client/salesinvoice/tests/sales_invoice_login.h"
#include "platform/settings/settings.h"
#include "platform/ui/testing/msgboxscript.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace salesinvoice;

using namespace SalesInvoiceFixture;

namespace {

const QString kSettings = QStringLiteral("Quorvel软件发票打印设置");
const QString kSection = QStringLiteral("printset");

// Reads the store directly, not through the form, so a test sees what a print run really saved. A
// key that was not written compares equal to an empty string.
QString setting(const QString &key)
{
    return GetSetting(kSettings, kSection, key);
}

} // namespace

// Qt Test runs the private slots as tests, with init() and cleanup() around each one and around
// each row of a data-driven one.
class TstFrmInvoicePrint : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void settingsReadWhenTheFormLoads();
    void queryFillsTheRange();
    void queryFailureLeavesTheBoxes();
    // Paired with refusals() by its name: Qt Test looks for the test name plus "_data", so the two
    // must be renamed together.
    void refusals_data();
    void refusals();
    void printsOnePagePerInvoice();
    void fifthLineEndsItsPage();
    void stopEndsOnlyItsRun();
    void noPrintTarget();
    void cancelHidesThePanel();

private:
    // Opens the form with its print panel; the clerk chooses the first bank unless told not to.
    void openForm(bool chooseBank = true);
    // Invoices F1.. of 2024-03-15 with a copy each of that many lines; 0 leaves one without a copy.
    QList<qint64> invoices(const QList<int> &lineCounts);
    void print(const QString &from, const QString &to);
    QString pdf() const { return m_files->filePath(QStringLiteral("invoices.pdf")); }

    // Lives as long as the test object, because the settings folder must stay the same for the
    // whole program; m_files, by contrast, is replaced for each test.
    QTemporaryDir m_config;
    QByteArray m_oldConfig;
    std::unique_ptr<QTemporaryDir> m_files;
    std::unique_ptr<TestAccountSet> m_set;
    std::unique_ptr<MsgBoxScript> m_boxes;
    // Owned here and deleted in cleanup(). openForm() overwrites the pointer without deleting, so
    // a test that opens the form twice deletes the first one itself.
    FrmSalesInvoice *m_form = nullptr;
};

// The settings store finds its folder once per program.
void TstFrmInvoicePrint::initTestCase()
{
    m_oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", m_config.path().toLocal8Bit());
}

void TstFrmInvoicePrint::cleanupTestCase()
{
    // A null value means the variable was not set at all, which differs from set but empty; only
    // the first case is restored by unsetting it.
    if (m_oldConfig.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", m_oldConfig);
}

void TstFrmInvoicePrint::init()
{
    // The settings folder is shared by all tests, so values saved by the previous test or data row
    // would otherwise be read by the next form.
    QSettings(QSettings::IniFormat, QSettings::UserScope, kSettings).clear();
    m_files = std::make_unique<QTemporaryDir>();
    // Has to follow both the clear, which would wipe it, and the creation of m_files, from which
    // pdf() builds its path.
    SaveSetting(kSettings, kSection, QStringLiteral("PrintToFile"), pdf());
    m_set = std::make_unique<TestAccountSet>();
    seed(*m_set);
    logIn(*m_set);
    // The only bank a test adds: refusals() relies on one entry in the list and on number 111
    // appearing once it is chosen.
    m_set->exec(QStringLiteral("INSERT INTO ComBanksSet (BankName, BankNo) VALUES ('工商银行', '111')"));
    m_boxes = std::make_unique<MsgBoxScript>();
}

void TstFrmInvoicePrint::cleanup()
{
    // The form goes first, while the message box script and the account set it works with still
    // exist; the rest follows in the reverse order of init().
    delete m_form;
    m_form = nullptr;
    m_boxes.reset();
    m_set.reset();
    m_files.reset();
}

void TstFrmInvoicePrint::openForm(bool chooseBank)
{
    m_form = new FrmSalesInvoice;
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form));
    m_form->Picture3->show();
    if (chooseBank && m_form->Combo2->count() > 0) {
        // Setting the index from code does not send activated(), which Qt keeps for a user's
        // choice, so the signal is emitted by hand to stand for the clerk's click.
        m_form->Combo2->setCurrentIndex(0);
        emit m_form->Combo2->activated(0);
    }
}

// The position in the list gives the invoice number: {2, 0, 1} stores F1 with a two-line copy, F2
// without a copy and F3 with a one-line copy.
QList<qint64> TstFrmInvoicePrint::invoices(const QList<int> &lineCounts)
{
    QList<qint64> ids;
    for (int i = 0; i < lineCounts.size(); ++i) {
        const qint64 id = storeInvoice(*m_set, i + 1, {{QStringLiteral("A0001"), 1}});
        ids << id;
        if (lineCounts[i] == 0)
            continue;
        QList<CopyLine> lines;
        // Lines alternate between the two goods codes and count upwards, so three lines become
        // A0001 with 1, A0002 with 2 and A0001 with 3.
        for (int n = 0; n < lineCounts[i]; ++n)
            lines.append({n % 2 ? QStringLiteral("A0002") : QStringLiteral("A0001"), double(n + 1), 10});
        storePrintCopy(*m_set, id, lines);
    }
    return ids;
}

// The click is delivered directly, so the run has finished when this returns and callers can check
// the outcome at once. It also means that box answers and timers must be set up beforehand.
void TstFrmInvoicePrint::print(const QString &from, const QString &to)
{
    m_form->txtFrom->setText(from);
    m_form->txtTo->setText(to);
    QTest::mouseClick(m_form->cmdPrint, Qt::LeftButton);
}

// The first form opens on a cleared store and shows the defaults. The second shows the saved left
// and font size, while the top saved as an empty string still falls back to -0.5.
void TstFrmInvoicePrint::settingsReadWhenTheFormLoads()
{
    openForm();
    QCOMPARE(m_form->Text7->text(), QStringLiteral("2.0"));
    QCOMPARE(m_form->Text8->text(), QStringLiteral("-0.5"));
    QCOMPARE(m_form->Text9->text(), QStringLiteral("9"));
    delete m_form;

    SaveSetting(kSettings, kSection, QStringLiteral("left"), QStringLiteral("1.2"));
    SaveSetting(kSettings, kSection, QStringLiteral("top"), QString());
    SaveSetting(kSettings, kSection, QStringLiteral("fontsize"), QStringLiteral("11"));
    openForm();
    QCOMPARE(m_form->Text7->text(), QStringLiteral("1.2"));
    QCOMPARE(m_form->Text8->text(), QStringLiteral("-0.5"));
    QCOMPARE(m_form->Text9->text(), QStringLiteral("11"));
    QCOMPARE(m_boxes->texts(), QStringList());
}

void TstFrmInvoicePrint::queryFillsTheRange()
{
    invoices({1, 1, 1});
    // Moves F1 a day on from the other two, so the first query must give F2 to F3 and not start at
    // F1.
    m_set->exec(QStringLiteral("UPDATE InvoiceFile SET pctime = '2024-03-16' WHERE InvoiceCode = 'F1'"));
    openForm();
    QTest::mouseClick(m_form->Command3, Qt::LeftButton);
    QCOMPARE(m_form->txtFrom->text(), QStringLiteral("F2"));
    QCOMPARE(m_form->txtTo->text(), QStringLiteral("F3"));
    // No invoice has this date. The boxes must be emptied, not left at F2 and F3, and no message
    // box appears.
    m_form->DTPicker1->setDate(QDate(2024, 3, 17));
    QTest::mouseClick(m_form->Command3, Qt::LeftButton);
    QCOMPARE(m_form->txtFrom->text(), QString());
    QCOMPARE(m_form->txtTo->text(), QString());
    QCOMPARE(m_boxes->texts(), QStringList());
}

// A failed query differs from one that finds nothing: it raises one message box and keeps what was
// typed.
void TstFrmInvoicePrint::queryFailureLeavesTheBoxes()
{
    openForm();
    m_form->txtFrom->setText(QStringLiteral("A"));
    m_form->txtTo->setText(QStringLiteral("B"));
    // Renamed only after the form has opened, so that the query button is what runs into the
    // missing table.
    m_set->exec(QStringLiteral("ALTER TABLE InvoiceFile RENAME TO InvoiceFileGone"));
    m_boxes->answer(MsgBoxResult::Ok);
    QTest::mouseClick(m_form->Command3, Qt::LeftButton);
    QCOMPARE(m_boxes->texts().size(), 1);
    QCOMPARE(m_boxes->boxes().last().title, QStringLiteral("销售发票管理"));
    QCOMPARE(m_form->txtFrom->text(), QStringLiteral("A"));
    QCOMPARE(m_form->txtTo->text(), QStringLiteral("B"));
}

// The rows fall into two stages. Those that end in the ready status are turned down before the run
// begins and save nothing. Those that end in the finished status get past the first checks, save
// left and font size, and only then meet the message about incomplete parameters. An empty box
// column means the click is ignored silently.
void TstFrmInvoicePrint::refusals_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<bool>("all");
    QTest::addColumn<bool>("note1");
    QTest::addColumn<bool>("note2");
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("bank");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("written");
    const QString notes = QStringLiteral("打印折扣说明必须是单张发票!");
    const QString incomplete = QStringLiteral("打印参数不全！");
    const QString ready = QStringLiteral("就绪");
    const QString ended = QStringLiteral("打印结束");
    const QString chosen = QStringLiteral("chosen");
    QTest::newRow("empty from") << ""
                                << "F1" << false << false << false << "2.0" << chosen << "" << ready << false;
    QTest::newRow("empty to, print all") << "F1"
                                         << "" << true << false << false << "2.0" << chosen << "" << ready << false;
    QTest::newRow("second note, two numbers")
        << "F1"
        << "F2" << false << false << true << "2.0" << chosen << notes << ready << false;
    // Print all does not lift the rule that a note needs a single invoice: F1 and F2 still differ
    // after trimming.
    QTest::newRow("first note, two numbers")
        << "F1"
        << "F2 " << true << true << false << "2.0" << chosen << notes << ready << false;
    // The padded number is trimmed to F1 and equals the first, so both notes are accepted. The
    // left value of 0 then stops the run at the later stage.
    QTest::newRow("note, one number padded")
        << "F1"
        << " F1 " << false << true << true << "0" << chosen << incomplete << ended << true;
    QTest::newRow("left 0") << "F1"
                            << "F2" << false << false << false << "0" << chosen << incomplete << ended << true;
    // Text that is no number is refused just as 0 is, yet it is saved as typed: the row expects
    // "abc" in the store.
    QTest::newRow("left abc") << "F1"
                              << "F2" << false << false << false << "abc" << chosen << incomplete << ended << true;
    QTest::newRow("no bank") << "F1"
                             << "F2" << false << false << false << "2.0" << QStringLiteral("none listed") << incomplete
                             << ended << true;
    // The lists open with no bank chosen: a clerk who never chose prints nothing.
    QTest::newRow("bank not chosen") << "F1"
                                     << "F2" << false << false << false << "2.0" << QStringLiteral("not chosen")
                                     << incomplete << ended << true;
}

void TstFrmInvoicePrint::refusals()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, box);
    QFETCH(QString, status);
    QFETCH(bool, written);
    invoices({1, 1});
    QFETCH(QString, bank);
    openForm(bank == QStringLiteral("chosen"));
    QFETCH(bool, all);
    (all ? m_form->optPrintAll : m_form->Option2)->setChecked(true);
    QFETCH(bool, note1);
    QFETCH(bool, note2);
    m_form->Check1->setChecked(note1);
    m_form->Check2->setChecked(note2);
    QFETCH(QString, left);
    // The padding here and on the font size shows that values are trimmed before they are saved:
    // "2.0 " would be stored as "2.0" and " 10" as "10".
    m_form->Text7->setText(left + QLatin1Char(' '));
    m_form->Text9->setText(QStringLiteral(" 10"));
    if (bank == QStringLiteral("none listed")) {
        m_form->Combo2->clear();
        m_form->Combo3->clear();
    } else if (bank == QStringLiteral("not chosen")) {
        // The bank is listed but not selected, which sets this case apart from the cleared lists
        // above, though both end in the same message.
        QCOMPARE(m_form->Combo2->count(), 1);
        QCOMPARE(m_form->Combo2->currentText(), QString());
        QCOMPARE(m_form->Combo3->currentText(), QString());
    } else {
        QCOMPARE(m_form->Combo3->currentText(), QStringLiteral("111"));
    }
    if (!box.isEmpty())
        m_boxes->answer(MsgBoxResult::Ok);
    print(from, to);
    QCOMPARE(m_boxes->texts(), box.isEmpty() ? QStringList() : QStringList{box});
    if (!box.isEmpty()) {
        QCOMPARE(m_boxes->boxes().last().title, QStringLiteral("销售发票管理"));
        QCOMPARE(m_boxes->boxes().last().icon, MsgBoxIcon::Information);
    }
    QCOMPARE(m_form->LabStatus->text(), status);
    QCOMPARE(setting(QStringLiteral("left")), written ? left : QString());
    QCOMPARE(setting(QStringLiteral("fontsize")), written ? QStringLiteral("10") : QString());
    // Holds for both stages: even a row whose settings were saved puts out no page.
    QCOMPARE(pdfPages(pdf()), -1);
}

// Print all goes beyond the typed range: with F1 in both boxes it still prints F3, giving two
// pages for F1 and F3. The boxes must be filled all the same, as the refusal rows show.
void TstFrmInvoicePrint::printsOnePagePerInvoice()
{
    // F2 has no copy: it is passed over without a page.
    invoices({2, 0, 1});
    openForm();
    m_form->Text7->setText(QStringLiteral(" 2.5 "));
    m_form->optPrintAll->setChecked(true);
    print(QStringLiteral("F1"), QStringLiteral("F1"));
    QCOMPARE(m_boxes->texts(), QStringList());
    QCOMPARE(m_form->LabStatus->text(), QStringLiteral("打印结束"));
    QCOMPARE(pdfPages(pdf()), 2);
    QCOMPARE(setting(QStringLiteral("left")), QStringLiteral("2.5"));
    // Top and font size were not touched, so the run saves the defaults the form was showing.
    QCOMPARE(setting(QStringLiteral("top")), QStringLiteral("-0.5"));
    QCOMPARE(setting(QStringLiteral("fontsize")), QStringLiteral("9"));

    // A range of one number prints that invoice alone.
    QFile::remove(pdf());
    m_form->Option2->setChecked(true);
    // Allowed here because both boxes hold the same number; with two numbers this note is refused.
    m_form->Check2->setChecked(true);
    print(QStringLiteral("F3"), QStringLiteral("F3"));
    QCOMPARE(pdfPages(pdf()), 1);
    QCOMPARE(m_boxes->texts(), QStringList());
}

// An invoice with five lines exceeds the limit of four. The message ends that page but not the
// run: F1 still yields its page and F2 follows, hence two pages and the normal finished status.
void TstFrmInvoicePrint::fifthLineEndsItsPage()
{
    invoices({5, 1});
    openForm();
    m_form->optPrintAll->setChecked(true);
    m_boxes->answer(MsgBoxResult::Ok);
    print(QStringLiteral("F1"), QStringLiteral("F2"));
    QCOMPARE(m_boxes->texts(), QStringList{QStringLiteral("打印发票错误！发票明细信息大于4行！")});
    QCOMPARE(m_boxes->boxes().last().title, QStringLiteral("Tradivo"));
    QCOMPARE(m_boxes->boxes().last().icon, MsgBoxIcon::None);
    QCOMPARE(m_form->LabStatus->text(), QStringLiteral("打印结束"));
    QCOMPARE(pdfPages(pdf()), 2);
}

void TstFrmInvoicePrint::stopEndsOnlyItsRun()
{
    invoices({1, 1, 1});
    openForm();
    m_form->optPrintAll->setChecked(true);
    // The click waits in the queue until the first invoice has gone out.
    QTimer::singleShot(0, m_form, [this] {
        // Runs inside the click made by print(), when the run lets waiting events through. The
        // label proves that F1 was the invoice being put out at that moment.
        QCOMPARE(m_form->LabStatus->text(), QStringLiteral("正在输出发票号:F1"));
        QTest::mouseClick(m_form->Command1, Qt::LeftButton);
    });
    m_boxes->answer(MsgBoxResult::Ok);
    print(QStringLiteral("F1"), QStringLiteral("F3"));
    QCOMPARE(m_boxes->texts(), QStringList{QStringLiteral("已经终止打印！")});
    QCOMPARE(m_form->LabStatus->text(), QStringLiteral("终止打印"));
    QCOMPARE(m_form->PrintGoOn, 0);
    // F1 had already gone out when the stop took effect, so its page stays and F2 and F3 are not
    // printed.
    QCOMPARE(pdfPages(pdf()), 1);

    // Without the removal the next count could come from the stopped run. The second run must
    // print all three invoices and add no message box, which shows that the stop does not carry
    // over.
    QFile::remove(pdf());
    print(QStringLiteral("F1"), QStringLiteral("F3"));
    QCOMPARE(m_boxes->texts().size(), 1);
    QCOMPARE(m_form->LabStatus->text(), QStringLiteral("打印结束"));
    QCOMPARE(pdfPages(pdf()), 3);
}

void TstFrmInvoicePrint::noPrintTarget()
{
    invoices({1});
    // A file the writer cannot open: the device does not start.
    SaveSetting(kSettings, kSection, QStringLiteral("PrintToFile"),
                m_files->filePath(QStringLiteral("missing/folder/invoices.pdf")));
    openForm();
    m_boxes->answer(MsgBoxResult::Ok);
    // Must be registered before the run. Qt Test fails the test if the expected warning never
    // arrives, so this also checks that the painter was really refused.
    QTest::ignoreMessage(QtWarningMsg, "QPainter::begin(): Returned false");
    print(QStringLiteral("F1"), QStringLiteral("F1"));
    QCOMPARE(m_boxes->texts(), QStringList{QStringLiteral("套打出错！")});
    QCOMPARE(m_boxes->boxes().last().icon, MsgBoxIcon::None);
    QCOMPARE(m_boxes->boxes().last().title, QStringLiteral("Tradivo"));

    // Without the file setting the run goes to the default printer; only a machine without one
    // can show the refusal without printing.
    if (!QPrinterInfo::defaultPrinter().isNull())
        QSKIP("this machine has a default printer");
    SaveSetting(kSettings, kSection, QStringLiteral("PrintToFile"), QString());
    m_boxes->answer(MsgBoxResult::Ok);
    print(QStringLiteral("F1"), QStringLiteral("F1"));
    // The script keeps its texts for the whole test, so the list holds the message of each of the
    // two runs.
    QCOMPARE(m_boxes->texts(), (QStringList{QStringLiteral("套打出错！"), QStringLiteral("套打出错！")}));
    // The run breaks off before any invoice number or finished text is shown, so the label still
    // has its starting text.
    QCOMPARE(m_form->LabStatus->text(), QStringLiteral("开始打印......"));
}

void TstFrmInvoicePrint::cancelHidesThePanel()
{
    openForm();
    // No run is in progress, so the status changes but no answer needs to be queued. It also moves
    // the label away from its ready text, so the last check proves a reset.
    QTest::mouseClick(m_form->Command1, Qt::LeftButton);
    QCOMPARE(m_form->LabStatus->text(), QStringLiteral("终止打印"));
    QTest::mouseClick(m_form->c, Qt::LeftButton);
    QVERIFY(m_form->Picture3->isHidden());
    QCOMPARE(m_form->LabStatus->text(), QStringLiteral("就绪"));
}

// Supplies main() with a QApplication, which widgets need. The moc file included after it is
// required because the Q_OBJECT class is defined in a source file, and it must come after that
// class.
QTEST_MAIN(TstFrmInvoicePrint)
#include "tst_frmsalesinvoice_print.moc"
