/*
 * Creates, fills and reads the account sets that benchmarks run on, in SQLite and, when
 * TRADIVO_BENCH_PG is set, in PostgreSQL too. The filling functions leave the transaction to their
 * caller, and addBenchProducts() and addStockInPeriod() select from the counter tables, so
 * createBenchCounters() has to run before them. The reading functions take one query through
 * different layers, from QSqlQuery down to the engines' C interfaces, so that their costs can be
 * compared. runGrowth() posts the same number of documents in a small and a large set by turns and
 * compares the times. Failures travel as exceptions, which exitCodeOf() turns into exit codes.
 */
#include "bench/bench_support.h"

#include <QCoreApplication>
#include <QSqlRecord>

#include <optional>

#include "platform/db/pgconnection.h"
#include "platform/db/pgrows.h"
#include "platform/db/sqliteconnection.h"
#include "schema/accountset.h"

// Drops first, because a run that ended early may have left a set of the same name. The destructor
// does not run if the creation throws, so such a set stays until the next drop.
BenchAccountSet::BenchAccountSet(const ConnInfo &info) : m_info(info)
{
    dropAccountSet(m_info);
    createAccountSet(m_info);
    m_connString = buildConnString(m_info);
}

BenchAccountSet::~BenchAccountSet()
{
    // A destructor must not let an exception out, or the program terminates. A failed drop is
    // therefore only reported.
    try {
        dropAccountSet(m_info);
    } catch (const DbError &e) {
        std::fprintf(stderr, "could not drop the benchmark's account set: %s\n", qPrintable(e.description()));
    }
}

QString BenchAccountSet::backendName() const
{
    return m_info.backend == Backend::SQLite ? QStringLiteral("SQLite") : QStringLiteral("PostgreSQL");
}

// SQLite comes first and PostgreSQL second if it is there. runGrowth() relies on two calls giving
// lists of the same length and order.
QList<BenchBackend> benchBackends(const QString &folder, const QString &catalog)
{
    ConnInfo sqlite;
    sqlite.backend = Backend::SQLite;
    sqlite.dataSource = folder;
    sqlite.catalog = catalog;
    QList<BenchBackend> backends{{QStringLiteral("SQLite"), sqlite}};
    const QString pg = qEnvironmentVariable("TRADIVO_BENCH_PG");
    if (!pg.isEmpty()) {
        std::optional<ConnInfo> info = parseConnString(pg);
        if (!info || info->backend != Backend::PostgreSQL)
            throw std::invalid_argument("TRADIVO_BENCH_PG is not a PostgreSQL ConnString");
        // The catalogue of the ConnString is replaced, since BenchAccountSet drops the one it is
        // given. The process id keeps two runs on one server apart: tradivo_bench in process 4711
        // becomes tradivo_bench_4711.
        info->catalog = QStringLiteral("%1_%2").arg(catalog).arg(QCoreApplication::applicationPid());
        backends.append({QStringLiteral("PostgreSQL"), *info});
    }
    return backends;
}

void createBenchCounters(Db &db, int numbers, int products)
{
    db.exec(QStringLiteral("CREATE TABLE bench_n (i INTEGER PRIMARY KEY)"));
    // Fills bench_n with 0 to numbers - 1. The bound is the last value wanted: for 3 numbers it is
    // 2, and the recursion gives 0, 1 and 2. The starting row is there even when numbers is 0.
    db.exec(QStringLiteral("WITH RECURSIVE c(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM c WHERE i < ?) "
                           "INSERT INTO bench_n (i) SELECT i FROM c"),
            {numbers - 1});
    // Puts the codes of productCode() in a table, so that later inserts can join to them inside
    // the database instead of sending each row from here.
    db.exec(QStringLiteral("CREATE TABLE bench_prd (n INTEGER PRIMARY KEY, code TEXT NOT NULL)"));
    QSqlQuery q = preparedStatement(db, QStringLiteral("INSERT INTO bench_prd (n, code) VALUES (?, ?)"));
    for (int i = 0; i < products; ++i)
        db::changed(q, {i, productCode(i)});
}

