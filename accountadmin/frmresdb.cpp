/*
 * Shows the logged backups of one account set in a grid and restores the one picked. openFor hands
 * the set to Loaddbinfor, which fills the grid and m_rows side by side; Command2_Click later turns
 * the current grid row back into an m_rows entry for restoreBackup. The two must keep the same
 * order, so the grid may not be sorted or filtered alone. A DbError on either path is reported and
 * leaves the dialog open.
 */
#include "accountadmin/frmresdb.h"

#include "accountadmin/admin_dialogs.h"
#include "accountadmin/local_store.h"
#include "platform/db/db.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/twips.h"

#include <QGroupBox>
#include <QProgressBar>
#include <QPushButton>

namespace accountadmin {

namespace {

// The headings and the blanks that widen their columns.
QString listFormat()
{
    // The order here must match the order of the cells in Loaddbinfor. Joined, the text begins
    // "帐套名称  |服务器名称  |", with two blanks widening each of these columns.
    const QList<std::pair<const char *, int>> columns{{"帐套名称", 2},  {"服务器名称", 2}, {"登录用户", 3},
                                                      {"密码", 2},      {"数据库名称", 2}, {"备份文件名称", 4},
                                                      {"备份路径", 17}, {"备份日期", 9}};
    QStringList headings;
    for (const auto &c : columns)
        headings.append(QString::fromUtf8(c.first) + QString(c.second, QLatin1Char(' ')));
    return headings.join(QLatin1Char('|'));
}

// Counted from 0, so 3 is the fourth heading, 密码; it has to move along when a column is put in
// before it.
constexpr int kPasswordColumn = 3;

} // namespace

FrmResDB::FrmResDB(QWidget *parent) : QDialog(parent, adminDialogFlags())
{
    setObjectName(QStringLiteral("FrmResDB"));
    setWindowTitle(QStringLiteral("还原帐套"));
    setFixedSize(twips(9000), twips(4800));
    createControls();
    connectSignals();
    Form_Load();
}

void FrmResDB::createControls()
{
    Frame1 =
        placeTwips(new QGroupBox(QStringLiteral("可选文件列表"), this), QStringLiteral("Frame1"), 120, 60, 8760, 4620);
    Msg_Detail = new FlexGrid(Frame1);
    Msg_Detail->setObjectName(QStringLiteral("Msg_Detail"));
    Msg_Detail->setFixedCols(0);
    Msg_Detail->setSelectionBehavior(QAbstractItemView::SelectRows);
    Msg_Detail->setGeometry(twips(120), twips(300), twips(8520), twips(3420));
    Command2 = placeTwips(new QPushButton(QStringLiteral("还原帐套"), Frame1), QStringLiteral("Command2"), 7200, 3840,
                          1335, 375);
    ProgressBar1 = placeTwips(new QProgressBar(Frame1), QStringLiteral("ProgressBar1"), 120, 4320, 8520, 195);
    ProgressBar1->setTextVisible(false);
}

void FrmResDB::connectSignals()
{
    connect(Command2, &QPushButton::clicked, this, &FrmResDB::Command2_Click);
    // Closing deletes the dialog, so it must be created with new, and a pointer to it is dead soon
    // after it finishes.
    connect(this, &QDialog::finished, this, &QObject::deleteLater);
}

void FrmResDB::Form_Load()
{
    ProgressBar1->hide();
}

void FrmResDB::openFor(const AccountSetRow &row)
{
    Loaddbinfor(row);
}

void FrmResDB::Loaddbinfor(const AccountSetRow &set)
{
    // Going down to one row first drops the data rows of an earlier call and leaves the heading;
    // the second row is the empty one that the first backup fills.
    Msg_Detail->setRows(1);
    Msg_Detail->setRows(2);
    Msg_Detail->setFormatString(listFormat());
    // The password stays in memory: its column is kept for the layout and left empty.
    Msg_Detail->setColumnWidth(kPasswordColumn, 0);
    // Emptied before the query, so that after a failed read no row passes the range check in
    // Command2_Click.
    m_rows.clear();
    try {
        m_rows = backupsOf(LocalConnString, set.id);
    } catch (const DbError &e) {
        informIn(this, e.description());
        return;
    }
    for (const LoggedBackup &b : std::as_const(m_rows)) {
        // The last row is the empty one: the first backup fills row 1 and the grid grows to 3
        // rows, the second fills row 2. With n backups the grid ends at n + 2 rows.
        const int row = Msg_Detail->Rows() - 1;
        const QStringList cells{b.accdata,      b.serverIP,    b.userID, QString(),
                                b.databasename, b.datebasebak, b.bpath,  b.cdate};
        for (int c = 0; c < cells.size(); ++c)
            Msg_Detail->setTextMatrix(row, c, cells[c].trimmed());
        Msg_Detail->setRows(Msg_Detail->Rows() + 1);
    }
    Msg_Detail->setRow(1);
}

void FrmResDB::Command2_Click()
{
    const int row = Msg_Detail->Row();
    // Only a data row: the heading and the trailing empty row restore nothing.
    if (row < 1 || row > m_rows.size() || Msg_Detail->TextMatrix(row, 0).isEmpty())
        return;
    // Two sets may share a name: the question names the database that the restore replaces.
    const LoggedBackup &backup = m_rows[row - 1];
    if (MsgBox(QStringLiteral("确信将帐套“%1”（数据库：%2）进行数据还原！")
                   .arg(backup.accdata.trimmed(), backup.databasename.trimmed()),
               MsgBoxButtons::OkCancel, MsgBoxIcon::None, windowTitle()) != MsgBoxResult::Ok)
        return;
    // restoreBackup is given no progress callback, so the bar stands at 10 while it runs and jumps
    // to 100 on success.
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(10);
    ProgressBar1->show();
    try {
        restoreBackup(backup);
    } catch (const DbError &e) {
        informIn(this, e.description());
        ProgressBar1->hide();
        return;
    }
    ProgressBar1->setValue(100);
    informIn(this, QStringLiteral("帐套成功恢复!"));
    ProgressBar1->hide();
}

} // namespace accountadmin
