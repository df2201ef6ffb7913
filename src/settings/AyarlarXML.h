#pragma once

#include <QDomElement>
#include <QString>
#include <memory>

class SettingsDocument;

// The element VeriTabani: where the program database is and how to log in to it. Each property is the text
// of the first child element of that name. Reading a missing one appends it, empty, so a saved file has it;
// writing replaces the element's content with exactly the given text.
class TXMLVeriTabaniType
{
public:
    QString Provider() const;
    void setProvider(const QString &value);
    QString Sunucu() const;
    void setSunucu(const QString &value);
    QString KullaniciAdi() const;
    void setKullaniciAdi(const QString &value);
    QString Parola() const;
    void setParola(const QString &value);
    QString VeriTabaniAdi() const;
    void setVeriTabaniAdi(const QString &value);

private:
    friend class TXMLAyarlarType;
    TXMLVeriTabaniType(std::shared_ptr<SettingsDocument> document, const QDomElement &element);

    QString childText(const QString &name) const;
    void setChildText(const QString &name, const QString &value);

    std::shared_ptr<SettingsDocument> FDocument; // keeps the document alive while this node is held
    QDomElement FElement;
};

// The root element Ayarlar of Settings.xml. Copies share one document, which lives as long as the root or
// any node taken from it is held.
class TXMLAyarlarType
{
public:
    // The element VeriTabani, appended when missing.
    TXMLVeriTabaniType VeriTabani() const;

    // The gateway address (scheme, host and port) in SMSServis/Adres, trimmed; empty when absent. Reading it
    // never adds the element.
    QString SMSServisAdres() const;
    // The most messages and bytes one gateway request may carry, in SMSServis/PaketBoyutu and
    // SMSServis/AzamiIstekBoyutu, trimmed; empty when absent. Reading them never adds an element.
    QString SMSServisPaketBoyutu() const;
    QString SMSServisAzamiIstekBoyutu() const;

    // Writes the whole document, elements added by reading included, in the encoding it was read in: the
    // declaration is kept, a byte-order mark is written for UTF-16 and UTF-32 and when the file had one. The
    // old file stays as it was when this fails. Throws FileError, naming the character when one has no byte
    // in that encoding, and when the file written could not be read again (beyond XmlLimits, as the
    // indentation may take it).
    void saveToFile(const QString &fileName) const;

private:
    friend TXMLAyarlarType AyarlarYukle(const QString &fileName);
    friend TXMLAyarlarType newSettingsFor(const QString &fileName);
    explicit TXMLAyarlarType(std::shared_ptr<SettingsDocument> document);
    // The trimmed text of SMSServis/<name>; empty when absent.
    QString smsServisText(const QString &name) const;

    std::shared_ptr<SettingsDocument> FDocument;
};

using IXMLAyarlarType = TXMLAyarlarType;
using IXMLVeriTabaniType = TXMLVeriTabaniType;

// Loads a settings file, in whatever encoding its declaration or byte-order mark states (UTF-8 when neither).
// Throws FileError when the file is missing or unreadable, its bytes do not fit that encoding, the XML screen
// refuses it (a DTD, too deep, too large: XmlLimits), it is not well-formed XML (with the parser's message,
// line and column), or its root element is not Ayarlar.
TXMLAyarlarType AyarlarYukle(const QString &fileName);

// A new document of settings, the root Ayarlar alone, to take the place of the file `fileName` that cannot be
// read as settings: saving it over that file keeps the encoding the file states (byte-order mark or XML
// declaration), UTF-8 when it states none that can be written.
TXMLAyarlarType newSettingsFor(const QString &fileName);
