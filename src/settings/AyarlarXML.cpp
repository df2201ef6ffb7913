#include "AyarlarXML.h"

#include "platform/DomElements.h"
#include "platform/Error.h"
#include "platform/Files.h"
#include "platform/UntrustedXml.h"

#include <QDomDocument>
#include <QFile>
#include <QList>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QXmlStreamReader>

namespace {

// The code points of `text`; a lone surrogate stands for itself.
QList<char32_t> codePoints(QStringView text)
{
    QList<char32_t> result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            result << QChar::surrogateToUcs4(c, text[i + 1]);
            ++i;
        } else {
            result << c.unicode();
        }
    }
    return result;
}

bool isXmlChar(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

QString codeOf(char32_t c)
{
    return QStringLiteral("U+") + QString::number(c, 16).toUpper().rightJustified(4, u'0');
}

// Whether `c` has bytes of its own in `encoding`. The round trip also rejects a look-alike that a converter
// puts in its place without reporting an error.
bool isEncodable(char32_t c, const QByteArray &encoding)
{
    const QString text = QString::fromUcs4(&c, 1);
    QStringEncoder encoder(encoding.constData());
    QStringDecoder decoder(encoding.constData());
    const QByteArray bytes = encoder.encode(text);
    return !encoder.hasError() && QString(decoder.decode(bytes)) == text;
}

} // namespace

// The parsed file and what it takes to write it back in its own encoding.
class SettingsDocument
{
public:
    void save(const QString &fileName) const;
    // Refuses, at reading, a document that could not be written and read back as it is.
    void checkWritable(const QString &fileName) const;
    // A byte-order mark, or UTF-16 or UTF-32 told by the first "<", decides; else the XML declaration at the
    // start of `bytes` does; UTF-8 without either.
    void takeEncodingOf(const QByteArray &bytes);

    QDomDocument FDom;
    QString FDeclaration; // content of the XML declaration, kept out of FDom; empty when the file had none
    QByteArray FEncoding;
    bool FByteOrderMark = false;

private:
    QString text() const;
    QByteArray encode(const QString &text) const;
};

// The document as it is written: the declaration, the document indented. Throws for a character XML cannot
// carry: the DOM writes any character as it is, even one that makes the file unreadable.
QString SettingsDocument::text() const
{
    QString text = FDom.toString(1);
    if (!FDeclaration.isEmpty())
        text = QStringLiteral("<?xml ") + FDeclaration + QStringLiteral("?>\n") + text;
    for (const char32_t c : codePoints(text)) {
        if (!isXmlChar(c))
            throw FileError(QStringLiteral("%1 karakteri XML dosyasına yazılamaz").arg(codeOf(c)));
    }
    return text;
}

void SettingsDocument::checkWritable(const QString &fileName) const
{
    // Qt's reader takes a few names (a control character in an attribute's name, a processing
    // instruction's target ending in U+FEFF) that its writer then writes in a form no reader takes.
    try {
        const QString written = text();
        encode(written);
        QDomDocument again;
        if (!again.setContent(written) || (takeXmlDeclaration(again), again.toString(1) != FDom.toString(1)))
            throw FileError(QStringLiteral("yazıldığı biçimiyle geri okunamayacak bir ad var"));
    } catch (const FileError &e) {
        throw FileError(QStringLiteral("%1 dosyası okunamadı: %2").arg(shownFileName(fileName), e.message()));
    }
}

void SettingsDocument::save(const QString &fileName) const
{
    const QString text = this->text();
    const QByteArray bytes = encode(text);
    // Indentation makes the file longer than the one read, and values may have grown: a file the program
    // then refuses to read would stop the next start.
    QString refusal;
    if (!screenedXml(text, refusal))
        refusal = QStringLiteral("yazılacak ") + refusal;
    else if (bytes.size() > XmlLimits{}.size)
        refusal = QStringLiteral("dosya %1 bayttan uzun olurdu").arg(XmlLimits{}.size);
    if (!refusal.isEmpty())
        throw FileError(QStringLiteral("%1 dosyası yazılmadı: %2").arg(shownFileName(fileName), refusal));

    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw FileError(
            QStringLiteral("%1 dosyası yazılamadı: %2").arg(shownFileName(fileName), file.errorString()));
}

