#pragma once

#include "client/masterdata/masterfile_store.h"
#include "client/query/toolbarform.h"

#include <functional>

class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace masterdata {

// The frame of the product, customer and vendor editors: one record in boxes on the panel Picture1,
// saved by inserting it or, after a question, updating it; deleted after a confirmation unless
// other data uses it; found through the query dialog into MsgFind, from which a double click loads
// a record back. The boxes neither colour on focus nor move on Enter.
class MasterFileForm : public query::ToolbarForm {
    Q_OBJECT
public:
    explicit MasterFileForm(const QString &formName, QWidget *parent = nullptr);

    // Empties the member's boxes.
    virtual void clearface() = 0;

    QFrame *Picture1 = nullptr;

protected:
    enum class SaveOutcome { Inserted, Updated, Declined, NoRowUpdated };

    // The box that holds the record's code.
    virtual QLineEdit *keyBox() const = 0;
    // The member's loader for a code picked in the list.
    virtual void loadRecord(const QString &code) = 0;

    bool deleteAllowed() override;
    void loadPickedRow(const QString &key) override;

    // "信息不全不能保存！" when one of the texts is empty.
    bool requireFilled(const QStringList &texts) const;
    // Inserts a new record, or asks the question and updates it; reports the outcome and clears the
    // boxes, except after an update that found no row, which keeps the card. Failures propagate.
    SaveOutcome saveRecord(bool exists, const QString &question, const std::function<void()> &insert,
                           const std::function<bool()> &update);
    // Asks, then deletes unless the record is in use; the boxes are cleared after a delete. A failure
    // shows its own description.
    void deleteRecord(const QString &question, const QString &refusal, const std::function<DeleteOutcome()> &remove);
    // Runs a step that has no trap of its own; a failure shows its description. False on failure.
    bool reportFailure(const std::function<void()> &step) const;
    void info(const QString &text) const;
    bool ask(const QString &question) const;

    // Layout helpers for the record area, in twips.
    QLabel *addLabel(QWidget *parent, const QString &text, int left, int top, int width = 1080);
    QLabel *addStar(QWidget *parent, int left, int top);
    QLineEdit *addBox(QWidget *parent, const QString &name, int left, int top, int width);
    QPlainTextEdit *addMemo(QWidget *parent, const QString &name, int left, int top, int width, int height,
                            bool scrollBar);
};

} // namespace masterdata
