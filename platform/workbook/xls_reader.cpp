/*
 * Reads the first sheet of an .xls file by running a child program and decoding the records it
 * writes. Both public readers pass a per-cell callback to one shared loop, which starts the child,
 * feeds its output to the parser and hands on each finished cell. One deadline covers start,
 * reading and exit, and a run counts as complete only when the end record has come and the child
 * has exited with status 0. Failures come back as a reason, which the readers wrap with the file's
 * name. The program's path and timeout are shared between calls behind a mutex.
 */
#include "platform/workbook/xls_reader.h"

#include "platform/workbook/xlsread/xlsread_protocol.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QMutex>
#include <QProcess>
#include <QtEndian>

#include <bit>
#include <climits>
#include <cstring>
#include <functional>

namespace {

using xlsread::Refusal;

struct Program {
    QMutex mutex;
    QString path;
    int timeoutMs = XlsReader::kTimeoutMs;
};

// Built once on the first call, even when several threads make it together. The fields may be
// touched only while the mutex is held.
Program &program()
{
    static Program p;
    return p;
}

// The reason arrives as a plain number, so it may match no enumerator. Such a value and Usage both
// leave the switch and get the general text at the end.
QString refusalText(Refusal why, quint32 a, quint32 b)
{
    switch (why) {
    case Refusal::Missing:
        return QStringLiteral("文件不存在");
    case Refusal::NotXls:
        return QStringLiteral("不是xls格式的工作簿");
    case Refusal::NoMemory:
        return QStringLiteral("内存不足");
    case Refusal::Password:
        return QStringLiteral("文件有密码保护");
    case Refusal::NoSheet:
        return QStringLiteral("文件中没有可读取的工作表（可能只含图表）");
    case Refusal::SheetNotSelected:
        return QStringLiteral("无法选择第一个工作表");
    case Refusal::NoDimensions:
        return QStringLiteral("无法读取工作表的大小");
    // Row and column are unchecked numbers from the child, so they are clamped before they are
    // named: a column of 70000 is shown as column 255.
    case Refusal::CellUnreadable:
        return QStringLiteral("无法读取单元格 %1")
            .arg(cellName(int(qMin(a, quint32(kSheetRows - 1))), int(qMin(b, 255u))));
    case Refusal::NoValues:
        return QStringLiteral("第一个工作表中读不出任何值（可能只含图表或公式）");
    case Refusal::Damaged:
        // FreeXL's codes are signed but travel as unsigned: 4294967289 is printed as -7.
        return QStringLiteral("文件已损坏（错误 %1）").arg(qint32(a));
    case Refusal::Usage:
        break;
    }
    return QStringLiteral("读取程序未能读取它");
}

// The records of the reader's output, taken apart as they come.
class RecordParser {
public:
    // NeedMore is no error: the record is cut off and is tried again after the next append().
    // Garbage is final, as there is no way to find where the next record would start.
    enum class Step { Cell, Name, End, Refused, NeedMore, Garbage };

    // Drops the bytes already parsed before adding the new ones, so the buffer holds just the
    // unfinished rest plus the new data.
    void append(const QByteArray &data)
    {
        m_data.remove(0, m_at);
        m_at = 0;
        m_data.append(data);
    }

    // Takes one record off the buffer. When it is incomplete the position goes back to its tag, so
    // that the next call reads the whole record again; without that, the middle of a record would
    // be taken for a tag.
    Step next()
    {
        if (m_at >= m_data.size())
            return Step::NeedMore;
        const qsizetype start = m_at;
        const char tag = m_data[m_at++];
        Step step = Step::Garbage;
        switch (tag) {
        case 'S':
            step = text(&name) ? Step::Name : Step::NeedMore;
            break;
        case 'C':
            step = cellRecord();
            break;
        case 'E':
            step = Step::End;
            break;
        case 'X': {
            quint32 why = 0;
            step = u32(&why) && u32(&refusalA) && u32(&refusalB) ? Step::Refused : Step::NeedMore;
            refusal = Refusal(why);
            break;
        }
        default:
            break;
        }
        if (step == Step::NeedMore)
            m_at = start;
        return step;
    }

