/*
 * Reads query documents with root OzelSorgu into a DOM and lets callers read and edit them through
 * three wrapper types that share that DOM through one shared_ptr, so an edit made through any copy
 * or node is seen by all the others. Loading goes from OzelSorguDosyaMetni, which decodes the
 * bytes, to parse, which screens the text, builds the DOM, checks the root, takes out the
 * declaration and proves the stored form reads back. Saving goes through XML(), which builds the
 * same stored text with storedText and refuses it when it would not read again. The parameter list
 * finds its Parametre elements afresh on each call instead of keeping them.
 */
#include "OzelSorgu.h"

#include "platform/DomElements.h"
#include "platform/Error.h"
#include "platform/Files.h"
#include "platform/UntrustedXml.h"

#include <QDomDocument>
#include <QStringDecoder>
#include <QXmlStreamReader>

using namespace Qt::StringLiterals;

// The parsed document. The XML declaration is kept out of the DOM and written back by hand: the DOM's
// own writer warns about every encoding name that is not Unicode (windows-1254).
class OzelSorguBelgesi
{
public:
    // Holds the document without its XML declaration, which parse moves into FDeclaration before
    // any wrapper gets the document.
    QDomDocument FDom;
    QString FDeclaration; // content of the declaration; empty when the document had none
};

namespace {

// Only elements with exactly this tag directly under the root count as parameters; element(),
// Count(), Add() and Insert() all use it.
const QString ParametreTag = u"Parametre"_s;

// The text a document is stored as: its declaration, the document indented, CR LF line breaks.
QString storedText(const OzelSorguBelgesi &document)
{
    // One space of indent per level; checkStoredFormReadsBack compares DOM texts made with this
    // same argument, so the two must stay equal.
    QString text = document.FDom.toString(1);
    // The declaration is written back only when the source had one, e.g. FDeclaration
    // version="1.0" encoding="windows-1254" becomes the first line <?xml version="1.0"
    // encoding="windows-1254"?>.
    if (!document.FDeclaration.isEmpty())
        text.prepend(u"<?xml "_s + document.FDeclaration + u"?>\n"_s);
    // The writer escapes every CR in text, so each line break here is a lone LF.
    text.replace(u'\n', u"\r\n"_s);
    // Makes the stored text always end in CR LF, whatever toString left at its end.
    if (!text.endsWith(u"\r\n"_s))
        text += u"\r\n"_s;
    return text;
}

QString characterCode(QChar c)
{
    // Upper-case hex, padded to at least four digits, e.g. the character 0x1F gives "001F", which
    // the messages show as U+001F.
    return QString::number(c.unicode(), 16).toUpper().rightJustified(4, u'0');
}

// What is read must be stored and read back as it was: Qt's reader takes a few names (a control
// character in an attribute's name, a processing instruction's target ending in U+FEFF) that its writer
// then writes in a form no reader takes.
void checkStoredFormReadsBack(const OzelSorguBelgesi &document, const QString &source)
{
    // The stored text is checked rather than the source, since only what would be written must
    // read back.
    const QString text = storedText(document);
    if (const qsizetype at = unwritableXmlCharacter(text); at >= 0)
        throw FileError(u"%1 okunamadı: U+%2 karakteri XML belgesine yazılamaz"_s.arg(
            source, characterCode(text.at(at))));
    QDomDocument again;
    // The comma operator runs takeXmlDeclaration only after setContent has succeeded, then
    // compares the declaration-free indented texts; any difference means a name changed on the way
    // through the writer.
    if (!again.setContent(text) ||
        (takeXmlDeclaration(again), again.toString(1) != document.FDom.toString(1)))
        throw FileError(u"%1 okunamadı: kaydedildiği biçimiyle geri okunamayacak bir ad var"_s.arg(source));
}

// `source` names the text at the start of an error message.
std::shared_ptr<OzelSorguBelgesi> parse(const QString &text, const QString &source)
{
    QString error;
    // The DOM parser only ever sees the text the screen returns; a refusal fills `error`, which
    // becomes the message.
    const std::optional<QStringView> screened = screenedXml(text, error);
    if (!screened)
        throw FileError(u"%1 okunamadı: %2"_s.arg(source, error));
    auto document = std::make_shared<OzelSorguBelgesi>();
    // setContent fills line and column only on failure, for the message.
    int line = 0;
    int column = 0;
    if (!document->FDom.setContent(screened->toString(), &error, &line, &column))
        throw FileError(u"%1 okunamadı: %2 (satır %3, sütun %4)"_s.arg(source, error, QString::number(line),
                                                                       QString::number(column)));
    const QDomElement root = document->FDom.documentElement();
    // The tag name is compared exactly, e.g. a root <ozelsorgu> is refused and named in the
    // message.
    if (root.tagName() != u"OzelSorgu")
        throw FileError(
            u"%1 bir sorgu belgesi değil: kök öğe \"OzelSorgu\" değil, \"%2\""_s.arg(source, root.tagName()));
    // A default namespace on the root is refused even when the tag name is right.
    if (root.hasAttribute(u"xmlns"_s))
        throw FileError(u"%1 bir sorgu belgesi değil: kök öğe \"OzelSorgu\" \"%2\" ad alanında"_s.arg(
            source, root.attribute(u"xmlns"_s)));

    // The declaration is taken out only after the root checks and before the round-trip check,
    // which compares declaration-free texts.
    document->FDeclaration = takeXmlDeclaration(document->FDom);
    checkStoredFormReadsBack(*document, source);
    return document;
}

} // namespace

