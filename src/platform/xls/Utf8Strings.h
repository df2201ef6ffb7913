#pragma once

#include <QByteArray>
#include <QList>

// A list of texts kept as UTF-8 in one buffer, as a workbook's shared strings are: no heap string each.
class Utf8Strings
{
public:
    void append(QByteArrayView text)
    {
        FBytes.append(text);
        FEnds.append(FBytes.size());
    }
    qsizetype size() const { return FEnds.size(); }
    QByteArrayView at(qsizetype index) const
    {
        const qsizetype start = index == 0 ? 0 : FEnds.at(index - 1);
        return QByteArrayView(FBytes).sliced(start, FEnds.at(index) - start);
    }

private:
    QByteArray FBytes;
    QList<qsizetype> FEnds;
};
