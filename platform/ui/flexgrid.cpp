#include "platform/ui/flexgrid.h"

#include "platform/ui/keys.h"
#include "platform/ui/twips.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPalette>
#include <QTimer>

namespace {

Qt::Alignment qtAlignment(int flexAlignment, const QString &text)
{
    Qt::Alignment h;
    Qt::Alignment v = Qt::AlignVCenter;
    switch (flexAlignment) {
    case FlexGrid::flexAlignLeftTop:
        return Qt::AlignLeft | Qt::AlignTop;
    case FlexGrid::flexAlignLeftCenter:
        return Qt::AlignLeft | Qt::AlignVCenter;
    case FlexGrid::flexAlignLeftBottom:
        return Qt::AlignLeft | Qt::AlignBottom;
    case FlexGrid::flexAlignCenterTop:
        return Qt::AlignHCenter | Qt::AlignTop;
    case FlexGrid::flexAlignCenterCenter:
        return Qt::AlignCenter;
    case FlexGrid::flexAlignCenterBottom:
        return Qt::AlignHCenter | Qt::AlignBottom;
    case FlexGrid::flexAlignRightTop:
        return Qt::AlignRight | Qt::AlignTop;
    case FlexGrid::flexAlignRightCenter:
        return Qt::AlignRight | Qt::AlignVCenter;
    case FlexGrid::flexAlignRightBottom:
        return Qt::AlignRight | Qt::AlignBottom;
    default: {
        // General: numbers to the right, texts to the left.
        bool isNumber = false;
        QString plain = text.trimmed();
        plain.remove(QLatin1Char(','));
        plain.toDouble(&isNumber);
        h = isNumber ? Qt::AlignRight : Qt::AlignLeft;
        return h | v;
    }
    }
}

// Where a cell keeps an alignment of its own; a cell without one follows its column.
constexpr int kCellAlignmentRole = Qt::UserRole + 1;

} // namespace

FlexGrid::FlexGrid(QWidget *parent) : QTableWidget(parent)
{
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    verticalHeader()->setDefaultSectionSize(twips(255));
    verticalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setMinimumSectionSize(0);
    horizontalHeader()->setDefaultSectionSize(twips(960));
    m_backColorFixed = palette().color(QPalette::Button);
    setRows(2);
    setCols(2);
    connect(this, &QTableWidget::currentCellChanged, this, [this](int r, int c, int oldR, int oldC) {
        if (m_moving || r < 0 || c < 0)
            return;
        if (oldR >= 0 && oldC >= 0)
            emit LeaveCell();
        m_row = r;
        m_col = c;
        emit RowColChange();
        emit EnterCell();
    });
}

void FlexGrid::setRows(int n)
{
    n = qMax(n, m_fixedRows);
    const int old = rowCount();
    setRowCount(n);
    m_mergeRow.resize(n, false);
    for (int r = old; r < n; ++r)
        for (int c = 0; c < columnCount(); ++c)
            styleCell(r, c);
    if (m_row >= n)
        m_row = qMax(0, n - 1);
    scheduleMerges();
}

void FlexGrid::setCols(int n)
{
    n = qMax(n, m_fixedCols);
    const int old = columnCount();
    setColumnCount(n);
    m_colAlignment.resize(n, flexAlignGeneral);
    m_mergeCol.resize(n, false);
    for (int c = old; c < n; ++c)
        for (int r = 0; r < rowCount(); ++r)
            styleCell(r, c);
    if (m_col >= n)
        m_col = qMax(0, n - 1);
    scheduleMerges();
}

void FlexGrid::setFixedRows(int n)
{
    m_fixedRows = qMax(0, n);
    if (rowCount() < m_fixedRows)
        setRows(m_fixedRows);
    restyleAll();
}

void FlexGrid::setFixedCols(int n)
{
    m_fixedCols = qMax(0, n);
    if (columnCount() < m_fixedCols)
        setCols(m_fixedCols);
    restyleAll();
}