// The returned id is what the stock rows carry as Invid.
qint64 addWarehouse(Db &db)
{
    QSqlQuery q = db.query();
    prepareOrThrow(q, QStringLiteral("INSERT INTO B_Deptment (deptcode, deptname) VALUES (?, ?) RETURNING id"));
    bindValues(q, {QStringLiteral("01"), QStringLiteral("总库")});
    return insertReturningId(q);
}

void addVendors(Db &db, int count)
{
    QSqlQuery q =
        preparedStatement(db, QStringLiteral("INSERT INTO B_VercherDetail (VencherID, VencherName) VALUES (?, ?)"));
    for (int v = 0; v < count; ++v)
        db::changed(q, {vendorCode(v), QStringLiteral("供应商%1").arg(v)});
}

void addCatalogue(Db &db, int count)
{
    QSqlQuery q = preparedStatement(
        db, QStringLiteral("INSERT INTO B_PrdFile (PrdCode, PrdName, guige, unit) VALUES (?, ?, ?, ?)"));
    for (int p = 0; p < count; ++p)
        db::changed(q, {productCode(p), QStringLiteral("产品%1").arg(p), QStringLiteral("规格"), QStringLiteral("件")});
}

void addBenchProducts(Db &db)
{
    // One INSERT from bench_prd makes the whole catalogue. The remainder gives 50 different
    // specifications, so products 3 and 53 share one.
    db.exec(
        QStringLiteral("INSERT INTO B_PrdFile (PrdCode, PrdName, guige, unit, FZCode) "
                       "SELECT code, '产品名称' || code, '规格' || CAST(n % 50 AS TEXT), '个', code FROM bench_prd"));
}

// Vendors and documents are both counted off bench_n, so that table must hold at least as many
// numbers as the larger of the two; with fewer, the inserts quietly make fewer rows.
void addStockInPeriod(Db &db, int documents, int vendors)
{
    db.exec(QStringLiteral("INSERT INTO B_VercherDetail (VencherID, VencherName, fzcode) "
                           "SELECT 'V' || CAST(i AS TEXT), '供应商有限公司' || CAST(i AS TEXT), 'v' || CAST(i AS TEXT) "
                           "FROM bench_n WHERE i < ?"),
            {vendors});
    // The casts give the two bare markers a type, which PostgreSQL cannot tell from a SELECT list.
    // Document i goes to vendor i % vendors, so vendors is bound before documents and must not be
    // 0.
    db.exec(QStringLiteral("INSERT INTO Inv_InFile (iyear, iperiod, numid, INVID, PurCode, VencherID, TUserName, "
                           "InvClass, InvName, pctime, flag, CheckFlag) "
                           "SELECT CAST(? AS INTEGER), CAST(? AS INTEGER), i + 1, 'RK' || CAST(i + 1 AS TEXT), "
                           "'HT' || CAST(i % 977 AS TEXT), 'V' || CAST(i % ? AS TEXT), '张三', '采购入库', "
                           "'一号库房', '2026-03-' || substr('0' || CAST(1 + i % 28 AS TEXT), -2), 'Y', 'Y' "
                           "FROM bench_n WHERE i < ?"),
            {largeset::kYear, largeset::kPeriod, vendors, documents});
    db.exec(QStringLiteral("INSERT INTO Inv_InDetail (ID, PrdCode, qty) "
                           "SELECT f.id, p.code, 2 + (f.numid + k.i) % 7 FROM Inv_InFile f "
                           "JOIN bench_n k ON k.i < ? JOIN bench_prd p ON p.n = (f.numid * 10 + k.i) % ? "
                           "WHERE f.iyear = ? AND f.iperiod = ?"),
            {largeset::kLinesPerDocument, largeset::kProducts, largeset::kYear, largeset::kPeriod});
}

