/*
 * Runs the save, delete and message steps shared by the record editors and creates the widgets for
 * their panel. A derived form checks its texts with requireFilled, then hands the database work
 * over as callbacks: saveRecord picks insert or update, and deleteRecord removes after a
 * confirmation. Both empty the boxes through the derived clearface. saveRecord lets exceptions
 * through, while deleteRecord has reportFailure catch those of the removal.
 */
#include "client/masterdata/masterfileform.h"

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "platform/db/db.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/twips.h"

namespace masterdata {

MasterFileForm::MasterFileForm(const QString &formName, QWidget *parent)
    : query::ToolbarForm(query::toolbarMember(formName), parent)
{
    Picture1 = new QFrame(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setFrameShape(QFrame::NoFrame);
    Picture1->lower(); // the result list lies over it while shown
}

bool MasterFileForm::deleteAllowed()
{
    return !keyBox()->text().isEmpty();
}

void MasterFileForm::loadPickedRow(const QString &key)
{
    loadRecord(key);
}

// The texts are tested exactly as passed, so a caller that wants blanks refused trims first. The
// first empty one ends the check, which gives one message however many are missing.
bool MasterFileForm::requireFilled(const QStringList &texts) const
{
    for (const QString &t : texts) {
        if (t.isEmpty()) {
            info(QStringLiteral("信息不全不能保存！"));
            return false;
        }
    }
    return true;
}

// The caller decides exists; the code is not looked up again here. Insert and update run before
// their message and before clearface, so an exception from either leaves the input in the boxes.
// Declining the question empties them without a write.
MasterFileForm::SaveOutcome MasterFileForm::saveRecord(bool exists, const QString &question,
                                                       const std::function<void()> &insert,
                                                       const std::function<bool()> &update)
{
    if (!exists) {
        insert();
        info(QStringLiteral("信息成功保存！"));
        clearface();
        return SaveOutcome::Inserted;
    }
    if (!ask(question)) {
        clearface();
        return SaveOutcome::Declined;
    }
    // The update is keyed by the code box; a code that no row has changes nothing, and saying
    // "updated" then would lose the card's input without a trace.
    if (!update()) {
        info(QStringLiteral("未找到该编码的记录，未能更新！"));
        return SaveOutcome::NoRowUpdated;
    }
    info(QStringLiteral("信息成功更新！"));
    clearface();
    return SaveOutcome::Updated;
}

void MasterFileForm::deleteRecord(const QString &question, const QString &refusal,
                                  const std::function<DeleteOutcome()> &remove)
{
    if (!ask(question))
        return;
    // Starts as InUse, so Deleted can only come from remove itself.
    DeleteOutcome outcome = DeleteOutcome::InUse;
    if (!reportFailure([&] { outcome = remove(); }))
        return;
    if (outcome == DeleteOutcome::InUse) {
        info(refusal);
        return;
    }
    clearface();
}

// DbError is handled first so that its own description is shown rather than what(). An exception
// not derived from std::exception still passes through.
bool MasterFileForm::reportFailure(const std::function<void()> &step) const
{
    try {
        step();
        return true;
    } catch (const DbError &e) {
        info(e.description());
    } catch (const std::exception &e) {
        info(QString::fromUtf8(e.what()));
    }
    return false;
}

void MasterFileForm::info(const QString &text) const
{
    MsgBox(text, MsgBoxButtons::Ok, MsgBoxIcon::Information, member().caption);
}

bool MasterFileForm::ask(const QString &question) const
{
    return MsgBox(question, MsgBoxButtons::OkCancel, MsgBoxIcon::None, member().caption) == MsgBoxResult::Ok;
}

QLabel *MasterFileForm::addLabel(QWidget *parent, const QString &text, int left, int top, int width)
{
    auto *label = placeTwips(new QLabel(text, parent), left, top, width, 285);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

QLabel *MasterFileForm::addStar(QWidget *parent, int left, int top)
{
    auto *star = new QLabel(QStringLiteral("*"), parent);
    QFont font = star->font();
    font.setPointSize(24);
    star->setFont(font);
    star->setStyleSheet(QStringLiteral("color: red;"));
    // The label is 405 twips high against 285 for a box, and raising it by half the difference,
    // 60, centres it on the row: with top 300 it spans 240 to 645 and the box 300 to 585.
    star->setGeometry(twips(left), twips(top - 60), twips(240), twips(405));
    return star;
}

QLineEdit *MasterFileForm::addBox(QWidget *parent, const QString &name, int left, int top, int width)
{
    return placeTwips(new QLineEdit(parent), name, left, top, width, 285);
}

QPlainTextEdit *MasterFileForm::addMemo(QWidget *parent, const QString &name, int left, int top, int width, int height,
                                        bool scrollBar)
{
    auto *memo = placeTwips(new QPlainTextEdit(parent), name, left, top, width, height);
    memo->setVerticalScrollBarPolicy(scrollBar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    // Tab moves on to the next widget instead of entering a tab character.
    memo->setTabChangesFocus(true);
    return memo;
}

} // namespace masterdata
