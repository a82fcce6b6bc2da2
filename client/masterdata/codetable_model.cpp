/*
 * Feeds an editable grid from rows held in memory and sends the edits to the database through the
 * store functions. Refresh fills the rows; setData writes a changed stored cell at once but only
 * collects input on the extra last line, which submitNewLine later inserts as one row. Database
 * errors leave through the failed signal by way of runReported. The permission flags decide
 * whether the extra line exists and which cells can be edited, and the connection string has to be
 * set before the first Refresh.
 */
#include "client/masterdata/codetable_model.h"

#include "platform/db/db.h"

#include <functional>

namespace masterdata {

CodeTableModel::CodeTableModel(const CodeTableDef &def, QObject *parent) : QAbstractTableModel(parent), m_def(def)
{
    clearNewLine();
}

void CodeTableModel::clearNewLine()
{
    m_newLine = QVariantList(m_def.columns.size());
    m_newLineTyped = false;
}

// Only DbError is caught; another exception passes on to the caller. A step hands its result out
// through a captured variable, which counts only when this returns true.
bool CodeTableModel::runReported(const std::function<void()> &step)
{
    try {
        step();
        return true;
    } catch (const DbError &e) {
        emit failed(e.description());
    }
    return false;
}

void CodeTableModel::Refresh()
{
    // Read into a local list first, so a failed read keeps the old rows. The pending new line is
    // cleared in both cases.
    QList<CodeTableRow> rows;
    const bool read = runReported([&] { rows = loadCodeTable(m_connString, m_def); });
    beginResetModel();
    if (read)
        m_rows = rows;
    clearNewLine();
    endResetModel();
}

void CodeTableModel::setPermissions(bool addNew, bool update, bool remove)
{
    // With adding unchanged the number of lines stays the same and a repaint is enough. Otherwise
    // the extra line appears or goes, and the model is reset.
    if (addNew == m_allowAddNew) {
        m_allowUpdate = update;
        m_allowDelete = remove;
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
        return;
    }
    beginResetModel();
    m_allowAddNew = addNew;
    m_allowUpdate = update;
    m_allowDelete = remove;
    endResetModel();
}

bool CodeTableModel::submitNewLine()
{
    if (!m_newLineTyped)
        return false;
    CodeTableRow row;
    // A refused insert returns before clearNewLine, so the typed values stay on the line for
    // another try.
    if (!runReported([&] { row = insertCodeRow(m_connString, m_def, m_newLine); }))
        return false;
    // With 3 stored rows the new line is row 3; the written row keeps that number and the fresh
    // new line becomes row 4.
    const int at = m_rows.size();
    // The written row takes the new line's place, and a fresh new line follows it.
    m_rows.append(row);
    clearNewLine();
    emit dataChanged(index(at, 0), index(at, columnCount() - 1));
    if (m_allowAddNew) {
        beginInsertRows({}, at + 1, at + 1);
        endInsertRows();
    }
    return true;
}

bool CodeTableModel::deleteRecord(int row)
{
    if (row < 0 || row >= m_rows.size())
        return false;
    RowWrite outcome = RowWrite::Gone;
    if (!runReported([&] { outcome = deleteCodeRow(m_connString, m_def, m_rows[row]); }))
        return false;
    // The row also leaves the grid when the outcome is Gone, since the database no longer holds it
    // under this key; the result is then false.
    beginRemoveRows({}, row, row);
    m_rows.removeAt(row);
    endRemoveRows();
    return outcome == RowWrite::Written;
}

int CodeTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows.size() + (m_allowAddNew ? 1 : 0);
}

int CodeTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_def.columns.size();
}

QVariant CodeTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const CodeColumnType type = m_def.columns.at(index.column()).type;
    // A row number past the stored rows can only be the new line, so its cells come from
    // m_newLine.
    const QVariant value = index.row() < m_rows.size() ? m_rows.at(index.row()).values.value(index.column())
                                                       : m_newLine.value(index.column());
    return codeCellText(type, value);
}

QVariant CodeTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < m_def.columns.size() ? QVariant(m_def.columns.at(section).heading)
                                                              : QVariant();
    return isNewLine(section) ? QVariant(QStringLiteral("*")) : QVariant();
}

Qt::ItemFlags CodeTableModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (!index.isValid() || !m_def.columns.at(index.column()).editable)
        return f;
    if (isNewLine(index.row()) ? m_allowAddNew : m_allowUpdate)
        f |= Qt::ItemIsEditable;
    return f;
}

bool CodeTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const CodeTableColumn &column = m_def.columns.at(index.column());
    // Conversion comes before either branch, so text that does not fit the column reaches neither
    // the new line nor the database.
    const std::optional<QVariant> typed = codeCellValue(column.type, value.toString());
    if (!typed) {
        emit failed(QStringLiteral("数据类型不匹配：") + column.heading);
        return false;
    }
    if (isNewLine(index.row())) {
        m_newLine[index.column()] = *typed;
        m_newLineTyped = true;
        emit dataChanged(index, index);
        return true;
    }
    CodeTableRow &row = m_rows[index.row()];
    // Leaving a cell with its old value counts as success without a database write.
    if (row.values.value(index.column()) == *typed)
        return true;
    RowWrite outcome = RowWrite::Written;
    // The row is passed by reference: on success updateCodeCell itself puts the new value and key
    // into m_rows.
    if (!runReported([&] { outcome = updateCodeCell(m_connString, m_def, row, index.column(), *typed); }))
        return false;
    if (outcome == RowWrite::Gone) {
        emit failed(QStringLiteral("该记录已被其他用户修改或删除，未能更新！"));
        return false;
    }
    emit dataChanged(index, index);
    return true;
}

} // namespace masterdata