    // Each result is valid only after its own step: name after Name, row, col and cell after Cell,
    // the refusal fields after Refused. An unfinished record may already have overwritten some of
    // them.
    QString name;
    int row = 0;
    int col = 0;
    Cell cell;
    Refusal refusal = Refusal::Usage;
    quint32 refusalA = 0;
    quint32 refusalB = 0;

private:
    bool bytes(void *out, qsizetype n)
    {
        if (m_data.size() - m_at < n)
            return false;
        std::memcpy(out, m_data.constData() + m_at, std::size_t(n));
        m_at += n;
        return true;
    }
    bool u32(quint32 *v)
    {
        uchar b[4];
        if (!bytes(b, 4))
            return false;
        *v = qFromLittleEndian<quint32>(b);
        return true;
    }
    // A length larger than what has arrived only means NeedMore. If the rest never comes,
    // runReader() ends the wait by the child's exit, the deadline or the output limit.
    bool text(QString *out)
    {
        quint32 n = 0;
        if (!u32(&n) || m_data.size() - m_at < qsizetype(n))
            return false;
        *out = QString::fromUtf8(m_data.constData() + m_at, qsizetype(n));
        m_at += qsizetype(n);
        return true;
    }
    Step cellRecord()
    {
        quint32 r = 0;
        uchar c[2];
        char kind = 0;
        if (!u32(&r) || !bytes(c, 2) || !bytes(&kind, 1))
            return Step::NeedMore;
        // Without the limit, row 4294967295 would turn into -1 and pass as the first cell, because
        // the last row also starts at -1. The check below wants strictly rising positions: after
        // row 3, column 5, both (3, 5) and (3, 4) are refused, while (3, 6) and (4, 0) pass.
        const int newRow = int(qMin(r, quint32(INT_MAX)));
        const int newCol = qFromLittleEndian<quint16>(c);
        // In row order, within the sheet: anything else is not the reader speaking.
        if (newRow >= kSheetRows || newCol >= kSheetCols || newRow < m_lastRow ||
            (newRow == m_lastRow && newCol <= m_lastCol))
            return Step::Garbage;
        cell = Cell();
        if (kind == 'N') {
            uchar b[8];
            if (!bytes(b, 8))
                return Step::NeedMore;
            cell.kind = Cell::Kind::Number;
            cell.number = std::bit_cast<double>(qFromLittleEndian<quint64>(b));
        } else if (kind == 'T') {
            if (!text(&cell.text))
                return Step::NeedMore;
            cell.kind = cell.text.isEmpty() ? Cell::Kind::Empty : Cell::Kind::Text;
        } else {
            return Step::Garbage;
        }
        // The last position moves only once the record is complete. Moved earlier, a record cut
        // off in its value would be refused as a duplicate when it is read again.
        row = m_lastRow = newRow;
        col = m_lastCol = newCol;
        return Step::Cell;
    }

    QByteArray m_data;
    qsizetype m_at = 0;
    int m_lastRow = -1;
    int m_lastCol = -1;
};

// Stopped means that the callback wanted no more cells, which the callers do not treat as an
// error. A reason is set only with Failed.
enum class Run { Done, Stopped, Failed };

// Called for each cell the reader writes; false stops the reading.
using CellSink = std::function<bool(int row, int col, const Cell &cell)>;

// Runs the child and calls onCell as cells arrive, not after the end. A failure can therefore
// follow cells already handed over, and the caller must discard or tolerate them.
Run runReader(const QString &path, int columns, QString *sheetName, const CellSink &onCell, QString *reason)
{
    QString programPath;
    int timeoutMs = 0;
    {
        // Copied under the lock, so that a setProgram() during the run changes neither the program
        // nor its time, and the lock is not held while the child works.
        Program &p = program();
        const QMutexLocker lock(&p.mutex);
        programPath =
            p.path.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/tradivo-xlsread") : p.path;
        timeoutMs = p.timeoutMs;
    }
    // Each wait below gets what is left of this one period, so many short waits cannot add up to
    // more than the timeout.
    const QDeadlineTimer deadline(timeoutMs);
    const auto remaining = [&deadline] { return int(deadline.remainingTime()); };
    QProcess reader;
    reader.setProgram(programPath);
    reader.setArguments({path, QString::number(columns)});
    reader.setStandardInputFile(QProcess::nullDevice());
    reader.setStandardErrorFile(QProcess::nullDevice());
    reader.start(QIODevice::ReadOnly);
    if (!reader.waitForStarted(remaining())) {
        *reason = QStringLiteral("无法启动读取程序“%1”").arg(QFileInfo(programPath).fileName());
        return Run::Failed;
    }
    // The wait lets the killed child be gone before the caller goes on. It has its own limit of 5
    // seconds, as the deadline may already have passed.
    const auto stop = [&reader] {
        reader.kill();
        reader.waitForFinished(5000);
    };
    const QString damaged = QStringLiteral("文件已损坏，读取程序未能读完");
    RecordParser parser;
    qint64 received = 0;
    bool ended = false;
    // Parses everything that has arrived before reading again, so at most one unfinished record is
    // kept between reads.
    for (;;) {
        for (RecordParser::Step step = parser.next(); step != RecordParser::Step::NeedMore; step = parser.next()) {
            switch (step) {
            case RecordParser::Step::Cell: {
                bool more = false;
                try {
                    more = onCell(parser.row, parser.col, parser.cell);
                } catch (...) {
                    stop();
                    throw;
                }
                if (!more) {
                    stop();
                    return Run::Stopped;
                }
                break;
            }
            case RecordParser::Step::Name:
                if (sheetName)
                    *sheetName = parser.name;
                break;
            case RecordParser::Step::Refused:
                stop();
                *reason = refusalText(parser.refusal, parser.refusalA, parser.refusalB);
                return Run::Failed;
            case RecordParser::Step::End:
                // The break leaves only the switch; the flag is what ends both loops. Bytes after
                // the end record are not parsed.
                ended = true;
                break;
            case RecordParser::Step::Garbage:
                stop();
                *reason = damaged;
                return Run::Failed;
            case RecordParser::Step::NeedMore:
                break;
            }
            if (ended)
                break;
        }
        if (ended)
            break;
        QByteArray data = reader.readAll();
        if (data.isEmpty()) {
            // More is coming, or the reader has ended: it closes its output before it is gone.
            const bool more = reader.state() != QProcess::NotRunning && reader.waitForReadyRead(remaining());
            // A failed wait for data means either that the child closed its output or that time is
            // up. Waiting for its exit tells the two apart, and the readAll() after it collects
            // the last bytes.
            if (!more && reader.state() != QProcess::NotRunning && !reader.waitForFinished(remaining())) {
                stop();
                *reason = QStringLiteral("读取超时，文件可能已损坏");
                return Run::Failed;
            }
            data = reader.readAll();
            if (data.isEmpty() && reader.state() == QProcess::NotRunning)
                break;
        }
        received += data.size();
        // Checked before the data reaches the parser, so its buffer stays within the limit too.
        // The shift turns bytes into the MB of the message: 134217728 becomes 128.
        if (received > XlsReader::kMaxOutput) {
            stop();
            *reason = QStringLiteral("工作簿过大，读出的内容超过%1 MB").arg(XlsReader::kMaxOutput >> 20);
            return Run::Failed;
        }
        parser.append(data);
    }
    // The end record alone is not enough: the child must also exit within the same deadline, for
    // its exit status is checked next.
    if (reader.state() != QProcess::NotRunning && !reader.waitForFinished(remaining())) {
        stop();
        *reason = QStringLiteral("读取超时，文件可能已损坏");
        return Run::Failed;
    }
    // A reader that crashed, or stopped before its last record, read a file it could not cope with.
    if (!ended || reader.exitStatus() != QProcess::NormalExit || reader.exitCode() != 0) {
        *reason = damaged;
        return Run::Failed;
    }
    return Run::Done;
}

QString unreadable(const QString &path, const QString &why)
{
    // Both values go in through one arg() call, so a file name that itself contains %2 is not
    // taken for a placeholder.
    return QStringLiteral("无法读取文件“%1”：%2").arg(QFileInfo(path).fileName(), why);
}

} // namespace

