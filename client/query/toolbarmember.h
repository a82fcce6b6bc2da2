#pragma once

#include "client/query/searchexchange.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace query {

// What a form built on ToolbarForm fixes about the frame: its toolbar, how clicks reach it, its list
// query and the points where it departs from the frame. The forms' own steps (save, delete, loading a
// picked row, extra buttons) are virtual functions of ToolbarForm that each form overrides.

enum class MemberKind {
    RecordEditor, // R: master files
    Document,     // D
    Voucher,      // V
    Report,       // B: balances and analyses; the list is the form's main view
    Ledger,       // L: built by the form itself; "查询" goes back to the ledger query dialog
    TypedKey,     // K: dispatch by key, trimmed list values, merged columns, QuitSystem
    Special,      // S
};

enum class Dispatch { ByCaption, ByKey };
enum class PeriodGuard { Purchase, Stock, Sale }; // IsPurClosed, IsStockClosed, IsSaleClosed
enum class PickEvent { None, DoubleClick, Click };

struct ToolbarButton {
    QString caption;
    QString key; // may be empty
    QString picture;
    QList<ToolbarButton> menu; // a drop-down button's entries
};

// The totals row of a report: "合计:" in the label column and the sums of the summed columns, each
// written plain or in the given number format ("#,##0.00").
struct ListTotals {
    int labelColumn = -1;
    QList<int> sumColumns;
    QString format;
    bool isEmpty() const { return labelColumn < 0; }
};

extern const QString kTrapText;     // "未名错误请检查单据是否完整或者数据库连接是否正常！"
extern const QString kTrapTextBang; // the same ending in "!"
extern const QString kEmptyConditionText;

struct ToolbarMember {
    QString form;
    QString caption;
    MemberKind kind = MemberKind::Document;
    Dispatch dispatch = Dispatch::ByCaption;
    bool periodFilter = false;    // the list adds the current year and period
    QList<ToolbarButton> buttons; // the standard six when empty
    QString closeKey = QStringLiteral("stop");

    QList<SearchField> searchFields;
    QString loadHeadings; // the list's headings at load, when they differ from headings
    QString headings;     // set at each list run
    QString select;       // the list's SELECT, without WHERE
    QString listOrder;    // the last sort key of the list: the rows' order where the clerk's leaves it open
    QString emptyConditionText = kEmptyConditionText; // empty: the list runs without a condition
    bool hideListOnEmptyCondition = false;
    bool findEmptiesList = true; // "查询" empties the list before the dialog; off, a cancel keeps it
    bool trimValues = false;     // list cells without leading and trailing blanks
    int mergeColumns = 0;        // columns 0 .. n-1 merge equal neighbouring cells
    ListTotals totals;
    QStringList listDisables; // buttons (by key) turned off when a list is shown
    QStringList listEnables = {QStringLiteral("print")};
    QStringList returnDisables; // buttons turned off when the list is left

    QString trapText = kTrapText; // empty: the error's own description

    QList<PeriodGuard> saveGuards;
    bool saveNeedsDetailView = false; // "存盘" does nothing while the list is shown
    QString saveQuestion;             // asked with OK and Cancel before the save
    QList<PeriodGuard> deleteGuards;
    bool deleteNeedsDetailView = false;
    QString deleteQuestion;
    QString deleteQuestionTitle;

    PickEvent pick = PickEvent::None;
    int pickColumn = 0;                 // -1: the last column
    bool pickHidesList = true;          // a picked row hides the list before it is loaded
    bool pickEmptyRowHidesList = false; // the record editors leave the list on an empty row too

    QString printTitle;  // the caption when empty
    QString exportTitle; // the caption when empty
    bool exportOnlyInList = false;
    bool exportsNothing = false;
    bool detailGridFallback = false; // print and export take the detail grid while the list is hidden;
                                     // print needs the list shown otherwise
    QString exportRight;             // asked with HasRight before exporting

    bool functionKeys = false;    // F5 save, F6 find, F7 print, F8 unload
    bool deleteKeyTooltip = true; // the list's tool tip "按[DEL]健删除所选记录"
    QString ledgerQueryDialog;    // the dialog "查询" of a ledger brings back

    // Whether the list ends with a "合计:" row above its closing empty row: the reports with totals and
    // the ledgers, which write their own. Print and export tell the servers, whose charts leave it out.
    bool listEndsWithTotals() const { return !totals.isEmpty() || kind == MemberKind::Ledger; }
};

// The standard buttons: "存盘" add, "删除" kill, "查询" find, "打印" print, "导出" Export, "退出" stop.
QList<ToolbarButton> standardToolbarButtons();

// Every form built on the frame, in the order of the member table.
const QList<ToolbarMember> &toolbarMembers();
// The member of that form name; the program stops on an unknown name, a fault of the code.
const ToolbarMember &toolbarMember(const QString &form);

} // namespace query