void SettingsDocument::takeEncodingOf(const QByteArray &bytes)
{
    if (const auto unicode = QStringConverter::encodingForData(bytes, u'<')) {
        FEncoding = QStringConverter::nameForEncoding(*unicode);
        FByteOrderMark = true;
        return;
    }
    QXmlStreamReader reader(bytes);
    reader.readNext();
    const QStringView declared = reader.documentEncoding();
    FEncoding = declared.isEmpty() ? QByteArrayLiteral("UTF-8") : declared.toLatin1();
    FByteOrderMark = false;
}

QByteArray SettingsDocument::encode(const QString &text) const
{
    const QString encodingName = QString::fromLatin1(FEncoding);
    QStringEncoder encoder(FEncoding.constData(), FByteOrderMark ? QStringConverter::Flag::WriteBom
                                                                 : QStringConverter::Flag::Default);
    QStringDecoder decoder(FEncoding.constData());
    if (!encoder.isValid() || !decoder.isValid())
        throw FileError(QStringLiteral("%1 kodlamasıyla yazılamıyor").arg(encodingName));

    QByteArray bytes = encoder.encode(text);
    if (!encoder.hasError() && QString(decoder.decode(bytes)) == text)
        return bytes;
    for (const char32_t c : codePoints(text)) {
        if (!isEncodable(c, FEncoding))
            throw FileError(QStringLiteral("\"%1\" karakteri (%2) %3 kodlamasında yok")
                                .arg(QString::fromUcs4(&c, 1), codeOf(c), encodingName));
    }
    throw FileError(QStringLiteral("Metin %1 kodlamasıyla yazılamıyor").arg(encodingName));
}

TXMLVeriTabaniType::TXMLVeriTabaniType(std::shared_ptr<SettingsDocument> document, const QDomElement &element)
    : FDocument(std::move(document)), FElement(element)
{
}

QString TXMLVeriTabaniType::childText(const QString &name) const
{
    return childElement(FElement, name).text();
}

void TXMLVeriTabaniType::setChildText(const QString &name, const QString &value)
{
    setElementText(childElement(FElement, name), value);
}

QString TXMLVeriTabaniType::Provider() const
{
    return childText(QStringLiteral("Provider"));
}

void TXMLVeriTabaniType::setProvider(const QString &value)
{
    setChildText(QStringLiteral("Provider"), value);
}

QString TXMLVeriTabaniType::Sunucu() const
{
    return childText(QStringLiteral("Sunucu"));
}

void TXMLVeriTabaniType::setSunucu(const QString &value)
{
    setChildText(QStringLiteral("Sunucu"), value);
}

QString TXMLVeriTabaniType::KullaniciAdi() const
{
    return childText(QStringLiteral("KullaniciAdi"));
}

void TXMLVeriTabaniType::setKullaniciAdi(const QString &value)
{
    setChildText(QStringLiteral("KullaniciAdi"), value);
}

QString TXMLVeriTabaniType::Parola() const
{
    return childText(QStringLiteral("Parola"));
}

void TXMLVeriTabaniType::setParola(const QString &value)
{
    setChildText(QStringLiteral("Parola"), value);
}

QString TXMLVeriTabaniType::VeriTabaniAdi() const
{
    return childText(QStringLiteral("VeriTabaniAdi"));
}

void TXMLVeriTabaniType::setVeriTabaniAdi(const QString &value)
{
    setChildText(QStringLiteral("VeriTabaniAdi"), value);
}

TXMLAyarlarType::TXMLAyarlarType(std::shared_ptr<SettingsDocument> document) : FDocument(std::move(document))
{
}