const QTableWidgetItem *FlexGrid::cellIfAny(int r, int c) const
{
    if (r < 0 || c < 0 || r >= rowCount() || c >= columnCount())
        return nullptr;
    return item(r, c);
}

QTableWidgetItem *FlexGrid::cell(int r, int c)
{
    if (r < 0 || c < 0 || r >= rowCount() || c >= columnCount())
        return nullptr;
    QTableWidgetItem *it = item(r, c);
    if (!it) {
        it = new QTableWidgetItem;
        it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        setItem(r, c, it);
        styleCell(r, c);
    }
    return it;
}

void FlexGrid::styleCell(int r, int c)
{
    QTableWidgetItem *it = item(r, c);
    if (!it)
        return;
    if (r < m_fixedRows || c < m_fixedCols)
        it->setBackground(m_backColorFixed);
    alignCell(r, c);
}

void FlexGrid::alignCell(int r, int c)
{
    QTableWidgetItem *it = item(r, c);
    if (!it)
        return;
    const QVariant own = it->data(kCellAlignmentRole);
    if (own.isValid())
        it->setTextAlignment(qtAlignment(own.toInt(), it->text()));
    else if (r < m_fixedRows || c < m_fixedCols)
        it->setTextAlignment(Qt::AlignCenter);
    else
        it->setTextAlignment(qtAlignment(ColAlignment(c), it->text()));
}

void FlexGrid::restyleAll()
{
    for (int r = 0; r < rowCount(); ++r)
        for (int c = 0; c < columnCount(); ++c)
            styleCell(r, c);
}

QString FlexGrid::TextMatrix(int r, int c) const
{
    const QTableWidgetItem *it = cellIfAny(r, c);
    return it ? it->text() : QString();
}

void FlexGrid::setTextMatrix(int r, int c, const QString &text)
{
    QTableWidgetItem *it = cell(r, c);
    if (!it)
        return;
    it->setText(text);
    if (CellAlignment(r, c) == flexAlignGeneral)
        styleCell(r, c);
    scheduleMerges();
}

void FlexGrid::moveCurrent(int r, int c)
{
    m_moving = true;
    if (r >= 0 && c >= 0 && r < rowCount() && c < columnCount())
        setCurrentCell(r, c);
    m_moving = false;
}

void FlexGrid::setRow(int r)
{
    if (r < 0 || r >= rowCount())
        return;
    m_row = r;
    moveCurrent(m_row, m_col);
}

void FlexGrid::setCol(int c)
{
    if (c < 0 || c >= columnCount())
        return;
    m_col = c;
    moveCurrent(m_row, m_col);
}

int FlexGrid::ColWidth(int c) const
{
    return toTwips(columnWidth(c));
}

void FlexGrid::setColWidth(int c, int twipsWidth)
{
    setColumnWidth(c, twips(qMax(0, twipsWidth)));
}

int FlexGrid::RowHeight(int r) const
{
    return toTwips(rowHeight(r));
}

void FlexGrid::setRowHeight(int r, int twipsHeight)
{
    QTableWidget::setRowHeight(r, twips(qMax(0, twipsHeight)));
}

void FlexGrid::setColAlignment(int c, int alignment)
{
    if (c < 0 || c >= m_colAlignment.size())
        return;
    m_colAlignment[c] = alignment;
    for (int r = 0; r < rowCount(); ++r)
        styleCell(r, c);
}

int FlexGrid::CellAlignment(int r, int c) const
{
    const QTableWidgetItem *it = cellIfAny(r, c);
    const QVariant own = it ? it->data(kCellAlignmentRole) : QVariant();
    return own.isValid() ? own.toInt() : ColAlignment(c);
}

