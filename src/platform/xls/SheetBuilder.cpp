#include "SheetBuilder.h"

#include "platform/Error.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>

void SheetBuilder::takeText(int row, int column, QByteArrayView utf8)
{
    FCells.push_back({row, column, QString::fromUtf8(utf8)});
}

void SheetBuilder::takeValue(int row, int column, const QVariant &value)
{
    FCells.push_back({row, column, value});
}

SheetCells SheetBuilder::cells()
{
    SheetCells sheet;
    sheet.rowCount = rowCount();
    sheet.columnCount = columnCount();
    sheet.values.resize(qsizetype(sheet.rowCount) * sheet.columnCount);
    for (Cell &cell : FCells)
        sheet.values[qsizetype(cell.row) * sheet.columnCount + cell.column] = std::move(cell.value);
    FCells.clear();
    return sheet;
}

void checkCellPosition(qint64 row, qint64 column, int maxRows, int maxColumns)
{
    if (row < 0 || row >= maxRows || column < 0 || column >= maxColumns)
        failCorrupt(QStringLiteral("sayfa sınırı dışında bir hücre"));
}

DateKind builtInFormatKind(int formatId)
{
    if ((formatId >= 14 && formatId <= 17) || formatId == 22 || (formatId >= 27 && formatId <= 31) ||
        (formatId >= 50 && formatId <= 58))
        return formatId == 22 ? DateKind::DateTime : DateKind::Date;
    if ((formatId >= 18 && formatId <= 21) || (formatId >= 45 && formatId <= 47) ||
        (formatId >= 32 && formatId <= 36))
        return DateKind::Time;
    return DateKind::None;
}

DateKind formatCodeKind(const QString &code)
{
    // Only the first section (positive numbers) counts; quoted text, escaped characters and bracketed
    // codes other than elapsed time ([h], [mm], [ss]) say nothing about dates.
    bool date = false;
    bool time = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i).toLower();
        if (c == u';')
            break;
        if (c == u'"') {
            const qsizetype end = code.indexOf(u'"', i + 1);
            i = end < 0 ? code.size() : end;
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            ++i;
        } else if (c == u'[') {
            const qsizetype end = code.indexOf(u']', i + 1);
            const QString inside = code.mid(i + 1, (end < 0 ? code.size() : end) - i - 1).toLower();
            if (!inside.isEmpty() && (inside.at(0) == u'h' || inside.at(0) == u'm' || inside.at(0) == u's') &&
                inside.count(inside.at(0)) == inside.size())
                time = true;
            i = end < 0 ? code.size() : end;
        } else if (c == u'd' || c == u'y') {
            date = true;
        } else if (c == u'h' || c == u's') {
            time = true;
        } else if (c == u'm') {
            // "m" next to hours or seconds is minutes, otherwise the month.
            qsizetype j = i;
            while (j < code.size() && code.at(j).toLower() == u'm')
                ++j;
            const QString before = code.left(i).toLower();
            const QString after = code.mid(j).toLower();
            const bool minutes = before.trimmed().endsWith(u'h') || before.endsWith(u':') ||
                                 after.startsWith(u':') || after.trimmed().startsWith(u's');
            (minutes ? time : date) = true;
            i = j - 1;
        } else if (c == u'g' && code.mid(i, 7).compare(QStringLiteral("general"), Qt::CaseInsensitive) == 0) {
            i += 6;
        } else if (c == u'e' && i + 1 < code.size() && (code.at(i + 1) == u'+' || code.at(i + 1) == u'-')) {
            return DateKind::None; // scientific
        }
    }
    if (date)
        return time ? DateKind::DateTime : DateKind::Date;
    return time ? DateKind::Time : DateKind::None;
}

QVariant excelDate(double serial, DateKind kind, bool date1904)
{
    if (kind == DateKind::None || !std::isfinite(serial) || serial < 0 || serial >= 2958466)
        return serial;
    double days = std::floor(serial);
    qint64 msecs = std::llround((serial - days) * 86400000.0);
    if (msecs >= 86400000) {
        msecs -= 86400000;
        days += 1;
    }
    const QTime time = QTime::fromMSecsSinceStartOfDay(int(msecs));
    if (kind == DateKind::Time && days == 0)
        return time;
    QDate date;
    if (date1904) {
        date = QDate(1904, 1, 1).addDays(qint64(days));
    } else {
        // The 1900 system counts a 29 February 1900 that never was.
        if (days < 1)
            return kind == DateKind::Time ? QVariant(time) : QVariant(serial);
        date = QDate(1899, 12, 30).addDays(qint64(days) + (days < 61 ? 1 : 0));
    }
    if (kind == DateKind::Date && msecs == 0)
        return date;
    return QDateTime(date, time);
}

void failCorrupt(const QString &detail)
{
    throw FileError(detail.isEmpty() ? QStringLiteral("Dosya bozuk.")
                                     : QStringLiteral("Dosya bozuk (%1).").arg(detail));
}

void failOldExcel()
{
    throw FileError(
        QStringLiteral("Dosya Excel 95 ya da daha eski bir biçimde kaydedilmiş. Excel 97-2003 (.xls) ya "
                       "da Excel çalışma kitabı (.xlsx) olarak kaydedip tekrar deneyiniz."));
}

void failEncrypted()
{
    throw FileError(QStringLiteral(
        "Dosya parola ile korunuyor. Parolasını kaldırıp kaydettikten sonra tekrar deneyiniz."));
}

void failNotWorkbook()
{
    throw FileError(QStringLiteral("Dosya bir Excel çalışma kitabı değil."));
}