std::optional<Sheet> XlsReader::readFirstSheet(const QString &path, QString *error)
{
    auto fail = [&](const QString &why) -> std::optional<Sheet> {
        if (error)
            *error = unreadable(path, why);
        return std::nullopt;
    };
    if (!QFileInfo(path).isFile())
        return fail(QStringLiteral("文件不存在"));
    Sheet sheet;
    QString name;
    QString reason;
    int values = 0;
    // Zero columns asks the child for all of them. The callback never stops the run, so only Done
    // and Failed can come back.
    const Run run = runReader(
        path, 0, &name,
        [&](int row, int col, const Cell &cell) {
            if (cell.kind == Cell::Kind::Number)
                sheet.setNumber(row, col, cell.number);
            else
                sheet.setText(row, col, cell.text);
            ++values;
            return true;
        },
        &reason);
    if (run == Run::Failed)
        return fail(reason);
    if (values == 0)
        return fail(refusalText(Refusal::NoValues, 0, 0));
    if (!name.isEmpty())
        sheet.setName(name);
    return sheet;
}

// Gathers cells until one of another row arrives, then hands the gathered row on. With three
// columns and cells at (2, 0), (2, 2) and (5, 1), row 2 is delivered when (5, 1) comes, with an
// empty middle value, and row 5 after the end. Rows delivered before a failure are not taken back.
bool XlsReader::readFirstSheetRows(const QString &path, int columns, const SheetRowHandler &onRow, QString *error)
{
    if (!QFileInfo(path).isFile()) {
        if (error)
            *error = unreadable(path, QStringLiteral("文件不存在"));
        return false;
    }
    QList<Cell> values(columns);
    int current = -1;
    QString reason;
    const Run run = runReader(
        path, columns, nullptr,
        [&](int row, int col, const Cell &cell) {
            if (row != current) {
                if (current >= 0 && !onRow(current, values))
                    return false;
                current = row;
                std::fill(values.begin(), values.end(), Cell());
            }
            // The list has just `columns` entries, and what the child sends is not bound to
            // respect that.
            if (col < columns)
                values[col] = cell;
            return true;
        },
        &reason);
    if (run == Run::Failed) {
        if (error)
            *error = unreadable(path, reason);
        return false;
    }
    // No later cell pushes the last row out, so it is delivered here. After Stopped it must not
    // be, as the handler has already declined further rows.
    if (run == Run::Done && current >= 0)
        onRow(current, values);
    return true;
}

// Path and timeout change together; leaving the timeout out puts the default back. Runs already
// started keep their own copies.
void XlsReader::setProgram(const QString &path, int timeoutMs)
{
    Program &p = program();
    const QMutexLocker lock(&p.mutex);
    p.path = path;
    p.timeoutMs = timeoutMs;
}
