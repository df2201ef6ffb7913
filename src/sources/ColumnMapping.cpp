/*
 * Keeps ColumnMapping's three lists in step by moving entries between them. link takes one entry
 * from each list into a new link, and removeLink puts both back. The bulk operations loop from the
 * last index down, so each removal never shifts an index still to be visited. Header matching
 * first compares captions ignoring ASCII case, then compares them with everything but ASCII digits
 * and letters dropped.
 */
#include "ColumnMapping.h"

namespace {

// Equal when only ASCII letters differ in case.
bool equalsAsciiCaseless(const QString &a, const QString &b)
{
    // Only A–Z are folded; any other character, such as "ı" or "İ", must match exactly.
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char16_t x = a.at(i).unicode();
        char16_t y = b.at(i).unicode();
        if (x >= u'A' && x <= u'Z')
            x += u'a' - u'A';
        if (y >= u'A' && y <= u'Z')
            y += u'a' - u'A';
        if (x != y)
            return false;
    }
    return true;
}

} // namespace

void ColumnMapping::addDest(const QString &fieldName, const QString &description, int id)
{
    FDests.append({fieldName, description, id});
}

void ColumnMapping::addSource(const QString &fieldName, const QString &label)
{
    FSources.append({fieldName, label});
}

void ColumnMapping::link(int source, int dest)
{
    // Both indices must be valid for the current lists; takeAt removes the entries, so later
    // entries in each list shift down by one.
    const TDataColumn data = FSources.takeAt(source);
    const TSourceInfo sms = FDests.takeAt(dest);
    FLinks.append({data.FieldName, data.Label, sms.FieldName, sms.Description, sms.Id});
}

void ColumnMapping::removeLink(int link)
{
    const TLinkInfo info = FLinks.takeAt(link);
    addDest(info.DestFieldName, info.DestDescription, info.DestId);
    addSource(info.SourceFieldName, info.SourceFieldLabel);
}

void ColumnMapping::removeAll()
{
    for (int i = int(FLinks.size()) - 1; i >= 0; --i)
        removeLink(i);
}

void ColumnMapping::linkInOrder()
{
    // For 3 sources and 5 dests this links pairs 2, 1 and 0, in that order; each link(i, i) leaves
    // lower indices unchanged. Dests 3 and 4 are left over, now at indices 0 and 1.
    for (int i = int(std::min(FSources.size(), FDests.size())) - 1; i >= 0; --i)
        link(i, i);
}

void ColumnMapping::linkByHeader()
{
    for (int i = int(FSources.size()) - 1; i >= 0; --i) {
        const int dest = findDestByHeader(FSources.at(i).Label);
        if (dest >= 0)
            link(i, dest);
    }
}

int ColumnMapping::findDestByHeader(const QString &header) const
{
    for (int i = 0; i < FDests.size(); ++i) {
        if (equalsAsciiCaseless(FDests.at(i).Description, header))
            return i;
    }
    // In the second pass "Adı Soyadı" becomes "AdSoyad", so a header "ad-soyad" (normalised to
    // "adsoyad") matches it.
    const QString normalized = normalizeHeader(header);
    for (int i = 0; i < FDests.size(); ++i) {
        if (equalsAsciiCaseless(normalizeHeader(FDests.at(i).Description), normalized))
            return i;
    }
    return -1;
}

QString ColumnMapping::normalizeHeader(const QString &text)
{
    QString kept;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z'))
            kept.append(c);
    }
    return kept;
}
