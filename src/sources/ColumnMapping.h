#pragma once

#include <QList>
#include <QString>

// One SMS column: a field of the recipient list.
struct TSourceInfo
{
    QString FieldName;
    QString Description;
    int Id = 0;
};

// One data column: a field of the source table and its label.
struct TDataColumn
{
    QString FieldName;
    QString Label;
};

// A data column paired with an SMS column.
struct TLinkInfo
{
    QString SourceFieldName;
    QString SourceFieldLabel;
    QString DestFieldName;
    QString DestDescription;
    int DestId = 0;

    QString caption() const { return SourceFieldLabel + QStringLiteral(" -> ") + DestDescription; }
};

// The pairing of data columns with SMS columns behind the column mapping dialog. Every column is at any
// time in exactly one place: its own list or one link. Linking moves both out of their lists, removing a
// link puts both back at the end of their lists.
class ColumnMapping
{
public:
    void addDest(const QString &fieldName, const QString &description, int id);
    void addSource(const QString &fieldName, const QString &label);

    const QList<TDataColumn> &sources() const { return FSources; }
    const QList<TSourceInfo> &dests() const { return FDests; }
    const QList<TLinkInfo> &links() const { return FLinks; }

    // Links sources()[source] with dests()[dest]; the link is appended.
    void link(int source, int dest);
    void removeLink(int link);
    // Every link, from the last to the first.
    void removeAll();
    // The i-th data column with the i-th SMS column, pairs linked from the last to the first.
    void linkInOrder();
    // Each data column, from the last to the first, with the SMS column its label names.
    void linkByHeader();

    // The index in dests() of the SMS column whose caption equals `header` ignoring ASCII case, else whose
    // normalised caption equals the normalised header; -1 when none.
    int findDestByHeader(const QString &header) const;
    // Only the ASCII digits and letters of `text`, in order.
    static QString normalizeHeader(const QString &text);

private:
    QList<TDataColumn> FSources;
    QList<TSourceInfo> FDests;
    QList<TLinkInfo> FLinks;
};