TXMLVeriTabaniType TXMLAyarlarType::VeriTabani() const
{
    return TXMLVeriTabaniType(FDocument,
                              childElement(FDocument->FDom.documentElement(), QStringLiteral("VeriTabani")));
}

QString TXMLAyarlarType::smsServisText(const QString &name) const
{
    return FDocument->FDom.documentElement()
        .firstChildElement(QStringLiteral("SMSServis"))
        .firstChildElement(name)
        .text()
        .trimmed();
}

QString TXMLAyarlarType::SMSServisAdres() const
{
    return smsServisText(QStringLiteral("Adres"));
}

QString TXMLAyarlarType::SMSServisPaketBoyutu() const
{
    return smsServisText(QStringLiteral("PaketBoyutu"));
}

QString TXMLAyarlarType::SMSServisAzamiIstekBoyutu() const
{
    return smsServisText(QStringLiteral("AzamiIstekBoyutu"));
}

void TXMLAyarlarType::saveToFile(const QString &fileName) const
{
    FDocument->save(fileName);
}

TXMLAyarlarType AyarlarYukle(const QString &fileName)
{
    const QByteArray bytes = readWholeFile(fileName, XmlLimits{}.size);
    // The reader stops at a declared encoding that it cannot decode.
    QXmlStreamReader declaration(bytes);
    declaration.readNext();
    if (declaration.hasError())
        throw FileError(QStringLiteral("%1 dosyası okunamadı: %2")
                            .arg(shownFileName(fileName), declaration.errorString()));
    auto document = std::make_shared<SettingsDocument>();
    document->takeEncodingOf(bytes);
    QStringDecoder decoder(document->FEncoding.constData());
    const QString text = decoder.isValid() ? QString(decoder.decode(bytes)) : QString();
    if (!decoder.isValid() || decoder.hasError())
        throw FileError(QStringLiteral("%1 dosyası okunamadı: %2 kodlamasına uymuyor")
                            .arg(shownFileName(fileName), QString::fromLatin1(document->FEncoding)));
    QString error;
    const std::optional<QStringView> screened = screenedXml(text, error);
    if (!screened)
        throw FileError(QStringLiteral("%1 dosyası okunamadı: %2").arg(shownFileName(fileName), error));
    int line = 0;
    int column = 0;
    if (!document->FDom.setContent(screened->toString(), &error, &line, &column))
        throw FileError(
            QStringLiteral("%1 dosyası okunamadı: %2 (satır %3, sütun %4)")
                .arg(shownFileName(fileName), error, QString::number(line), QString::number(column)));
    const QDomElement root = document->FDom.documentElement();
    if (root.tagName() != u"Ayarlar")
        throw FileError(
            QStringLiteral("%1 dosyası okunamadı: kök öğe \"Ayarlar\" değil, \"%2\" (satır %3, sütun %4)")
                .arg(shownFileName(fileName), root.tagName(), QString::number(root.lineNumber()),
                     QString::number(root.columnNumber())));

    document->FDeclaration = takeXmlDeclaration(document->FDom);
    document->checkWritable(fileName);
    return TXMLAyarlarType(std::move(document));
}

TXMLAyarlarType newSettingsFor(const QString &fileName)
{
    auto document = std::make_shared<SettingsDocument>();
    QFile file(fileName);
    document->takeEncodingOf(file.open(QIODevice::ReadOnly) ? file.read(4096) : QByteArray());
    // A name that the file declares but no converter knows is no encoding to write in.
    if (!QStringEncoder(document->FEncoding.constData()).isValid())
        document->FEncoding = QByteArrayLiteral("UTF-8");
    document->FDeclaration =
        QStringLiteral("version=\"1.0\" encoding=\"%1\"").arg(QString::fromLatin1(document->FEncoding));
    document->FDom.appendChild(document->FDom.createElement(QStringLiteral("Ayarlar")));
    return TXMLAyarlarType(std::move(document));
}