void addStoredLines(Db &db, int lines, int openItems)
{
    // Each document has ten lines and stands in four tables, hence 40: 10,000 lines make 250
    // documents of each kind and 1,000,000 make 25,000. Fewer than 40 lines still make one of
    // each.
    const int documents = std::max(1, lines / 40);
    const QString numbers =
        QStringLiteral("WITH RECURSIVE c(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM c WHERE i < ?) ");
    // One SELECT feeds four header tables, so each INSERT must name its seven columns in this
    // order. The year 2020 and the numbers from 900000000 keep these rows apart from the documents
    // being measured, and the lines and balances find them by that period.
    const QString header = QStringLiteral(
        "SELECT 2020, 1, 900000000 + i, 'ZZ' || CAST(i AS TEXT), 'ZP' || CAST(i % 500 AS TEXT), '2020-01-15', 'Y' "
        "FROM c");
    // The join on 1 = 1 pairs each header with the numbers 0 to 9, ten lines a document, without
    // needing bench_n. The %1 is the header table.
    const QString tenLines = QStringLiteral(" FROM %1 f JOIN (SELECT 0 AS k UNION ALL SELECT 1 UNION ALL SELECT 2 "
                                            "UNION ALL SELECT 3 UNION ALL SELECT 4 UNION ALL SELECT 5 UNION ALL "
                                            "SELECT 6 UNION ALL SELECT 7 UNION ALL SELECT 8 UNION ALL SELECT 9) n "
                                            "ON 1 = 1 WHERE f.iyear = 2020 AND f.iperiod = 1");
    const QString product = QStringLiteral("'ZB' || CAST((f.numid * 10 + n.k) % 20000 AS TEXT)");
    db.exec(numbers +
                QStringLiteral("INSERT INTO Inv_InFile (iyear, iperiod, numid, INVID, VencherID, pctime, "
                               "CheckFlag) ") +
                header,
            {documents - 1});
    db.exec(QStringLiteral("INSERT INTO Inv_InDetail (ID, PrdCode, qty) SELECT f.id, ") + product +
            QStringLiteral(", 1") + tenLines.arg(QStringLiteral("Inv_InFile")));
    db.exec(numbers +
                QStringLiteral("INSERT INTO Inv_OutFile (iyear, iperiod, numid, INVID, CstmID, pctime, "
                               "CheckFlag) ") +
                header,
            {documents - 1});
    db.exec(QStringLiteral("INSERT INTO Inv_OutDetail (ID, PrdCode, qty) SELECT f.id, ") + product +
            QStringLiteral(", 1") + tenLines.arg(QStringLiteral("Inv_OutFile")));
    db.exec(numbers +
                QStringLiteral("INSERT INTO PurInvoiceFile (iyear, iperiod, numid, PurInvoiceIDTrue, VendorID, "
                               "PurInvoiceDate, Acctoken) ") +
                header,
            {documents - 1});
    db.exec(QStringLiteral("INSERT INTO PurInvoiceDetail (PurInvoiceID, M_code, fpQty) SELECT f.ID, ") + product +
            QStringLiteral(", 1") + tenLines.arg(QStringLiteral("PurInvoiceFile")));
    db.exec(numbers +
                QStringLiteral("INSERT INTO InvoiceFile (iyear, iperiod, numid, InvoiceCode, cstmid, pctime, "
                               "CHECKflag) ") +
                header,
            {documents - 1});
    db.exec(QStringLiteral("INSERT INTO invoicedetail (id, PrdCode, qty, price, sub) SELECT f.id, ") + product +
            QStringLiteral(", 1, 10, 10") + tenLines.arg(QStringLiteral("InvoiceFile")));
    // The open items: the first invoices of each side, nothing of them paid yet.
    db.exec(QStringLiteral("INSERT INTO PurInvoiceID_For_Fukuan (VendorID, PurInvoiceID, FpSUB, RemSUB, finishtoken) "
                           "SELECT VendorID, ID, 100, 100, 'N' FROM PurInvoiceFile "
                           "WHERE iyear = 2020 AND iperiod = 1 AND numid < ?"),
            {900000000 + openItems / 2});
    // The customers' side gets the odd item: 251 open items make 125 for the vendors and 126 for
    // the customers. Neither share can be larger than the number of documents, or fewer items are
    // stored.
    db.exec(QStringLiteral("INSERT INTO InvoiceID_For_Fukuan (cstmid, Invoiceid, FpSUB, RemSUB, finishtoken) "
                           "SELECT cstmid, id, 100, 100, 'N' FROM InvoiceFile "
                           "WHERE iyear = 2020 AND iperiod = 1 AND numid < ?"),
            {900000000 + openItems - openItems / 2});
    // The balances those documents leave, in the tables the postings update: the stock of five
    // warehouses of their own, the goods awaiting invoice of each vendor's and customer's products,
    // and the parties' prepaid and pre-received balances.
    db.exec(QStringLiteral("INSERT INTO Inv_Status_QTY (Invid, PrdCode, Qty) SELECT DISTINCT 900000 + f.numid % 5, "
                           "d.PrdCode, 1 FROM Inv_InDetail d JOIN Inv_InFile f ON f.id = d.ID "
                           "WHERE f.iyear = 2020 AND f.iperiod = 1"));
    // DISTINCT leaves one balance for each vendor and product. Documents 2,000 apart have the same
    // vendor and products, so 25,000 documents leave 20,000 rows, while 250 documents leave 2,500.
    db.exec(QStringLiteral("INSERT INTO Prd_For_PurInvioce_Detail (VencherID, prdcode, qty, invoicetoken) "
                           "SELECT DISTINCT f.VencherID, d.PrdCode, 1, 'N' FROM Inv_InDetail d "
                           "JOIN Inv_InFile f ON f.id = d.ID WHERE f.iyear = 2020 AND f.iperiod = 1"));
    db.exec(QStringLiteral("INSERT INTO cstm_prd_qty_status (cstmid, prdcode, qty) "
                           "SELECT DISTINCT f.CstmID, d.PrdCode, 1 FROM Inv_OutDetail d "
                           "JOIN Inv_OutFile f ON f.id = d.ID WHERE f.iyear = 2020 AND f.iperiod = 1"));
    // One balance for each party. The codes repeat after 500, so 25,000 documents leave 500 rows
    // here and 250 documents leave 250.
    db.exec(QStringLiteral("INSERT INTO pur_vencher_remsub (VencherID, sub) SELECT DISTINCT VencherID, 100 "
                           "FROM Inv_InFile WHERE iyear = 2020 AND iperiod = 1"));
    db.exec(QStringLiteral("INSERT INTO cstm_huik_remsub (cstmid, sub) SELECT DISTINCT CstmID, 100 "
                           "FROM Inv_OutFile WHERE iyear = 2020 AND iperiod = 1"));
}

