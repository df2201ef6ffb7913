#pragma once

#include <QDomElement>
#include <QString>
#include <memory>

class OzelSorguBelgesi;

// One Parametre element. Each property is the text of the first child element of that name (letter case
// counts). Reading a missing one appends it, empty, as the last child, so a saved document has it; writing
// replaces the element's text, appending the element first when it is missing.
class TXMLParametreType
{
public:
    QString Adi() const;
    void setAdi(const QString &value);
    QString Aciklama() const;
    void setAciklama(const QString &value);
    QString VeriTipi() const;
    void setVeriTipi(const QString &value);
    QString VeriKaynagi() const;
    void setVeriKaynagi(const QString &value);
    QString LookupSQL() const;
    void setLookupSQL(const QString &value);
    QString LookupKey() const;
    void setLookupKey(const QString &value);
    QString LookupDisplay() const;
    void setLookupDisplay(const QString &value);
    QString Value() const;
    void setValue(const QString &value);
    QString MultiSelect() const;
    void setMultiSelect(const QString &value);

private:
    friend class TXMLParametreTypeList;
    TXMLParametreType(std::shared_ptr<OzelSorguBelgesi> document, const QDomElement &element);

    QString childText(const QString &name) const;
    void setChildText(const QString &name, const QString &value);

    std::shared_ptr<OzelSorguBelgesi> FDocument; // keeps the document alive while this node is held
    QDomElement FElement;
};

// The Parametre elements directly under the root, in document order; other children of the root are not
// in it. Counted afresh on every call, so it follows changes made through any copy.
class TXMLParametreTypeList
{
public:
    int Count() const;
    // Zero-based. Throws Error when there is no such item.
    TXMLParametreType Items(int index) const;
    // A new, empty Parametre appended to the root.
    TXMLParametreType Add();
    // A new, empty Parametre before the one at `index`; as Add when `index` is Count().
    TXMLParametreType Insert(int index);

private:
    friend class TXMLOzelSorguType;
    explicit TXMLParametreTypeList(std::shared_ptr<OzelSorguBelgesi> document);

    QDomElement element(int index) const;
    TXMLParametreType node(const QDomElement &element) const;

    std::shared_ptr<OzelSorguBelgesi> FDocument;
};

// A query document, root OzelSorgu. Copies share one document.
class TXMLOzelSorguType
{
public:
    QString SorguAdi() const;
    void setSorguAdi(const QString &value);
    QString SorguAciklama() const;
    void setSorguAciklama(const QString &value);
    QString Sorgu() const;
    void setSorgu(const QString &value);
    TXMLParametreTypeList Parametre() const;

    // The whole document as text, as it is stored: the XML declaration it was read with, every element
    // (unknown and added ones too), each line ending in CR LF. Throws FileError when that text could not
    // be read again (a character XML cannot carry, or beyond XmlLimits, as the indentation may take it).
    QString XML() const;

private:
    friend TXMLOzelSorguType OzelSorguYukle(const QString &fileName);
    friend TXMLOzelSorguType OzelSorguOku(const QString &text);
    explicit TXMLOzelSorguType(std::shared_ptr<OzelSorguBelgesi> document);

    std::shared_ptr<OzelSorguBelgesi> FDocument;
};

using IXMLOzelSorguType = TXMLOzelSorguType;
using IXMLParametreTypeList = TXMLParametreTypeList;
using IXMLParametreType = TXMLParametreType;

// Parses a query file, in the encoding its byte-order mark or declaration names. Throws FileError when the
// file cannot be read, the XML screen refuses it (a DTD, too deep, too large: XmlLimits), it is not
// well-formed (the parser's message, line and column) or its root element is not OzelSorgu.
TXMLOzelSorguType OzelSorguYukle(const QString &fileName);

// Parses a stored document held as text; any encoding its declaration names is ignored. Throws FileError
// as OzelSorguYukle does.
TXMLOzelSorguType OzelSorguOku(const QString &text);

// The whole text of a query file, for storing: decoded by its byte-order mark, else by the encoding its
// XML declaration names, else as UTF-8. Throws FileError when the file cannot be read, the encoding is
// unknown or the bytes are not valid in it.
QString OzelSorguDosyaMetni(const QString &fileName);
