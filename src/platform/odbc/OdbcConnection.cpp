#include "OdbcConnection.h"

#include "platform/BackgroundJob.h"
#include "platform/Error.h"
#include "platform/ImportLimits.h"

#include <QDateTime>
#include <QSet>
#include <QStringEncoder>
#include <algorithm>
#include <sqlucode.h>
#include <vector>

namespace {

// Rows between two progress reports.
constexpr int ProgressStep = 1000;

QString fromWide(const SQLWCHAR *text, qsizetype capacity)
{
    // The length a driver manager reports for converted text may count bytes; the terminator does not lie.
    qsizetype length = 0;
    while (length < capacity && text[length] != 0)
        ++length;
    return QString::fromUtf16(reinterpret_cast<const char16_t *>(text), length);
}

QString diagnostics(SQLSMALLINT handleType, SQLHANDLE handle)
{
    QStringList messages;
    SQLWCHAR state[6];
    SQLWCHAR message[1024];
    SQLINTEGER nativeError = 0;
    SQLSMALLINT length = 0;
    for (SQLSMALLINT record = 1;
         SQL_SUCCEEDED(SQLGetDiagRecW(handleType, handle, record, state, &nativeError, message,
                                      SQLSMALLINT(std::size(message)), &length));
         ++record)
        messages << fromWide(message, qsizetype(std::size(message)));
    return messages.join(u'\n');
}

// `what`: the failed step; it prefixes the driver's own text, or stands alone when `alone` or the driver said
// nothing.
[[noreturn]] void fail(const QString &what, SQLSMALLINT handleType, SQLHANDLE handle, bool alone = false)
{
    const QString detail = diagnostics(handleType, handle);
    throw DatabaseError(detail.isEmpty() ? what : alone ? detail : what + u": " + detail);
}

// The number that `text` writes in the one way a driver writes it (no sign but "-", no leading zero, no
// space); none for any other text, which then stays text.
std::optional<qlonglong> canonicalInteger(QStringView text)
{
    const QStringView digits = text.startsWith(u'-') ? text.mid(1) : text;
    if (digits.isEmpty() || (digits.front() == u'0' && text.size() > 1))
        return std::nullopt;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    bool ok = false;
    const qlonglong number = text.toLongLong(&ok);
    return ok ? std::optional(number) : std::nullopt;
}

QByteArray narrow(const QString &text)
{
    // unixODBC looks data sources up by the bytes of its UTF-8 ini files.
    return text.toUtf8();
}

std::u16string wide(const QString &text)
{
    return std::u16string(reinterpret_cast<const char16_t *>(text.utf16()), size_t(text.size()));
}

SQLWCHAR *wideArgument(std::u16string &text)
{
    return reinterpret_cast<SQLWCHAR *>(text.data());
}

class Statement
{
public:
    explicit Statement(SQLHDBC connection)
    {
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, connection, &FHandle))) {
            FHandle = SQL_NULL_HSTMT;
            fail(QStringLiteral("ODBC komutu hazırlanamadı"), SQL_HANDLE_DBC, connection);
        }
    }
    ~Statement() { SQLFreeHandle(SQL_HANDLE_STMT, FHandle); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    SQLHSTMT handle() const { return FHandle; }
    void check(SQLRETURN result, const QString &what) const
    {
        if (!SQL_SUCCEEDED(result))
            fail(what, SQL_HANDLE_STMT, FHandle);
    }

private:
    SQLHSTMT FHandle = SQL_NULL_HSTMT;
};

// How a column's values are fetched and what they become. Decimals, and whatever else, are the driver's
// text of them, which is exact.
enum class ColumnKind
{
    Integer,
    Double,
    Date,
    Time,
    DateTime,
    Text
};

ColumnKind columnKind(SQLSMALLINT sqlType)
{
    switch (sqlType) {
    case SQL_BIT:
    case SQL_TINYINT:
    case SQL_SMALLINT:
    case SQL_INTEGER:
    case SQL_BIGINT:
        return ColumnKind::Integer;
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE:
        return ColumnKind::Double;
    case SQL_TYPE_DATE:
    case SQL_DATE:
        return ColumnKind::Date;
    case SQL_TYPE_TIME:
    case SQL_TIME:
        return ColumnKind::Time;
    case SQL_TYPE_TIMESTAMP:
    case SQL_TIMESTAMP:
        return ColumnKind::DateTime;
    default:
        return ColumnKind::Text;
    }
}