qint64 readEveryRow(Db &db, const QString &sql, const QVariantList &values)
{
    QSqlQuery q = db.query();
    // Has to be set before the statement runs. It tells the driver that rows are read once in
    // order, so it need not keep them for going back.
    q.setForwardOnly(true);
    prepareOrThrow(q, sql);
    bindValues(q, values);
    execOrThrow(q);
    qint64 rows = 0;
    const int columns = q.record().count();
    while (q.next()) {
        // Each value is fetched and handed to DoNotOptimize, as the compiler could otherwise drop
        // work whose result nobody uses.
        for (int c = 0; c < columns; ++c)
            benchmark::DoNotOptimize(q.value(c));
        ++rows;
    }
    q.finish();
    return rows;
}

qint64 readSqliteRows(sqlite3 *lite, const QString &sql, const QVariantList &values)
{
    sqlite3_stmt *stmt = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(lite, text.constData(), int(text.size()), &stmt, nullptr) != SQLITE_OK)
        throw DbError(QString::fromUtf8(sqlite3_errmsg(lite)));
    // Finalizes the statement on every way out, also when a throw below leaves early. If the
    // prepare fails, SQLite leaves stmt null and there is nothing to release.
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)> owned(stmt, sqlite3_finalize);
    // SQLite numbers its markers from 1 and the list counts from 0. Doubles and integers are bound
    // as numbers; any other type goes as its text, so a bool would arrive as true or false in
    // letters.
    for (int i = 0; i < values.size(); ++i) {
        const QVariant &v = values[i];
        if (v.isNull())
            sqlite3_bind_null(stmt, i + 1);
        else if (v.typeId() == QMetaType::Double)
            sqlite3_bind_double(stmt, i + 1, v.toDouble());
        else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong)
            sqlite3_bind_int64(stmt, i + 1, v.toLongLong());
        else {
            const QByteArray bytes = v.toString().toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the bytes at once, which it must, since the array
            // ends with this block and the statement runs later.
            sqlite3_bind_text(stmt, i + 1, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        }
    }
    const int columns = sqlite3_column_count(stmt);
    qint64 rows = 0;
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(stmt)) == SQLITE_ROW) {
        for (int c = 0; c < columns; ++c) {
            // The text is asked for before its length, so that sqlite3_column_bytes() counts the
            // bytes of the UTF-8 form. A null pointer stands for NULL.
            const auto *field = reinterpret_cast<const char *>(sqlite3_column_text(stmt, c));
            benchmark::DoNotOptimize(field ? QString::fromUtf8(field, sqlite3_column_bytes(stmt, c)) : QString());
        }
        ++rows;
    }
    // Any code but SQLITE_ROW ends the loop, and only SQLITE_DONE means that the rows ran out.
    // Without this test a failure halfway would pass as a smaller count.
    if (step != SQLITE_DONE)
        throw DbError(QString::fromUtf8(sqlite3_errmsg(lite)));
    return rows;
}

