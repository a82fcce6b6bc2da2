#pragma once

#include "client/masterdata/codetable_store.h"

#include <QAbstractTableModel>
#include <QList>

namespace masterdata {

// The rows of one code table behind the editor's grid, written back through the store: a changed
// cell at once, a new row (typed on the empty last line) when the operator leaves it. Failures are
// reported through failed() and leave the model as it was.
class CodeTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    CodeTableModel(const CodeTableDef &def, QObject *parent = nullptr);

    void setConnectionString(const QString &connString) { m_connString = connString; }
    // Reads the table again; pending input on the new line goes.
    void Refresh();

    bool AllowAddNew() const { return m_allowAddNew; }
    bool AllowUpdate() const { return m_allowUpdate; }
    bool AllowDelete() const { return m_allowDelete; }
    void setPermissions(bool addNew, bool update, bool remove);

    // Stored rows, without the new line.
    int recordCount() const { return m_rows.size(); }
    bool isNewLine(int row) const { return m_allowAddNew && row == m_rows.size(); }
    // Writes the typed new line as a row; false when there was nothing to write or the database refused.
    bool submitNewLine();
    // Deletes one stored row; false when it failed (reported) or the row is no stored one.
    bool deleteRecord(int row);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

signals:
    void failed(const QString &description);

private:
    bool runReported(const std::function<void()> &step);
    void clearNewLine();

    CodeTableDef m_def;
    QString m_connString;
    QList<CodeTableRow> m_rows;
    QVariantList m_newLine;
    bool m_newLineTyped = false;
    bool m_allowAddNew = false;
    bool m_allowUpdate = false;
    bool m_allowDelete = false;
};

} // namespace masterdata
