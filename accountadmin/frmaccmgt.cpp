/*
 * Lists the registered account sets in a grid and starts the operations on the current one.
 * Loaddbinfor fills the grid and m_rowIds in step, and currentId turns the current row back into a
 * registration id; the commands that work on an existing set begin with it and do nothing on 0.
 * Toolbar, popup menu and double click lead into the same few handlers. Those open other forms by
 * name through FormRegistry, provided the name is registered, or change the local store and fill
 * the list again.
 */
#include "accountadmin/frmaccmgt.h"

#include "accountadmin/accmgt_store.h"
#include "accountadmin/account_set_form.h"
#include "platform/db/db.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/twips.h"

#include <QAction>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QStyle>
#include <QToolBar>

#include <algorithm>

namespace accountadmin {

namespace {

// Eight headings in the order in which Loaddbinfor fills its cells. kPasswordColumn and the
// columns 0 and 4 read by openForCurrentRow count on this order.
const QString kListFormat = QStringLiteral("帐套名称        |服务器IP      |用户     |密码    |数据库名称      |说明   "
                                           "                    |路径                         |建帐日期          ");
constexpr int kPasswordColumn = 3;

} // namespace

FrmAccMGT::FrmAccMGT(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmAccMGT"));
    setWindowTitle(QStringLiteral("帐套管理"));
    resize(twips(9600), twips(6000));
    createControls();
    connectSignals();
    Form_Load();
}

void FrmAccMGT::createControls()
{
    Toolbar2 = new QToolBar(this);
    Toolbar2->setObjectName(QStringLiteral("Toolbar2"));
    Toolbar2->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // The image list's pictures "out", "in" and "exit".
    const struct {
        const char *caption;
        const char *key;
        QStyle::StandardPixmap picture;
    } buttons[] = {{"备份", "backup", QStyle::SP_DialogSaveButton},
                   {"引入", "in", QStyle::SP_DialogOpenButton},
                   {"退出", "exit", QStyle::SP_DialogCloseButton}};
    for (const auto &b : buttons) {
        QAction *action = Toolbar2->addAction(style()->standardIcon(b.picture), QString::fromUtf8(b.caption));
        // The object name doubles as the key that Toolbar2_ButtonClick compares, so a change here
        // needs the same change there.
        action->setObjectName(QString::fromLatin1(b.key));
    }

    Picture1 = new QWidget(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Msg_Detail = new FlexGrid(Picture1);
    Msg_Detail->setObjectName(QStringLiteral("Msg_Detail"));
    Msg_Detail->setFixedCols(0);
    Msg_Detail->setSelectionBehavior(QAbstractItemView::SelectRows);

    menu = new QMenu(QStringLiteral("菜单"), this);
    menu->setObjectName(QStringLiteral("menu"));
    // Each entry holds the address of a member pointer, and the loop below stores the new action
    // through it. connectSignals uses these members, so it has to run after this.
    const struct {
        const char *name;
        const char *caption;
        QAction **action;
    } entries[] = {{"CreateDB", "创建帐套", &CreateDB}, {"BackupDB", "备份帐套", &BackupDB},
                   {"ResDB", "还原帐套", &ResDB},       {"INDB", "引入帐套", &INDB},
                   {"DelDB", "删除帐套", &DelDB},       {"CreatBase", "创建基本信息", &CreatBase}};
    for (const auto &e : entries) {
        *e.action = menu->addAction(QString::fromUtf8(e.caption));
        (*e.action)->setObjectName(QString::fromLatin1(e.name));
    }
}

void FrmAccMGT::connectSignals()
{
    for (QAction *action : Toolbar2->actions())
        connect(action, &QAction::triggered, this, [this, action] { Toolbar2_ButtonClick(action->objectName()); });
    connect(CreateDB, &QAction::triggered, this, &FrmAccMGT::CreateDB_Click);
    connect(BackupDB, &QAction::triggered, this, [this] { openForCurrentRow(QStringLiteral("FrmBackup")); });
    connect(ResDB, &QAction::triggered, this, [this] { openForCurrentRow(QStringLiteral("FrmResDB")); });
    connect(INDB, &QAction::triggered, this, [this] { openForCurrentRow(QStringLiteral("FrmInAcc")); });
    connect(DelDB, &QAction::triggered, this, &FrmAccMGT::DelDB_Click);
    connect(CreatBase, &QAction::triggered, this, &FrmAccMGT::CreatBase_Click);
    connect(Msg_Detail, &FlexGrid::DblClick, this, &FrmAccMGT::CreatBase_Click);
    // The popup opens on the press of the right button, before the grid could move its current row.
    Msg_Detail->viewport()->installEventFilter(this);
}

// The headings come first, then the rows. The password column gets width 0 here, once, while its
// cells are written empty on every fill.
void FrmAccMGT::Form_Load()
{
    Msg_Detail->setFormatString(kListFormat);
    Loaddbinfor();
    Msg_Detail->setColumnWidth(kPasswordColumn, 0);
}

void FrmAccMGT::Loaddbinfor()
{
    // Going down to the heading row drops the old rows; the second call adds the one blank row
    // that the loop fills first.
    Msg_Detail->setRows(1);
    Msg_Detail->setRows(2);
    // Cleared before the store is read, so after a failed read the list is empty and currentId
    // gives 0 instead of an id from the earlier list.
    m_rowIds.clear();
    QList<AccountSetRecord> records;
    try {
        records = listAccountSets(LocalConnString);
    } catch (const DbError &e) {
        MsgBox(e.description(), MsgBoxButtons::Ok, MsgBoxIcon::Information, windowTitle());
        return;
    }
    for (const AccountSetRecord &r : records) {
        // The last row is the blank one: it is filled, then a new blank one is added. Two sets end
        // up in rows 1 and 2 with row 3 blank, and m_rowIds holds two ids.
        const int row = Msg_Detail->Rows() - 1;
        // The password stays in the store: its column is kept for the layout and left empty.
        const QStringList cells{r.accname,      r.serverIP, r.userID, QString(),
                                r.databasename, r.remark,   r.path,   r.creatdate};
        for (int c = 0; c < cells.size(); ++c)
            Msg_Detail->setTextMatrix(row, c, cells[c].trimmed());
        m_rowIds.append(r.id);
        Msg_Detail->setRows(Msg_Detail->Rows() + 1);
    }
}

qint64 FrmAccMGT::currentId() const
{
    const int row = Msg_Detail->Row();
    // Row 0 is the heading and the trailing blank row lies beyond m_rowIds: with two sets, row 3
    // gives 0. A set whose name is blank also counts as no set.
    if (row < 1 || row > m_rowIds.size() || Msg_Detail->TextMatrix(row, 0).isEmpty())
        return 0;
    return m_rowIds[row - 1];
}

void FrmAccMGT::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The margins are taken from the window's size, its border and title bar included, so the list
    // ends just above the window's lower edge, and never below it. Below the margins (a minimised
    // form) the sizes stop at zero.
    const auto *sub = qobject_cast<const QMdiSubWindow *>(parentWidget());
    const QSize window = sub ? sub->size() : frameGeometry().size();
    const int top = Toolbar2->sizeHint().height();
    Toolbar2->setGeometry(0, 0, width(), top);
    // std::clamp needs its lower limit to be no greater than its upper one. A form lower than its
    // toolbar would make height() - top negative, so that limit is held at zero.
    Picture1->setGeometry(0, top, std::clamp(window.width() - twips(100), 0, width()),
                          std::clamp(window.height() - twips(1200), 0, std::max(0, height() - top)));
    Msg_Detail->setGeometry(0, 0, std::max(0, Picture1->width() - twips(50)),
                            std::max(0, Picture1->height() - twips(100)));
}

bool FrmAccMGT::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Msg_Detail->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto *press = static_cast<QMouseEvent *>(event);
        if (press->button() == Qt::RightButton) {
            menu->popup(press->globalPosition().toPoint());
            // Returning true keeps the press from the grid, so the menu acts on the row that was
            // already current, not on the one under the pointer.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FrmAccMGT::Toolbar2_ButtonClick(const QString &key)
{
    if (key == QLatin1String("backup"))
        openForCurrentRow(QStringLiteral("FrmBackup"));
    else if (key == QLatin1String("in"))
        openForCurrentRow(QStringLiteral("FrmInAcc"));
    else if (key == QLatin1String("exit"))
        FormRegistry::instance().unload(objectName());
}

// Needs no current row, as it does not work on a listed set.
void FrmAccMGT::CreateDB_Click()
{
    FormRegistry &forms = FormRegistry::instance();
    if (forms.isRegistered(QStringLiteral("FrmDatabaseInstall")))
        forms.show(QStringLiteral("FrmDatabaseInstall"));
}

void FrmAccMGT::openForCurrentRow(const QString &form)
{
    FormRegistry &forms = FormRegistry::instance();
    const qint64 id = currentId();
    if (id == 0 || !forms.isRegistered(form))
        return;
    const int row = Msg_Detail->Row();
    // The set is handed over before the form is shown, so the form appears with its names filled
    // in. A form that is not an AccountSetForm is shown without it.
    if (auto *target = dynamic_cast<AccountSetForm *>(forms.form(form)))
        target->openFor({id, Msg_Detail->TextMatrix(row, 0).trimmed(), Msg_Detail->TextMatrix(row, 4).trimmed()});
    forms.show(form);
}

void FrmAccMGT::DelDB_Click()
{
    const qint64 id = currentId();
    if (id == 0)
        return;
    const QString caption = windowTitle();
    try {
        // The target found here is the very one passed on after the question, so what was
        // confirmed is what gets deleted.
        const std::optional<DeletionTarget> target = prepareDeletion(LocalConnString, id);
        // A set whose database is gone is asked about the same way; OK then removes its registration.
        if (target && MsgBox(QStringLiteral("是否确信删除该帐套！"), MsgBoxButtons::OkCancel, MsgBoxIcon::None,
                             caption) == MsgBoxResult::Ok) {
            deleteAccountSet(LocalConnString, *target);
            MsgBox(QStringLiteral("删除成功!"), MsgBoxButtons::Ok, MsgBoxIcon::Information, caption);
        }
    } catch (const DbError &e) {
        MsgBox(e.description(), MsgBoxButtons::Ok, MsgBoxIcon::Information, caption);
        return;
    }
    // Also reached after a cancelled question or when no target was found; only an error leaves
    // the list as it was.
    Loaddbinfor();
}

void FrmAccMGT::CreatBase_Click()
{
    FormRegistry &forms = FormRegistry::instance();
    const qint64 id = currentId();
    if (id == 0 || !forms.isRegistered(QStringLiteral("Frm_基本信息")))
        return;
    try {
        const std::optional<AccountSetRecord> record = accountSetById(LocalConnString, id);
        if (!record)
            return;
        // Set before the form is shown, because FrmBasicInfo reads its company row from this
        // shared string in its constructor and saves through it later. The earlier returns leave
        // the string unchanged.
        AccountConnString = accountConnStringFor(*record);
    } catch (const DbError &e) {
        MsgBox(e.description(), MsgBoxButtons::Ok, MsgBoxIcon::Information, windowTitle());
        return;
    }
    forms.show(QStringLiteral("Frm_基本信息"));
}

} // namespace accountadmin
