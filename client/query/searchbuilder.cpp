/*
 * Turns one line of the query dialog into a clause of a SearchCondition. The input is checked
 * against the form's field lists, then the field's kind decides which values are read and which
 * relations are allowed. Two results are built side by side: the clause, with bare values for the
 * query, and a readable text for display. The condition changes only at the end, so any outcome
 * but Added leaves it as it was.
 */
#include "client/query/searchbuilder.h"

#include "client/shell/procedures/splitfield.h"

namespace query {

namespace {

QString shortDate(const QDate &d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

QString quoted(const QString &text)
{
    return QStringLiteral(" '") + text + QLatin1Char('\'');
}

} // namespace

ClauseOutcome addSearchClause(SearchCondition &condition, SearchJoin join, const ClauseInput &in,
                              const QStringList &fieldNames, const QStringList &fieldCaptions,
                              const QList<SearchValueType> &fieldTypes)
{
    // Judged by the display text, not by a count of clauses, so the text must be kept in step with
    // the clauses.
    const bool firstClause = condition.displayText().isEmpty();
    // A negative field index, as from a combo with nothing selected, counts as the first field.
    const int k = in.field < 0 ? 0 : in.field;
    if (k >= fieldNames.size() || k >= fieldCaptions.size() || fieldNames[k].isEmpty())
        return ClauseOutcome::Failed;
    const std::optional<SearchRelation> relation = searchRelationFromText(in.relation);
    if (!relation)
        return ClauseOutcome::Failed;
    const QString &caption = fieldCaptions[k];
    const QString r = in.relation;

    SearchClause clause;
    clause.join = join;
    clause.expression = fieldNames[k];
    clause.kind = searchFieldKind(in.fieldListText);
    clause.relation = *relation;
    // The types list may be shorter than the names: value() falls back to Text instead of reading
    // past the end.
    clause.valueType = fieldTypes.value(k, SearchValueType::Text);
    QString shown;

    switch (clause.kind) {
    case SearchFieldKind::Date: {
        const QString d1 = shortDate(in.date1);
        const QString d2 = shortDate(in.date2);
        if (*relation == SearchRelation::Between) {
            // Equal dates pass and give a one-day range; only a reversed range is dropped.
            if (in.date1 > in.date2)
                return ClauseOutcome::Dropped;
            clause.value = d1;
            clause.value2 = d2;
            shown = caption + QStringLiteral(">=") + QStringLiteral(" '") + d1 + QStringLiteral(" '") +
                    QStringLiteral(" and ") + caption + QStringLiteral("=<") + QLatin1Char('\'') + d2 +
                    QLatin1Char('\'');
        } else if (*relation == SearchRelation::Like) {
            return ClauseOutcome::RelationError;
        } else {
            clause.value = d1;
            shown = caption + r + quoted(d1);
        }
        if (join == SearchJoin::Or && firstClause)
            shown = QStringLiteral("  ") + shown;
        break;
    }
    case SearchFieldKind::Vendor:
    case SearchFieldKind::Customer:
    case SearchFieldKind::Product: {
        if (*relation == SearchRelation::Between)
            return ClauseOutcome::RelationError;
        const QString &combo = clause.kind == SearchFieldKind::Vendor     ? in.vendorText
                               : clause.kind == SearchFieldKind::Customer ? in.customerText
                                                                          : in.productText;
        // The combo holds "code | name". For "V01 | Acme", a caption containing 编码 (code) asks for
        // part 1, the V01 side; any other caption asks for part 2, the Acme side.
        const QString part =
            shell::SplitField(combo, QStringLiteral("|"), caption.contains(QStringLiteral("编码")) ? 1 : 2);
        clause.value = *relation == SearchRelation::Like ? likeEscaped(part) : part;
        shown = caption + r + quoted(part);
        break;
    }
    case SearchFieldKind::Plain: {
        // An empty value is refused here only for an OR clause; an AND clause goes on to the
        // checks below.
        if (join == SearchJoin::Or && in.value.isEmpty())
            return ClauseOutcome::MissingValue;
        if (*relation == SearchRelation::Between)
            return ClauseOutcome::UnsuitableRelation;
        const QString trimmed = in.value.trimmed();
        // The server would have refused such a comparison only when the list ran; say it at once.
        if (clause.valueType == SearchValueType::Number && *relation != SearchRelation::Like && !searchNumber(trimmed))
            return ClauseOutcome::NotANumber;
        // The display wraps the trimmed text itself in % signs, so the user sees what was typed
        // and not the pattern built for the query.
        if (*relation == SearchRelation::Like) {
            clause.value = likeContainsPattern(trimmed);
            shown = caption + QLatin1Char(' ') + r + QStringLiteral(" '%") + trimmed + QStringLiteral("%'");
        } else {
            clause.value = trimmed;
            shown = caption + r + quoted(in.value);
        }
        break;
    }
    }

    QString display = condition.displayText();
    if (!firstClause)
        display += join == SearchJoin::Or ? QStringLiteral(" or ") : QStringLiteral(" and ");
    condition.setDisplayText(display + shown);
    // The clause carries its own join, set above, so the joining word added to the display has to
    // match it.
    condition.append(clause);
    return ClauseOutcome::Added;
}

} // namespace query
