#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>
#include <optional>
#include <string>
#include <vector>

class QIODevice;

// A pull scanner for the XML parts of an .xlsx package (sheets, shared strings), many times faster than
// QXmlStreamReader on sheets of many cells. It reads the device as it goes and holds one tag, or the text
// of one element, at a time (at most MaxToken bytes each). It checks what reading these parts needs: tags
// closed in order, nesting depth, the predefined entities and character references, no DTD. Names are
// compared without their namespace prefix; texts are UTF-8, with line breaks as in any XML reader (a part
// in another encoding is converted as it is read). Every fault throws FileError naming the part.
class XmlScanner
{
public:
    static constexpr qsizetype MaxToken = qsizetype(16) << 20;
    static constexpr int MaxDepth = 256;

    XmlScanner(QIODevice &device, const QString &part);

    // Moves to the next start or end tag, past text, comments and processing instructions; an empty-element
    // tag gives a start and then an end. False after the root element's end.
    bool next();
    bool isStart() const { return FStart; }
    // Whether the current tag's name, without its prefix, is `localName`.
    bool is(QByteArrayView localName) const;
    // The value of the current start tag's first attribute whose name, without its prefix, is `localName`,
    // references replaced; empty when there is none. Valid until the next call.
    QByteArrayView attribute(QByteArrayView localName) const;
    // At a start tag: the element's text, its child elements' text included, reading up to and with its end
    // tag. Valid until the next call.
    QByteArrayView elementText();
    // At a start tag: moves past its end tag.
    void skipElement();

private:
    struct Attribute
    {
        qsizetype name;
        qsizetype nameEnd;
        qsizetype value; // in FBuffer, or in FValues when decoded
        qsizetype valueEnd;
        bool decoded;
    };

    enum class Content
    {
        Text,
        CData,
        Attribute
    };

    [[noreturn]] void fail(const QString &reason) const;
    bool hasLocalName(qsizetype from, qsizetype to, QByteArrayView localName) const;
    void detectEncoding();
    void append(const char *bytes, qsizetype size);
    bool fill();
    bool readTag(std::string *text);
    void skipPast(qsizetype opener, std::string_view terminator);
    void readCData(std::string *text);
    qsizetype tagEnd();
    void readEndTag(qsizetype end);
    void readStartTag(qsizetype end);
    void readElement(std::string *text);
    void decode(qsizetype from, qsizetype to, std::string &out, Content content) const;
    qsizetype reference(qsizetype at, qsizetype to, std::string &out) const;

    QIODevice &FDevice;
    QString FPart;
    std::optional<QStringDecoder> FDecoder;
    std::string FBuffer;
    qsizetype FPos = 0; // where the unread data starts
    bool FEndOfData = false;
    std::string FChunk;

    bool FStart = false;
    bool FEmpty = false; // the current start tag closes itself: its end comes next
    bool FRootSeen = false;
    bool FRootClosed = false;
    qsizetype FName = 0;
    qsizetype FNameEnd = 0;
    std::vector<Attribute> FAttributes;
    std::string FValues;
    std::string FOpen; // the names of the open elements, one after the other
    std::vector<size_t> FOpenStarts;
    std::string FText;
};