TXMLParametreType::TXMLParametreType(std::shared_ptr<OzelSorguBelgesi> document, const QDomElement &element)
    : FDocument(std::move(document)), FElement(element)
{
}

// Every parameter property goes through these two, so a change to how a child is found or created
// changes all of them at once.
QString TXMLParametreType::childText(const QString &name) const
{
    return childElement(FElement, name).text();
}

void TXMLParametreType::setChildText(const QString &name, const QString &value)
{
    setElementText(childElement(FElement, name), value);
}

QString TXMLParametreType::Adi() const
{
    return childText(u"Adi"_s);
}

void TXMLParametreType::setAdi(const QString &value)
{
    setChildText(u"Adi"_s, value);
}

QString TXMLParametreType::Aciklama() const
{
    return childText(u"Aciklama"_s);
}

void TXMLParametreType::setAciklama(const QString &value)
{
    setChildText(u"Aciklama"_s, value);
}

QString TXMLParametreType::VeriTipi() const
{
    return childText(u"VeriTipi"_s);
}

void TXMLParametreType::setVeriTipi(const QString &value)
{
    setChildText(u"VeriTipi"_s, value);
}

QString TXMLParametreType::VeriKaynagi() const
{
    return childText(u"VeriKaynagi"_s);
}

void TXMLParametreType::setVeriKaynagi(const QString &value)
{
    setChildText(u"VeriKaynagi"_s, value);
}

QString TXMLParametreType::LookupSQL() const
{
    return childText(u"LookupSQL"_s);
}

void TXMLParametreType::setLookupSQL(const QString &value)
{
    setChildText(u"LookupSQL"_s, value);
}

QString TXMLParametreType::LookupKey() const
{
    return childText(u"LookupKey"_s);
}

void TXMLParametreType::setLookupKey(const QString &value)
{
    setChildText(u"LookupKey"_s, value);
}

QString TXMLParametreType::LookupDisplay() const
{
    return childText(u"LookupDisplay"_s);
}

void TXMLParametreType::setLookupDisplay(const QString &value)
{
    setChildText(u"LookupDisplay"_s, value);
}

QString TXMLParametreType::Value() const
{
    return childText(u"Value"_s);
}

void TXMLParametreType::setValue(const QString &value)
{
    setChildText(u"Value"_s, value);
}

QString TXMLParametreType::MultiSelect() const
{
    return childText(u"MultiSelect"_s);
}

void TXMLParametreType::setMultiSelect(const QString &value)
{
    setChildText(u"MultiSelect"_s, value);
}

TXMLParametreTypeList::TXMLParametreTypeList(std::shared_ptr<OzelSorguBelgesi> document)
    : FDocument(std::move(document))
{
}

QDomElement TXMLParametreTypeList::element(int index) const
{
    // A negative index, or one past the last, ends in the same Error; e.g. index 3 with two
    // parameters moves from the first to the second, then to a null item, and throws.
    if (index >= 0) {
        QDomElement item = FDocument->FDom.documentElement().firstChildElement(ParametreTag);
        for (int i = 0; i < index && !item.isNull(); ++i)
            item = item.nextSiblingElement(ParametreTag);
        if (!item.isNull())
            return item;
    }
    throw Error(u"Parametre sırası geçersiz: %1"_s.arg(index));
}

TXMLParametreType TXMLParametreTypeList::node(const QDomElement &element) const
{
    return TXMLParametreType(FDocument, element);
}

int TXMLParametreTypeList::Count() const
{
    int count = 0;
    // The siblings are walked on every call and never cached, so the count stays right after Add
    // or Insert through any copy.
    for (QDomElement item = FDocument->FDom.documentElement().firstChildElement(ParametreTag); !item.isNull();
         item = item.nextSiblingElement(ParametreTag))
        ++count;
    return count;
}

TXMLParametreType TXMLParametreTypeList::Items(int index) const
{
    return node(element(index));
}

TXMLParametreType TXMLParametreTypeList::Add()
{
    QDomElement root = FDocument->FDom.documentElement();
    // The element is created in this DOM; appendChild returns the node it inserted, turned back
    // into an element for the wrapper.
    return node(root.appendChild(FDocument->FDom.createElement(ParametreTag)).toElement());
}