QMetaType::Type fieldType(ColumnKind kind)
{
    switch (kind) {
    case ColumnKind::Integer:
        return QMetaType::LongLong;
    case ColumnKind::Double:
        return QMetaType::Double;
    case ColumnKind::Date:
        return QMetaType::QDate;
    case ColumnKind::Time:
        return QMetaType::QTime;
    case ColumnKind::DateTime:
        return QMetaType::QDateTime;
    case ColumnKind::Text:
        break;
    }
    return QMetaType::QString;
}

// Reads the values of the current row of a result, one column after the other.
class CellReader
{
public:
    explicit CellReader(const Statement &statement) : FStatement(statement) {}

    QVariant read(SQLUSMALLINT column, ColumnKind kind)
    {
        switch (kind) {
        case ColumnKind::Integer: {
            // Through text, as the driver writes the number: some drivers turn any text into a number
            // without an error (SQLite keeps any text in any column, "0532..." reads as octal).
            const std::optional<QStringView> value = wideText(column);
            if (!value)
                return {};
            if (const std::optional<qlonglong> number = canonicalInteger(*value))
                return *number;
            return value->toString();
        }
        case ColumnKind::Double:
            return typed<double>(column, SQL_C_DOUBLE, [](double value) { return QVariant(value); });
        case ColumnKind::Date:
            return typed<SQL_DATE_STRUCT>(column, SQL_C_TYPE_DATE, [](const SQL_DATE_STRUCT &value) {
                return QVariant(QDate(value.year, value.month, value.day));
            });
        case ColumnKind::Time:
            return typed<SQL_TIME_STRUCT>(column, SQL_C_TYPE_TIME, [](const SQL_TIME_STRUCT &value) {
                return QVariant(QTime(value.hour, value.minute, value.second));
            });
        case ColumnKind::DateTime:
            return typed<SQL_TIMESTAMP_STRUCT>(
                column, SQL_C_TYPE_TIMESTAMP, [](const SQL_TIMESTAMP_STRUCT &value) {
                    return QVariant(QDateTime(
                        QDate(value.year, value.month, value.day),
                        QTime(value.hour, value.minute, value.second, int(value.fraction / 1000000))));
                });
        case ColumnKind::Text:
            break;
        }
        return text(column);
    }

    // Appends the value to column `index` of `cells`; a text goes in as UTF-8, without a QVariant.
    void append(DataCells &cells, int index, SQLUSMALLINT column, ColumnKind kind)
    {
        if (kind != ColumnKind::Text) {
            cells.append(index, read(column, kind));
            return;
        }
        const std::optional<QStringView> value = wideText(column);
        if (!value) {
            cells.append(index, QVariant(QMetaType(QMetaType::QString)));
            return;
        }
        FUtf8.resize(FUtf8Encoder.requiredSpace(value->size()));
        const char *end = FUtf8Encoder.appendToBuffer(FUtf8.data(), *value);
        cells.appendText(index, QByteArrayView(FUtf8.data(), end - FUtf8.data()));
    }

private:
    // The value fetched as `type` and made a QVariant by `make`. What the driver cannot give so, or gives
    // as NULL, is read again as text: SQLite keeps any text in any column, and its driver gives text that is
    // no date in a date column as NULL. A real NULL stays one: a column read already has no more data.
    template <class T, class Make> QVariant typed(SQLUSMALLINT column, SQLSMALLINT type, Make make)
    {
        T value{};
        SQLLEN indicator = 0;
        const SQLRETURN ret = SQLGetData(FStatement.handle(), column, type, &value, sizeof value, &indicator);
        if (SQL_SUCCEEDED(ret) && indicator != SQL_NULL_DATA)
            return make(value);
        return text(column);
    }

    QVariant text(SQLUSMALLINT column)
    {
        const std::optional<QStringView> value = wideText(column);
        return value ? QVariant(value->toString()) : QVariant();
    }