namespace {

// A statement for libpq: its "?" markers numbered, its values the texts the server reads.
struct PostgresStatement {
    PostgresStatement(const QString &sql, const QVariantList &values)
    {
        text = numberedForPostgres(sql).toUtf8();
        for (const QVariant &v : values) {
            // Seventeen significant digits are enough for any double to be read back as the same
            // value.
            texts.append(v.typeId() == QMetaType::Double ? QByteArray::number(v.toDouble(), 'g', 17)
                                                         : v.toString().toUtf8());
            // A null pointer is how libpq takes NULL; an empty text stays an empty text. The
            // pointers lead to the bytes of each array, which stay where they are when the list
            // grows and moves its elements.
            params.push_back(v.isNull() ? nullptr : texts.last().constData());
        }
    }
    QByteArray text;
    QList<QByteArray> texts;
    // Points into texts, so the pointers hold only while this object lives and its texts are
    // unchanged.
    std::vector<const char *> params;
};

// Each field of the result's rows made into its text (NULL into a null text); the number of rows.
qint64 makeTexts(const PGresult *result)
{
    const int rows = PQntuples(result);
    const int columns = PQnfields(result);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            benchmark::DoNotOptimize(PQgetisnull(result, r, c)
                                         ? QString()
                                         : QString::fromUtf8(PQgetvalue(result, r, c), PQgetlength(result, r, c)));
    return rows;
}

} // namespace

// libpq knows only numbered markers: a = ? AND b = ? has to become a = $1 AND b = $2. A statement
// that cannot be numbered throws instead of being sent as it stands.
QString numberedForPostgres(const QString &sql)
{
    const std::optional<NumberedMarkers> numbered = numberedMarkers(sql);
    if (!numbered)
        throw DbError(QStringLiteral("markers not numbered in ") + sql);
    return numbered->text;
}

// Reads on the connection that db already holds open, but beneath QSqlQuery, so the difference
// from readEveryRow() is the cost of Qt's layer.
qint64 readEveryRowFromEngine(Db &db, const QString &sql, const QVariantList &values)
{
    if (db.backend() == Backend::SQLite)
        return readSqliteRows(sqliteConnection(db.database()), sql, values);
    return streamPostgresRows(pgConnection(db.database()), sql, values);
}

qint64 streamPostgresRows(PGconn *pg, const QString &sql, const QVariantList &values)
{
    const PostgresStatement s(sql, values);
    // The null types leave it to the server to infer them, and the null formats and the 0 ask for
    // text both ways. Single-row mode must be set straight after the send, before the first result
    // is fetched.
    if (!PQsendQueryParams(pg, s.text.constData(), int(s.params.size()), nullptr, s.params.data(), nullptr, nullptr,
                           0) ||
        !PQsetSingleRowMode(pg))
        throw DbError(QString::fromUtf8(PQerrorMessage(pg)));
    qint64 rows = 0;
    std::optional<DbError> failure;
    // To the end of the results, also after a failure: the connection then takes the next statement.
    while (PGresult *result = PQgetResult(pg)) {
        const ExecStatusType status = PQresultStatus(result);
        // In this mode each row comes as a result of its own, and an empty one with
        // PGRES_TUPLES_OK closes the query: three rows make four results. Only the first failure
        // is kept.
        if (status == PGRES_SINGLE_TUPLE)
            rows += makeTexts(result);
        else if (status != PGRES_TUPLES_OK && !failure)
            failure = DbError(QString::fromUtf8(PQresultErrorMessage(result)));
        // Frees the result, so the error's message has to be copied into failure before this.
        PQclear(result);
    }
    if (failure)
        throw *failure;
    return rows;
}