TXMLParametreType TXMLParametreTypeList::Insert(int index)
{
    // Checked first because element(Count()) would throw; any larger index still throws from
    // element().
    if (index == Count())
        return Add();
    const QDomElement before = element(index);
    QDomElement root = FDocument->FDom.documentElement();
    return node(root.insertBefore(FDocument->FDom.createElement(ParametreTag), before).toElement());
}

TXMLOzelSorguType::TXMLOzelSorguType(std::shared_ptr<OzelSorguBelgesi> document)
    : FDocument(std::move(document))
{
}

QString TXMLOzelSorguType::SorguAdi() const
{
    return childElement(FDocument->FDom.documentElement(), u"SorguAdi"_s).text();
}

void TXMLOzelSorguType::setSorguAdi(const QString &value)
{
    setElementText(childElement(FDocument->FDom.documentElement(), u"SorguAdi"_s), value);
}

QString TXMLOzelSorguType::SorguAciklama() const
{
    return childElement(FDocument->FDom.documentElement(), u"SorguAciklama"_s).text();
}

void TXMLOzelSorguType::setSorguAciklama(const QString &value)
{
    setElementText(childElement(FDocument->FDom.documentElement(), u"SorguAciklama"_s), value);
}

QString TXMLOzelSorguType::Sorgu() const
{
    return childElement(FDocument->FDom.documentElement(), u"Sorgu"_s).text();
}

void TXMLOzelSorguType::setSorgu(const QString &value)
{
    setElementText(childElement(FDocument->FDom.documentElement(), u"Sorgu"_s), value);
}

TXMLParametreTypeList TXMLOzelSorguType::Parametre() const
{
    // A view over the same shared document, not a copy of its parameters.
    return TXMLParametreTypeList(FDocument);
}

QString TXMLOzelSorguType::XML() const
{
    QString text = storedText(*FDocument);
    // Indentation makes the text longer than the one read, and values may have grown: what is stored
    // must still read, or the entry is lost to every later run.
    QString refusal;
    // The character check runs first, so its message names the first unwritable character; a
    // refusal from the screen keeps the screen's reason with "yazılacak " prepended, and an empty
    // refusal means the text is returned.
    if (const qsizetype at = unwritableXmlCharacter(text); at >= 0)
        refusal = u"U+%1 karakteri XML belgesine yazılamaz"_s.arg(characterCode(text.at(at)));
    else if (!screenedXml(text, refusal))
        refusal.prepend(u"yazılacak "_s);
    if (!refusal.isEmpty())
        throw FileError(u"Sorgu belgesi kaydedilemiyor: %1."_s.arg(refusal));
    return text;
}

TXMLOzelSorguType OzelSorguYukle(const QString &fileName)
{
    // Error messages start with the shown file name, e.g. "<name> dosyası okunamadı: ...".
    return TXMLOzelSorguType(
        parse(OzelSorguDosyaMetni(fileName), u"%1 dosyası"_s.arg(shownFileName(fileName))));
}

TXMLOzelSorguType OzelSorguOku(const QString &text)
{
    return TXMLOzelSorguType(parse(text, u"Sorgu belgesi"_s));
}

QString OzelSorguDosyaMetni(const QString &fileName)
{
    // The size bound comes from a default XmlLimits.
    const QByteArray bytes = readWholeFile(fileName, XmlLimits{}.size);
    // A byte-order mark, or UTF-16 or UTF-32 told by the first "<", decides; else the declaration does.
    QByteArray encoding;
    if (const auto unicode = QStringConverter::encodingForData(bytes, u'<')) {
        encoding = QStringConverter::nameForEncoding(*unicode);
    } else {
        QXmlStreamReader reader(bytes);
        // One token is enough: a declaration, if there is one, is the first token; without one
        // documentEncoding is empty and UTF-8 is used.
        reader.readNext();
        // The reader stops at a declared encoding that it cannot decode.
        if (reader.hasError())
            throw FileError(u"%1 dosyası okunamadı: %2"_s.arg(shownFileName(fileName), reader.errorString()));
        const QStringView declared = reader.documentEncoding();
        // E.g. encoding="windows-1254" is passed to QStringDecoder by name; a name it cannot
        // decode fails isValid below and the file is refused.
        encoding = declared.isEmpty() ? "UTF-8"_ba : declared.toLatin1();
    }
    QStringDecoder decoder(encoding.constData());
    if (!decoder.isValid())
        throw FileError(u"%1 dosyasının kodlaması bilinmiyor: %2"_s.arg(shownFileName(fileName),
                                                                        QString::fromLatin1(encoding)));
    QString text = decoder.decode(bytes);
    // Checked after all bytes are decoded: one invalid sequence anywhere refuses the whole file.
    if (decoder.hasError())
        throw FileError(u"%1 dosyası %2 kodlamasına uymuyor"_s.arg(shownFileName(fileName),
                                                                   QString::fromLatin1(encoding)));
    return text;
}