    // The value as UTF-16 text, none for NULL; a DatabaseError when it is longer than
    // ImportLimits::CellCharacters. The view is valid until the next read. A long value is read in pieces
    // that double (or take the rest at once when the driver tells its length), straight into one buffer:
    // drivers convert the whole value again for every piece asked of them.
    std::optional<QStringView> wideText(SQLUSMALLINT column)
    {
        qsizetype units = 0; // read so far
        for (qsizetype piece = FirstPiece;;) {
            if (qsizetype(FText.size()) < units + piece + 1) // + the terminator
                FText.resize(size_t(units + piece + 1));
            SQLLEN indicator = 0;
            const SQLRETURN ret = SQLGetData(FStatement.handle(), column, SQL_C_WCHAR, FText.data() + units,
                                             SQLLEN((piece + 1) * qsizetype(sizeof(SQLWCHAR))), &indicator);
            if (ret == SQL_NO_DATA) // nothing more to read
                return units == 0 ? std::nullopt : std::optional(QStringView(FText.data(), units));
            FStatement.check(ret, QStringLiteral("Değer okunamadı"));
            if (indicator == SQL_NULL_DATA)
                return std::nullopt;
            // Some driver managers count the bytes of the driver's own text here: the terminator decides
            // where the length does not fit.
            const qsizetype left =
                indicator == SQL_NO_TOTAL ? -1 : qsizetype(indicator) / qsizetype(sizeof(SQLWCHAR));
            const bool fitted = left >= 0 && left <= piece;
            const bool whole = fitted || ret == SQL_SUCCESS;
            if (whole) {
                const auto begin = FText.cbegin() + units;
                units += fitted ? left : std::find(begin, begin + piece, u'\0') - begin;
            } else {
                units += piece;
            }
            if (units > ImportLimits::CellCharacters)
                throw DatabaseError(
                    QStringLiteral("%1 karakterden uzun bir değer var").arg(ImportLimits::CellCharacters));
            if (whole)
                return QStringView(FText.data(), units);
            // At most one beyond the limit, to tell a longer value.
            piece =
                std::min(left > piece ? left - piece : piece * 2, ImportLimits::CellCharacters + 1 - units);
        }
    }

    const Statement &FStatement;
    static constexpr qsizetype FirstPiece = 1023;
    std::vector<char16_t> FText;
    QByteArray FUtf8;
    QStringEncoder FUtf8Encoder{QStringEncoder::Utf8, QStringConverter::Flag::Stateless};
};

} // namespace

OdbcConnection::OdbcConnection()
{
    if (!FEnvironment || !SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, FEnvironment.handle(), &FHandle)))
        FHandle = SQL_NULL_HDBC;
}

OdbcConnection::~OdbcConnection()
{
    disconnect();
    if (FHandle != SQL_NULL_HDBC)
        SQLFreeHandle(SQL_HANDLE_DBC, FHandle);
}

void OdbcConnection::connect(const QString &dsn, const QString &user, const QString &password,
                             int loginTimeoutSeconds)
{
    disconnect();
    if (FHandle == SQL_NULL_HDBC)
        throw DatabaseError(QStringLiteral("ODBC sürücü yöneticisi kullanılamıyor"));
    // ODBC passes integer attributes in the pointer argument.
    SQLSetConnectAttr(FHandle, SQL_ATTR_LOGIN_TIMEOUT,
                      reinterpret_cast<SQLPOINTER>(SQLULEN(std::max(loginTimeoutSeconds, 1))), // NOLINT
                      0);
    QByteArray dsnBytes = narrow(dsn);
    QByteArray userBytes = narrow(user);
    QByteArray passwordBytes = narrow(password);
    const SQLRETURN result = SQLConnect(FHandle, reinterpret_cast<SQLCHAR *>(dsnBytes.data()), SQL_NTS,
                                        reinterpret_cast<SQLCHAR *>(userBytes.data()), SQL_NTS,
                                        reinterpret_cast<SQLCHAR *>(passwordBytes.data()), SQL_NTS);
    passwordBytes.fill('\0');
    if (!SQL_SUCCEEDED(result))
        fail(QStringLiteral("Bağlantı kurulamadı"), SQL_HANDLE_DBC, FHandle, true);
    FConnected = true;
}

void OdbcConnection::disconnect()
{
    if (FConnected)
        SQLDisconnect(FHandle);
    FConnected = false;
}

QList<OdbcTable> OdbcConnection::tables()
{
    const Statement statement(FHandle);
    std::u16string types = u"TABLE,VIEW";
    statement.check(
        SQLTablesW(statement.handle(), nullptr, 0, nullptr, 0, nullptr, 0, wideArgument(types), SQL_NTS),
        QStringLiteral("Tablo listesi okunamadı"));
    QList<OdbcTable> result;
    CellReader cells(statement);
    SQLRETURN fetched;
    while (SQL_SUCCEEDED(fetched = SQLFetch(statement.handle())))
        result.append({cells.read(1, ColumnKind::Text).toString(), cells.read(2, ColumnKind::Text).toString(),
                       cells.read(3, ColumnKind::Text).toString()});
    if (fetched != SQL_NO_DATA)
        statement.check(fetched, QStringLiteral("Tablo listesi okunamadı"));
    return result;
}