qint64 readPostgresRowsAhead(Db &db, const QString &sql, const QVariantList &values)
{
    const std::unique_ptr<StatementRows> rows = StatementRows::run(db, sql, values);
    // No reader means the statement was not taken this way. It throws, so that a benchmark cannot
    // time some other way of reading under this name.
    if (!rows)
        throw DbError(QStringLiteral("not read ahead: ") + sql);
    qint64 count = 0;
    while (rows->next()) {
        for (int i = 0; i < rows->fieldCount(); ++i)
            benchmark::DoNotOptimize(rows->isNull(i) ? QString() : QString::fromUtf8(rows->sent(i)));
        ++count;
    }
    return count;
}

// Unlike readEveryRow(), keeps a copy of each value, so its time and memory include holding the
// whole result.
QList<QVariantList> keepEveryRow(Db &db, const QString &sql, const QVariantList &values)
{
    QSqlQuery q = db.query();
    q.setForwardOnly(true);
    prepareOrThrow(q, sql);
    bindValues(q, values);
    execOrThrow(q);
    QList<QVariantList> rows;
    const int columns = q.record().count();
    while (q.next()) {
        QVariantList row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c)
            row.append(q.value(c));
        rows.append(row);
    }
    q.finish();
    return rows;
}

namespace {

// The ballast beside a growth side's own documents, in a transaction of its own: stored lines and open
// items that no posting touches.
void addGrowthBallast(const QString &connString, bool large)
{
    Db db(connString);
    {
        // The inner block ends the transaction before the VACUUM, which PostgreSQL does not run
        // inside one.
        Transaction tx(db);
        // The large side gets a hundred times as much of both. The line printed by growthInTurns()
        // states 10,000 and 1,000,000 in words, so a change here must be made there too.
        addStoredLines(db, large ? 1000000 : 10000, large ? 25000 : 250);
        tx.commit();
    }
    if (db.backend() == Backend::PostgreSQL)
        db.exec(QStringLiteral("VACUUM ANALYZE"));
}

// Side 0 is the small set and side 1 the large one. Both post the same documents in blocks of
// kTurn, one side after the other, so that a slow spell of the machine tends to meet both.
bool growthInTurns(const QString &backend, const char *noun, GrowthSide *const sides[2])
{
    // Both sides post equally many documents, as many as the smaller has, so that their times can
    // be compared.
    const std::size_t documents = std::min(sides[0]->size(), sides[1]->size());
    // The first round opens both sides' connections, prepares their statements and fills their caches;
    // it is not timed. A stall of the shared machine (a burst of another process, a flush that waits
    // for the disk) lands in one side's block and can cost more than a round's difference: the whole's
    // ratio counts it, the ratio of the median blocks does not, and the single rounds' ratios show how
    // far the stalls spread. A cost of the posting that grows with the data shows in all of them.
    constexpr int kWarmUpRounds = 1;
    constexpr int kTimedRounds = 5;
    constexpr std::size_t kTurn = 20;
    qint64 nanoseconds[2] = {0, 0};
    qint64 posted[2] = {0, 0};
    std::vector<qint64> blocks[2];
    double lowest = 0;
    double highest = 0;
    bool ok = true;
    for (int round = 0; round < kWarmUpRounds + kTimedRounds; ++round) {
        // Undoes the last round's postings before any timer starts. Without it the second round
        // would meet documents already posted.
        sides[0]->reset();
        sides[1]->reset();
        qint64 spent[2] = {0, 0};
        for (std::size_t block = 0; block < documents; block += kTurn)
            for (int turn = 0; turn < 2; ++turn) {
                // The side that goes first changes with each block and round: in round 1 the block
                // at 0 gives (0 + 1 + 0) % 2 = 1, the large side, and the block at 20 starts with
                // the small one. Neither gains from always going first.
                const int side = int((block / kTurn + std::size_t(round) + std::size_t(turn)) % 2);
                // The last block may be shorter: 50 documents make blocks of 20, 20 and 10.
                const std::size_t end = std::min(documents, block + kTurn);
                QElapsedTimer timer;
                timer.start();
                // post() stands before ok in the condition, so the remaining documents are still
                // posted after one has failed.
                for (std::size_t i = block; i < end; ++i)
                    ok = sides[side]->post(i) && ok;
                spent[side] += timer.nsecsElapsed();
                if (round >= kWarmUpRounds)
                    blocks[side].push_back(timer.nsecsElapsed());
            }
        if (round < kWarmUpRounds)
            continue;
        for (int side = 0; side < 2; ++side) {
            nanoseconds[side] += spent[side];
            posted[side] += qint64(documents);
        }
        const double ratio = spent[0] > 0 ? double(spent[1]) / double(spent[0]) : 0;
        // The first timed round sets both ends of the range. Compared with the starting 0 instead,
        // the lowest would stay 0.
        lowest = round == kWarmUpRounds ? ratio : std::min(lowest, ratio);
        highest = round == kWarmUpRounds ? ratio : std::max(highest, ratio);
    }
    double medianBlock[2] = {0, 0};
    for (int side = 0; side < 2; ++side)
        if (!blocks[side].empty()) {
            std::vector<qint64> &b = blocks[side];
            // Only the middle element has to be in its sorted place, so a full sort is not needed.
            // With an even number of blocks the upper of the two middle ones is taken: index 125
            // of 250.
            std::nth_element(b.begin(), b.begin() + std::ptrdiff_t(b.size() / 2), b.end());
            medianBlock[side] = double(b[b.size() / 2]);
        }
    // Nanoseconds over 1e6 give milliseconds. With no documents the result is 0 instead of a
    // division by zero.
    const double perDocument[2] = {posted[0] ? nanoseconds[0] / 1e6 / double(posted[0]) : 0,
                                   posted[1] ? nanoseconds[1] / 1e6 / double(posted[1]) : 0};
    std::printf("%-10s %s: %.3f ms each beside 10,000 lines, %.3f ms beside 1,000,000: ratio %.2f (a round "
                "%.2f to %.2f; the median block %.2f)%s\n",
                qPrintable(backend), noun, perDocument[0], perDocument[1],
                perDocument[0] > 0 ? perDocument[1] / perDocument[0] : 0, lowest, highest,
                medianBlock[0] > 0 ? medianBlock[1] / medianBlock[0] : 0, ok ? "" : "  (not all posted)");
    return ok;
}

} // namespace