void FlexGrid::setCellAlignment(int r, int c, int alignment)
{
    QTableWidgetItem *it = cell(r, c);
    if (!it)
        return;
    it->setData(kCellAlignmentRole, alignment);
    alignCell(r, c);
}

void FlexGrid::setFormatString(const QString &format)
{
    m_formatString = format;
    const QStringList parts = format.split(QLatin1Char('|'));
    setCols(parts.size());
    if (rowCount() < 1)
        setRows(1);
    const QFontMetrics metrics(font());
    for (int c = 0; c < parts.size(); ++c) {
        QString text = parts[c];
        if (!text.isEmpty() && QStringLiteral("<^>").contains(text.at(0))) {
            const QChar a = text.at(0);
            text.remove(0, 1);
            setColAlignment(c, a == QLatin1Char('<')   ? flexAlignLeftCenter
                               : a == QLatin1Char('^') ? flexAlignCenterCenter
                                                       : flexAlignRightCenter);
        }
        setTextMatrix(0, c, text);
        setColumnWidth(c, metrics.horizontalAdvance(text) + 8);
    }
}

void FlexGrid::setMergeCells(int mode)
{
    m_mergeCells = mode;
    if (mode == flexMergeNever)
        clearSpans();
    scheduleMerges();
}

void FlexGrid::setMergeCol(int c, bool on)
{
    if (c >= 0 && c < m_mergeCol.size()) {
        m_mergeCol[c] = on;
        scheduleMerges();
    }
}

void FlexGrid::setMergeRow(int r, bool on)
{
    if (r >= 0 && r < m_mergeRow.size()) {
        m_mergeRow[r] = on;
        scheduleMerges();
    }
}

void FlexGrid::scheduleMerges()
{
    if (m_mergeCells == flexMergeNever || m_mergePending)
        return;
    m_mergePending = true;
    QTimer::singleShot(0, this, [this] { refreshMerges(); });
}

// Equal neighbouring texts in a merging column or row are shown as one cell.
void FlexGrid::refreshMerges()
{
    m_mergePending = false;
    clearSpans();
    if (m_mergeCells == flexMergeNever)
        return;
    QList<QList<bool>> covered(rowCount(), QList<bool>(columnCount(), false));
    for (int r = 0; r < rowCount(); ++r) {
        if (!MergeRow(r))
            continue;
        for (int c = 0; c < columnCount();) {
            int end = c + 1;
            while (end < columnCount() && !TextMatrix(r, c).isEmpty() && TextMatrix(r, end) == TextMatrix(r, c))
                ++end;
            if (end - c > 1) {
                setSpan(r, c, 1, end - c);
                for (int k = c; k < end; ++k)
                    covered[r][k] = true;
            }
            c = end;
        }
    }
    for (int c = 0; c < columnCount(); ++c) {
        if (!MergeCol(c))
            continue;
        for (int r = 0; r < rowCount();) {
            int end = r + 1;
            while (end < rowCount() && !covered[r][c] && !covered[end][c] && !TextMatrix(r, c).isEmpty() &&
                   TextMatrix(end, c) == TextMatrix(r, c))
                ++end;
            if (end - r > 1)
                setSpan(r, c, end - r, 1);
            r = end;
        }
    }
}

QRect FlexGrid::cellRect(int r, int c) const
{
    const QRect inViewport = visualRect(model()->index(r, c));
    return inViewport.translated(viewport()->pos());
}

int FlexGrid::CellLeft() const
{
    return toTwips(cellRect(m_row, m_col).left());
}

int FlexGrid::CellTop() const
{
    return toTwips(cellRect(m_row, m_col).top());
}

int FlexGrid::CellWidth() const
{
    return toTwips(cellRect(m_row, m_col).width());
}

int FlexGrid::CellHeight() const
{
    return toTwips(cellRect(m_row, m_col).height());
}