QString OdbcConnection::info(SQLUSMALLINT type)
{
    SQLWCHAR value[64] = {};
    SQLSMALLINT length = 0;
    if (!SQL_SUCCEEDED(SQLGetInfoW(FHandle, type, value, sizeof value, &length)))
        return {};
    return fromWide(value, qsizetype(std::size(value)));
}

QString OdbcConnection::quotedName(const OdbcTable &table)
{
    QString quote = info(SQL_IDENTIFIER_QUOTE_CHAR);
    if (quote.trimmed().isEmpty())
        quote.clear(); // the driver has no quoted identifiers
    const auto quoted = [&quote](const QString &part) -> QString {
        return quote + QString(part).replace(quote, quote + quote) + quote;
    };
    QString name = quoted(table.name);
    if (!table.schema.isEmpty())
        name = quoted(table.schema) + u'.' + name;
    if (!table.catalog.isEmpty()) {
        QString separator = info(SQL_CATALOG_NAME_SEPARATOR);
        if (separator.isEmpty())
            separator = QStringLiteral(".");
        name = quoted(table.catalog) + separator + name;
    }
    return name;
}

std::optional<OdbcTableRows> OdbcConnection::readTable(const OdbcTable &table, JobControl &control)
{
    const Statement statement(FHandle);
    const QString failure = QStringLiteral("Tablo okunamadı (%1)").arg(table.displayName());
    std::u16string sql = wide(QStringLiteral("SELECT * FROM ") + quotedName(table));
    statement.check(SQLExecDirectW(statement.handle(), wideArgument(sql), SQL_NTS), failure);

    SQLSMALLINT columnCount = 0;
    statement.check(SQLNumResultCols(statement.handle(), &columnCount), failure);
    OdbcTableRows rows;
    QList<ColumnKind> kinds;
    QSet<QString> names; // folded: fields are found by name without regard to case
    for (SQLUSMALLINT column = 1; column <= columnCount; ++column) {
        std::vector<SQLWCHAR> name(256);
        SQLSMALLINT nameLength = 0;
        SQLSMALLINT sqlType = 0;
        SQLULEN size = 0;
        SQLSMALLINT digits = 0;
        SQLSMALLINT nullable = 0;
        const auto describe = [&] {
            statement.check(SQLDescribeColW(statement.handle(), column, name.data(), SQLSMALLINT(name.size()),
                                            &nameLength, &sqlType, &size, &digits, &nullable),
                            failure);
        };
        describe();
        // A longer name is asked for again whole, in a buffer that holds it.
        if (nameLength >= SQLSMALLINT(name.size())) {
            name.assign(size_t(nameLength) + 1, 0);
            describe();
        }
        // Names cut by a driver, or repeated, are told apart by a number: the mapping takes a column by
        // its name.
        const QString base = fromWide(name.data(), qsizetype(name.size()));
        QString unique = base;
        for (int n = 2; names.contains(unique.toCaseFolded()); ++n)
            unique = QStringLiteral("%1 (%2)").arg(base).arg(n);
        names.insert(unique.toCaseFolded());
        kinds.append(columnKind(sqlType));
        rows.fields.append(DataField(unique, fieldType(kinds.last())));
    }

    QList<QMetaType::Type> types;
    for (const DataField &field : std::as_const(rows.fields))
        types.append(field.type);
    rows.cells = DataCells(types);
    CellReader cells(statement);
    qint64 rowCount = 0;
    SQLRETURN fetched;
    while (SQL_SUCCEEDED(fetched = SQLFetch(statement.handle()))) {
        for (SQLUSMALLINT column = 1; column <= columnCount; ++column) {
            try {
                cells.append(rows.cells, column - 1, column, kinds.at(column - 1));
            } catch (const DatabaseError &e) {
                throw DatabaseError(QStringLiteral("%1: %2. satır, \"%3\" sütunu: %4")
                                        .arg(failure)
                                        .arg(rowCount + 1)
                                        .arg(rows.fields.at(column - 1).name, e.message()));
            }
        }
        if (++rowCount % ProgressStep == 0)
            control.progress(rowCount, 0);
        if (control.isCancelled())
            return std::nullopt;
    }
    if (fetched != SQL_NO_DATA)
        statement.check(fetched, failure);
    // The end, where the count is known: always passed on.
    control.progress(rowCount, rowCount);
    return rows;
}
