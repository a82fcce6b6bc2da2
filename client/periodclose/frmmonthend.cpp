/*
 * Lays out the month-end dialog and turns its buttons into closing runs against the database. The
 * constructor builds the controls, wires them up and hides the progress bar. A click hands the
 * connection string, year and period held in PubVar to takeSnapshot, runCosting or runReversal,
 * together with a callback that feeds showProgress. The run comes back as a result or as a
 * DbError, and in both cases the bar is hidden before any message appears.
 */
#include "client/periodclose/frmmonthend.h"

#include "client/periodclose/month_end_store.h"
#include "client/periodclose/reversal.h"
#include "client/shell/procedures/pubvar.h"
#include "platform/db/db.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/twips.h"

#include <QApplication>
#include <QFrame>
#include <QGroupBox>
#include <QProgressBar>
#include <QPushButton>

using shell::PubVar;

namespace periodclose {

namespace {

const QString kCaption = QStringLiteral("月末处理");

// The buttons share one top and one height inside their group box, so callers give only left and
// width, in twips. The caption goes through fromUtf8 because it holds Chinese text; the object
// name is plain ASCII.
QPushButton *button(QWidget *frame, const char *name, const char *caption, int left, int width)
{
    return placeTwips(new QPushButton(QString::fromUtf8(caption), frame), QString::fromLatin1(name), left, 240, width,
                      375);
}

void inform(const QString &text, MsgBoxIcon icon = MsgBoxIcon::Information)
{
    MsgBox(text, MsgBoxButtons::Ok, icon, kCaption);
}

} // namespace

FrmMonthEnd::FrmMonthEnd(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm月末处理"));
    setWindowTitle(kCaption);
    resize(twips(6885), twips(4005));
    // The order matters: connectSignals needs the button pointers that createControls fills, and
    // Form_Load dereferences ProgressBar1.
    createControls();
    connectSignals();
    Form_Load();
}

void FrmMonthEnd::createControls()
{
    Picture1 = new QFrame(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setGeometry(0, 0, twips(6855), twips(3975));

    // Tops are 1080 twips apart and a box is 855 high, which leaves a gap of 225: the first ends
    // at 240 + 855 = 1095 and the second starts at 1320.
    const auto frame = [this](const char *name, const char *caption, int top) {
        return placeTwips(new QGroupBox(QString::fromUtf8(caption), Picture1), QString::fromLatin1(name), 360, top,
                          6255, 855);
    };
    Frame1 = frame("Frame1", "应付月结", 240);
    Frame2 = frame("Frame2", "库存月结", 1320);
    Frame3 = frame("Frame3", "销售月结", 2400);

    // The numbers in the names do not follow the position on screen: Command7 closes the first
    // row, and Command9 stands before Command8 in the second. Go by the caption when wiring a
    // button.
    Command1 = button(Frame1, "Command1", "应付期货月结", 360, 1335);
    Command2 = button(Frame1, "Command2", "应付帐款月结", 2040, 1695);
    Command7 = button(Frame1, "Command7", "预付帐款月结", 4080, 1695);
    Command3 = button(Frame2, "Command3", "库存货物月结", 360, 1335);
    Command9 = button(Frame2, "Command9", "本期冲回发票计算", 2040, 1695);
    Command8 = button(Frame2, "Command8", "月末平均单价核算", 4080, 1695);
    Command4 = button(Frame3, "Command4", "应收期货月结", 360, 1335);
    Command5 = button(Frame3, "Command5", "应收账款月结", 2040, 1695);
    Command6 = button(Frame3, "Command6", "预收账款月结", 4080, 1695);

    ProgressBar1 = placeTwips(new QProgressBar(Picture1), QStringLiteral("ProgressBar1"), 360, 3360, 6255, 255);
    ProgressBar1->setTextVisible(false);
}

void FrmMonthEnd::connectSignals()
{
    // The inner lambda copies kind, so each button keeps its own value after this helper has
    // returned.
    const auto snapshotButton = [this](QPushButton *b, SnapshotKind kind) {
        connect(b, &QPushButton::clicked, this, [this, kind] { snapshot_Click(kind); });
    };
    snapshotButton(Command1, SnapshotKind::PayableGoods);
    snapshotButton(Command2, SnapshotKind::Payables);
    snapshotButton(Command3, SnapshotKind::Stock);
    snapshotButton(Command4, SnapshotKind::ReceivableGoods);
    snapshotButton(Command5, SnapshotKind::Receivables);
    snapshotButton(Command6, SnapshotKind::AdvanceReceipts);
    snapshotButton(Command7, SnapshotKind::AdvancePayments);
    connect(Command8, &QPushButton::clicked, this, &FrmMonthEnd::Command8_Click);
    connect(Command9, &QPushButton::clicked, this, &FrmMonthEnd::Command9_Click);
}

void FrmMonthEnd::Form_Load()
{
    ProgressBar1->setVisible(false);
}

// The maximum is set only while the bar is hidden, that is, on the first report of a run. The
// handlers therefore have to hide the bar when a run ends, or the next run would be drawn against
// the old total. User input is left out of the event processing, so a second click cannot start a
// run inside this one.
void FrmMonthEnd::showProgress(int done, int total)
{
    // A maximum of 0 would turn the bar into Qt's endless busy indicator; with nothing to count it
    // stays hidden.
    if (total <= 0)
        return;
    if (!ProgressBar1->isVisible()) {
        ProgressBar1->setMaximum(total);
        ProgressBar1->setVisible(true);
    }
    ProgressBar1->setValue(done);
    // The run holds the user-interface thread; let the bar paint.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void FrmMonthEnd::snapshot_Click(SnapshotKind kind)
{
    try {
        const SnapshotResult r = takeSnapshot(PubVar.ConnString, kind, PubVar.CurYear, PubVar.CurPeriod,
                                              [this](int done, int total) { showProgress(done, total); });
        ProgressBar1->setVisible(false);
        // Only AlreadyTaken is told apart; every other outcome is reported as a successful close.
        inform(r.outcome == SnapshotOutcome::AlreadyTaken ? QStringLiteral("本期已经月结不能再次月结!")
                                                          : QStringLiteral("成功结账！"));
    } catch (const DbError &e) {
        // The exception skipped the hiding above, so it is repeated here.
        ProgressBar1->setVisible(false);
        inform(e.description());
    }
}

void FrmMonthEnd::Command8_Click()
{
    // Anything but OK, closing the box included, leaves before the database is touched.
    if (MsgBox(QStringLiteral("如果您没有进行暂估入账、发票冲回核算以及库房结算那么本核算的数据将不会准确！"
                              "您是否确认上述以已经核算结束？"),
               MsgBoxButtons::OkCancel, MsgBoxIcon::None, kCaption) != MsgBoxResult::Ok)
        return;
    try {
        const CostingResult r = runCosting(PubVar.ConnString, PubVar.CurYear, PubVar.CurPeriod,
                                           [this](int done, int total) { showProgress(done, total); });
        ProgressBar1->setVisible(false);
        // Only Saved is a success. NotSnapshotted sends the user back to the stock snapshot of
        // Command3, and Unbalanced names the product whose quantities do not add up.
        switch (r.outcome) {
        case CostingOutcome::Saved:
            inform(QStringLiteral("保存成功!"));
            break;
        case CostingOutcome::NotSnapshotted:
            inform(QStringLiteral("本期库存没有月结不能进行本操作!"), MsgBoxIcon::Exclamation);
            break;
        case CostingOutcome::AlreadyCosted:
            inform(QStringLiteral("本期已经结帐!"), MsgBoxIcon::Exclamation);
            break;
        case CostingOutcome::Unbalanced:
            inform(QStringLiteral("本期[") + r.prdCode + QStringLiteral("]库存数量明细不平，系统无法结帐！"),
                   MsgBoxIcon::Critical);
            break;
        }
    } catch (const DbError &e) {
        ProgressBar1->setVisible(false);
        inform(e.description());
    }
}

void FrmMonthEnd::Command9_Click()
{
    // No question and no guard: the reversal may be run again at will, after the costing too.
    try {
        const ReversalResult r = runReversal(PubVar.ConnString, PubVar.CurYear, PubVar.CurPeriod, std::nullopt,
                                             [this](int done, int total) { showProgress(done, total); });
        ProgressBar1->setVisible(false);
        // With no lines handled the run ends without a message; the bar just disappears.
        if (r.lines > 0)
            inform(QStringLiteral("冲回发票系统成功核算!"));
    } catch (const DbError &e) {
        ProgressBar1->setVisible(false);
        inform(e.description());
    }
}

} // namespace periodclose