void FlexGrid::AddItem(const QString &itemText, int index)
{
    const int at = (index < 0 || index > rowCount()) ? rowCount() : index;
    insertRow(at);
    m_mergeRow.insert(at, false);
    const QStringList parts = itemText.split(QLatin1Char('\t'));
    for (int c = 0; c < columnCount(); ++c) {
        cell(at, c);
        if (c < parts.size())
            setTextMatrix(at, c, parts[c]);
    }
}

void FlexGrid::RemoveItem(int index)
{
    if (index < m_fixedRows || index >= rowCount())
        return;
    if (rowCount() - m_fixedRows <= 1) {
        for (int c = 0; c < columnCount(); ++c)
            setTextMatrix(index, c, QString());
        return;
    }
    removeRow(index);
    m_mergeRow.removeAt(index);
    if (m_row >= rowCount())
        m_row = rowCount() - 1;
    scheduleMerges();
}

void FlexGrid::Clear()
{
    for (int r = 0; r < rowCount(); ++r)
        for (int c = 0; c < columnCount(); ++c)
            if (QTableWidgetItem *it = item(r, c))
                it->setText(QString());
    scheduleMerges();
}

QColor FlexGrid::CellBackColor() const
{
    const QTableWidgetItem *it = cellIfAny(m_row, m_col);
    return it ? it->background().color() : QColor();
}

void FlexGrid::setCellBackColor(const QColor &colour)
{
    setCellBackColor(m_row, m_col, colour);
}

QColor FlexGrid::CellForeColor() const
{
    const QTableWidgetItem *it = cellIfAny(m_row, m_col);
    return it ? it->foreground().color() : QColor();
}

void FlexGrid::setCellForeColor(const QColor &colour)
{
    setCellForeColor(m_row, m_col, colour);
}

void FlexGrid::setCellBackColor(int r, int c, const QColor &colour)
{
    if (QTableWidgetItem *it = cell(r, c))
        it->setBackground(colour);
}

void FlexGrid::setCellForeColor(int r, int c, const QColor &colour)
{
    if (QTableWidgetItem *it = cell(r, c))
        it->setForeground(colour);
}

bool FlexGrid::CellFontBold() const
{
    const QTableWidgetItem *it = cellIfAny(m_row, m_col);
    return it && it->font().bold();
}

void FlexGrid::setCellFontBold(bool bold)
{
    if (QTableWidgetItem *it = cell(m_row, m_col)) {
        QFont f = it->font();
        f.setBold(bold);
        it->setFont(f);
    }
}

void FlexGrid::setBackColorFixed(const QColor &colour)
{
    m_backColorFixed = colour;
    restyleAll();
}

GridSnapshot FlexGrid::snapshot() const
{
    GridSnapshot s(rowCount(), columnCount());
    s.setFixedRows(m_fixedRows);
    s.setMergeCells(m_mergeCells);
    s.setRow(m_row);
    s.setCol(m_col);
    for (int c = 0; c < columnCount(); ++c) {
        s.setMergeCol(c, MergeCol(c));
        s.setColWidth(c, ColWidth(c));
    }
    for (int r = 0; r < rowCount(); ++r) {
        s.setMergeRow(r, MergeRow(r));
        s.setRowHeight(r, RowHeight(r));
        for (int c = 0; c < columnCount(); ++c)
            s.setTextMatrix(r, c, TextMatrix(r, c));
    }
    return s;
}

void FlexGrid::keyPressEvent(QKeyEvent *event)
{
    int code = vbKeyCode(event);
    if (code != 0) {
        emit KeyDown(code, vbShiftState(event));
        if (code == 0)
            return;
    }
    int ascii = vbKeyAscii(event);
    if (ascii != 0) {
        emit KeyPress(ascii);
        return;
    }
    QTableWidget::keyPressEvent(event);
}

void FlexGrid::mouseReleaseEvent(QMouseEvent *event)
{
    QTableWidget::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton)
        emit Click();
}

void FlexGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    QTableWidget::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        emit DblClick();
}