int runGrowth(const char *noun, const std::function<std::unique_ptr<GrowthSide>(const ConnInfo &info)> &makeSide)
{
    keepHeapForReuse(); // as the client starts
    return exitCodeOf([&] {
        // Declared before the sides and so destroyed after them: they drop their account sets
        // while the folder still exists.
        QTemporaryDir dir;
        // The two catalogues need different names, because both sets exist at the same time in one
        // folder or on one server.
        const QList<BenchBackend> small = benchBackends(dir.path(), QStringLiteral("tradivo_growth_small"));
        const QList<BenchBackend> large = benchBackends(dir.path(), QStringLiteral("tradivo_growth_large"));
        bool ok = true;
        for (qsizetype b = 0; b < small.size(); ++b) {
            const std::unique_ptr<GrowthSide> smallSide = makeSide(small[b].info);
            addGrowthBallast(smallSide->connString(), false);
            const std::unique_ptr<GrowthSide> largeSide = makeSide(large[b].info);
            addGrowthBallast(largeSide->connString(), true);
            GrowthSide *const sides[2] = {smallSide.get(), largeSide.get()};
            // The run stands before ok, so PostgreSQL is still measured when SQLite has failed.
            ok = growthInTurns(small[b].name, noun, sides) && ok;
        }
        // 3 means that the run ended but some document was not posted; 1 and 2 are the codes
        // exitCodeOf() gives for exceptions.
        return ok ? 0 : 3;
    });
}

// Passes on the body's own code, or gives 1 for a database error and 2 for a bad argument, such as
// a TRADIVO_BENCH_PG that is no PostgreSQL ConnString. Other exceptions go through to the caller.
int exitCodeOf(const std::function<int()> &body)
{
    try {
        return body();
    } catch (const DbError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.description()));
        return 1;
    } catch (const std::invalid_argument &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
}
