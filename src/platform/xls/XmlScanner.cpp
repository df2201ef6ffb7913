/*
 * Scans XML as a stream of tags over a growing byte buffer: fill reads chunks from the device and
 * drops everything before FPos, and append passes them through a decoder when detectEncoding found
 * an encoding other than UTF-8. readTag drives everything else. It finds the next '<', hands the
 * text before it to decode, skips comments and processing instructions, and parses tags through
 * tagEnd, readStartTag and readEndTag. The current tag's name and attribute values are kept as
 * offsets into FBuffer, or into FValues once decoded, and stay valid only until the next read,
 * because fill shifts the buffer. FOpen and FOpenStarts form the stack of open names that each end
 * tag must match.
 */
#include "XmlScanner.h"

#include "SheetBuilder.h"

#include <QIODevice>
#include <QXmlStreamReader>
#include <algorithm>
#include <cstring>

using namespace Qt::StringLiterals;

namespace {

// Bytes asked of the device per fill, 65,536; FChunk is sized to this once, in the constructor.
constexpr qsizetype Chunk = qsizetype(1) << 16;

// Only the four XML white-space characters count, so a tag or attribute name runs until one of
// these, '=', '/' or the tag's end.
bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Accepts the code points of the XML 1.0 Char production; reference refuses any character
// reference outside them, such as &#0; or a surrogate.
bool isXmlChar(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// Encodes one code point as UTF-8 in one to four bytes chosen by its range; e.g. U+00E9 is below
// 0x800, so it becomes 0xC3 0xA9.
void appendUtf8(std::string &out, char32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// Gives the value of one digit in base 10, or in base 16 when hex is set, or -1 for any other
// character, which makes the whole reference invalid.
int digitValue(char c, bool hex)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (hex && c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (hex && c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

// Reads the start of the device at once, so the scanner begins with data buffered and, for a part
// not in UTF-8, a decoder in place.
XmlScanner::XmlScanner(QIODevice &device, const QString &part) : FDevice(device), FPart(part)
{
    FChunk.resize(Chunk);
    detectEncoding();
}

// Prefixes the part's name so the error tells which part of the package is at fault; declared
// never to return.
void XmlScanner::fail(const QString &reason) const
{
    failCorrupt(FPart + u": " + reason);
}

// A byte-order mark, UTF-16 or UTF-32 told by the first "<", or the XML declaration names the encoding.
// UTF-8 is scanned as it is; any other is converted to it as it is read.
void XmlScanner::detectEncoding()
{
    // Buffers 1024 bytes, or the whole device if it is shorter, so that an XML declaration at the
    // start can be read whole.
    while (FBuffer.size() < 1024 && fill()) {
    }
    const std::string_view start(FBuffer);
    QByteArray encoding;
    // The expected first character '<' lets UTF-16 and UTF-32 be told apart even without a
    // byte-order mark.
    if (const auto unicode =
            QStringConverter::encodingForData(QByteArrayView(start.data(), start.size()), u'<')) {
        if (*unicode == QStringConverter::Utf8)
            FPos = 3; // the byte-order mark
        else
            encoding = QStringConverter::nameForEncoding(*unicode);
    } else if (start.starts_with("<?xml")) {
        // Only the declaration itself goes to QXmlStreamReader; when no '?>' is in the buffered
        // bytes, all of them do.
        const size_t end = start.find("?>");
        QXmlStreamReader declaration(
            QByteArray(start.data(), qsizetype(end == std::string_view::npos ? start.size() : end + 2)));
        declaration.readNext();
        encoding = declaration.documentEncoding().toLatin1();
        // UTF-8 named in the declaration needs no decoder, so the bytes are scanned as they are
        // read.
        if (encoding.compare("UTF-8", Qt::CaseInsensitive) == 0 ||
            encoding.compare("UTF8", Qt::CaseInsensitive) == 0)
            encoding.clear();
    }
    if (encoding.isEmpty())
        return;
    // One decoder is used for the whole part, so its state carries over between chunks, and a
    // character split across two reads decodes whole.
    FDecoder.emplace(encoding.constData());
    if (!FDecoder->isValid())
        fail(u"bilinmeyen kodlama: "_s + QString::fromLatin1(encoding));
    // The bytes already buffered are still raw; they are taken out and passed through the new
    // decoder, so that from here on FBuffer holds only UTF-8.
    std::string raw;
    raw.swap(FBuffer);
    append(raw.data(), qsizetype(raw.size()));
}

void XmlScanner::append(const char *bytes, qsizetype size)
{
    if (!FDecoder) {
        FBuffer.append(bytes, size_t(size));
        return;
    }
    const QString text = FDecoder->decode(QByteArrayView(bytes, size));
    // Bytes that are invalid in the named encoding stop the scan instead of being replaced.
    if (FDecoder->hasError())
        fail(u"metin kendi kodlamasına uymuyor"_s);
    const QByteArray utf8 = text.toUtf8();
    FBuffer.append(utf8.constData(), size_t(utf8.size()));
}

// Reads more of the device after what is still unread; false at its end.
bool XmlScanner::fill()
{
    if (FEndOfData)
        return false;
    // Drops what has been consumed, so FPos becomes 0 and every offset into FBuffer taken before
    // the call is stale; callers that hold offsets recompute them from FPos.
    FBuffer.erase(0, size_t(FPos));
    FPos = 0;
    // What remains unread is one unfinished tag or text; past MaxToken, 16 MiB, the part is
    // refused instead of the buffer growing without bound.
    if (qsizetype(FBuffer.size()) > MaxToken)
        fail(u"bir etiket ya da metin çok uzun"_s);
    const qint64 read = FDevice.read(FChunk.data(), Chunk);
    if (read < 0)
        fail(u"okunamadı ya da çok büyük"_s);
    // A read of zero bytes is taken as the end; FEndOfData then makes later calls return false
    // without reading again.
    if (read == 0) {
        FEndOfData = true;
        return false;
    }
    append(FChunk.data(), read);
    return true;
}

bool XmlScanner::next()
{
    // This is the second half of an empty-element tag: its end is reported without reading, while
    // the start's name and attributes stay current.
    if (FEmpty) {
        FEmpty = false;
        FStart = false;
        return true;
    }
    if (FRootClosed)
        return false;
    // Running out of data before the root element closes is an error, not a normal end.
    if (!readTag(nullptr))
        fail(u"belge yarıda bitiyor"_s);
    return true;
}

bool XmlScanner::is(QByteArrayView localName) const
{
    return hasLocalName(FName, FNameEnd, localName);
}

// Compares only what follows the last colon, so "x:row" and "row" both match "row"; the prefix is
// never checked.
bool XmlScanner::hasLocalName(qsizetype from, qsizetype to, QByteArrayView localName) const
{
    std::string_view name(FBuffer.data() + from, size_t(to - from));
    const size_t colon = name.rfind(':');
    if (colon != std::string_view::npos)
        name.remove_prefix(colon + 1);
    return name == std::string_view(localName.data(), size_t(localName.size()));
}

QByteArrayView XmlScanner::attribute(QByteArrayView localName) const
{
    // The first match wins; a value that needed no decoding points straight into FBuffer.
    for (const Attribute &attribute : FAttributes) {
        if (!hasLocalName(attribute.name, attribute.nameEnd, localName))
            continue;
        const char *values = attribute.decoded ? FValues.data() : FBuffer.data();
        return QByteArrayView(values + attribute.value, attribute.valueEnd - attribute.value);
    }
    return {};
}

QByteArrayView XmlScanner::elementText()
{
    // FText is reused, so the view returned by the previous call is no longer valid.
    FText.clear();
    readElement(&FText);
    return QByteArrayView(FText.data(), qsizetype(FText.size()));
}

void XmlScanner::skipElement()
{
    readElement(nullptr);
}

// At a start tag: reads up to and with its end tag, appending the text inside to `text` when given.
void XmlScanner::readElement(std::string *text)
{
    if (FEmpty) {
        FEmpty = false;
        FStart = false;
        return;
    }
    // Runs until the element's own end tag pops the stack below the depth at entry; e.g. an
    // element opened at depth 2 stops when it pops back to 1, while its children push to 3 and pop
    // back to 2.
    const size_t depth = FOpenStarts.size();
    while (FOpenStarts.size() >= depth) {
        if (!readTag(text))
            fail(u"belge yarıda bitiyor"_s);
        FEmpty = false; // an empty child holds no text
    }
}

// Reads up to and with the next tag, past comments and processing instructions; the text before it, CDATA
// sections included, is appended to `text` when given. False at the end of the data.
bool XmlScanner::readTag(std::string *text)
{
    for (;;) {
        const size_t open = FBuffer.find('<', size_t(FPos));
        if (open == std::string::npos) {
            // With no '<' in sight, the text so far is decoded and dropped, so a long text is
            // never held whole in FBuffer; if no text is being collected, everything is dropped.
            qsizetype keep = qsizetype(FBuffer.size());
            if (text) {
                // A reference or a CR LF cut off by the end of what has been read waits for the rest.
                const size_t amp = FBuffer.rfind('&');
                // E.g. a buffer ending in "a &am" has no ';' after the '&', so decoding stops
                // before it and "&am" is kept back for the next chunk.
                if (amp != std::string::npos && qsizetype(amp) >= FPos &&
                    FBuffer.find(';', amp) == std::string::npos)
                    keep = qsizetype(amp);
                if (keep > FPos && FBuffer[size_t(keep - 1)] == '\r')
                    --keep;
                decode(FPos, keep, *text, Content::Text);
            }
            FPos = keep;
            // Data that ends inside text returns false to next or readElement, and both fail on
            // it.
            if (!fill())
                return false;
            continue;
        }
        if (text)
            decode(FPos, qsizetype(open), *text, Content::Text);
        FPos = qsizetype(open);
        // Nine bytes cover the longest opener tested below, "<![CDATA["; fewer remain only at the
        // end of the data.
        while (qsizetype(FBuffer.size()) - FPos < 9 && fill()) {
        }
        const std::string_view rest = std::string_view(FBuffer).substr(size_t(FPos));
        if (rest.starts_with("<!--")) {
            skipPast(4, "-->");
        } else if (rest.starts_with("<![CDATA[")) {
            readCData(text);
        } else if (rest.starts_with("<!")) {
            // Any other "<!" is a document type or markup declaration, and it is refused, so no
            // entity is ever defined or expanded.
            fail(u"DTD ya da varlık tanımı var"_s);
        } else if (rest.starts_with("<?")) {
            skipPast(2, "?>");
        } else {
            // tagEnd may fill, which moves FPos to 0; readStartTag and readEndTag then take their
            // offsets from the buffer as it stands after that.
            const qsizetype end = tagEnd();
            if (FBuffer[size_t(FPos + 1)] == '/')
                readEndTag(end);
            else
                readStartTag(end);
            // FPos moves past '>', but the tag's bytes stay in FBuffer until the next fill, so the
            // name and attribute offsets remain usable until then.
            FPos = end + 1;
            return true;
        }
    }
}

// Moves past the next `terminator` after an opener of `opener` characters, holding no more of what it
// passes than the terminator's length.
void XmlScanner::skipPast(qsizetype opener, std::string_view terminator)
{
    FPos += opener;
    for (;;) {
        const size_t at = FBuffer.find(terminator, size_t(FPos));
        if (at != std::string::npos) {
            FPos = qsizetype(at + terminator.size());
            return;
        }
        // Keeps the last terminator-length-minus-one bytes unscanned, so a terminator split across
        // two reads is still found; e.g. with "-->" and 100 bytes buffered, FPos becomes 98.
        FPos = std::max(FPos, qsizetype(FBuffer.size()) - qsizetype(terminator.size()) + 1);
        // A comment or processing instruction that never ends is an error.
        if (!fill())
            fail(u"belge yarıda bitiyor"_s);
    }
}

void XmlScanner::readCData(std::string *text)
{
    FPos += 9;
    for (;;) {
        const size_t at = FBuffer.find("]]>", size_t(FPos));
        // Without "]]>" in the buffer, the last two bytes are held back, since they may start a
        // split "]]>"; e.g. FPos 10 in 50 bytes gives end 48.
        qsizetype end =
            at == std::string::npos ? std::max(FPos, qsizetype(FBuffer.size()) - 2) : qsizetype(at);
        if (at == std::string::npos && end > FPos && FBuffer[size_t(end - 1)] == '\r')
            --end;
        // In a CDATA section only line breaks are normalized; '&' stays as written.
        if (text)
            decode(FPos, end, *text, Content::CData);
        FPos = end;
        if (at != std::string::npos) {
            FPos += 3;
            return;
        }
        if (!fill())
            fail(u"belge yarıda bitiyor"_s);
    }
}

// The position of the ">" that ends the tag at FPos, reading more as needed; quoted values may hold ">".
qsizetype XmlScanner::tagEnd()
{
    qsizetype i = FPos + 1;
    char quote = 0;
    for (;;) {
        const char *data = FBuffer.data();
        const qsizetype size = qsizetype(FBuffer.size());
        for (; i < size; ++i) {
            const char c = data[i];
            // A '>' inside a quoted attribute value does not end the tag; e.g. in <a b="x>y"> the
            // first '>' is skipped.
            if (quote) {
                if (c == quote)
                    quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '>') {
                return i;
            }
        }
        // Keeps the progress relative to FPos, because fill erases everything before it and sets
        // FPos to 0; the scan then resumes where it stopped instead of from '<'.
        const qsizetype scanned = i - FPos;
        if (!fill())
            fail(u"belge yarıda bitiyor"_s);
        i = FPos + scanned;
    }
}

void XmlScanner::readEndTag(qsizetype end)
{
    qsizetype nameEnd = end;
    // Trims white space before '>', so "</row >" gives the name "row".
    while (nameEnd > FPos + 2 && isSpace(FBuffer[size_t(nameEnd - 1)]))
        --nameEnd;
    const std::string_view name(FBuffer.data() + FPos + 2, size_t(nameEnd - FPos - 2));
    // The end tag must repeat the innermost open name exactly, prefix included.
    if (FOpenStarts.empty() || std::string_view(FOpen).substr(FOpenStarts.back()) != name)
        fail(u"etiketler eşleşmiyor"_s);
    FOpen.resize(FOpenStarts.back());
    FOpenStarts.pop_back();
    // Closing the last open element ends the document for next.
    FRootClosed = FOpenStarts.empty();
    FStart = false;
    // The name points at the end tag, so is() also works on an end tag.
    FName = FPos + 2;
    FNameEnd = nameEnd;
}

void XmlScanner::readStartTag(qsizetype end)
{
    const char *data = FBuffer.data();
    qsizetype i = FPos + 1;
    while (i < end && !isSpace(data[i]) && data[i] != '/')
        ++i;
    if (i == FPos + 1)
        fail(u"adı olmayan bir etiket"_s);
    FName = FPos + 1;
    FNameEnd = i;
    FAttributes.clear();
    // Clears the previous tag's attributes and decoded values before this tag's are read.
    FValues.clear();
    FEmpty = false;
    for (;;) {
        while (i < end && isSpace(data[i]))
            ++i;
        if (i == end)
            break;
        // '/' is allowed only as the very last character before '>'.
        if (data[i] == '/') {
            if (i + 1 != end)
                fail(u"bozuk bir etiket"_s);
            FEmpty = true;
            break;
        }
        Attribute attribute{i, i, 0, 0, false};
        while (i < end && !isSpace(data[i]) && data[i] != '=')
            ++i;
        attribute.nameEnd = i;
        while (i < end && isSpace(data[i]))
            ++i;
        // Every attribute needs '=' and a quoted value; a bare name is refused.
        if (i == end || data[i] != '=')
            fail(u"bozuk bir etiket"_s);
        ++i;
        while (i < end && isSpace(data[i]))
            ++i;
        if (i == end || (data[i] != '"' && data[i] != '\''))
            fail(u"bozuk bir etiket"_s);
        const char quote = data[i++];
        const char *value = data + i;
        // The value ends at the quote it opened with, so the other kind of quote may appear
        // inside; a raw '<' in a value is refused.
        const char *valueEnd = static_cast<const char *>(std::memchr(value, quote, size_t(end - i)));
        if (!valueEnd || std::find(value, valueEnd, '<') != valueEnd)
            fail(u"bozuk bir etiket"_s);
        const auto special = [](char c) { return c == '&' || c == '\t' || c == '\n' || c == '\r'; };
        // A value without references or white space to normalize is used in place, with no copy.
        if (std::find_if(value, valueEnd, special) == valueEnd) {
            attribute.value = i;
            attribute.valueEnd = valueEnd - data;
        } else {
            // Otherwise the decoded copy is appended to FValues, and the attribute's offsets point
            // there.
            attribute.decoded = true;
            attribute.value = qsizetype(FValues.size());
            decode(i, valueEnd - data, FValues, Content::Attribute);
            attribute.valueEnd = qsizetype(FValues.size());
        }
        FAttributes.push_back(attribute);
        i = valueEnd - data + 1;
    }
    if (!FEmpty) {
        // Only elements that stay open count towards MaxDepth; an empty-element tag never pushes.
        if (FOpenStarts.size() >= size_t(MaxDepth))
            fail(u"öğeler %1 düzeyden derin iç içe"_s.arg(MaxDepth));
        // The name is copied into FOpen because later fills drop it from FBuffer, while the end
        // tag may come many chunks later.
        FOpenStarts.push_back(FOpen.size());
        FOpen.append(data + FName, size_t(FNameEnd - FName));
    } else if (FOpenStarts.empty()) {
        FRootClosed = true;
    }
    FStart = true;
}

// Appends the bytes from..to as their text: line breaks as LF (in an attribute, white space as a space)
// and, but in a CDATA section, references replaced.
void XmlScanner::decode(qsizetype from, qsizetype to, std::string &out, Content content) const
{
    const char *data = FBuffer.data();
    qsizetype run = from;
    // Copies runs of plain bytes in bulk and stops only at CR, at '&', or in attributes at TAB and
    // LF; e.g. "a\r\nb" becomes "a b" in an attribute and "a\nb" in text.
    for (qsizetype i = from; i < to; ++i) {
        const char c = data[i];
        const bool space = content == Content::Attribute && (c == '\t' || c == '\n');
        if (c != '\r' && !space && (c != '&' || content == Content::CData))
            continue;
        out.append(data + run, size_t(i - run));
        if (c == '&') {
            i = reference(i, to, out);
        } else if (c == '\r') {
            out += content == Content::Attribute ? ' ' : '\n';
            // A CR followed by LF gives one character, and the LF is skipped.
            if (i + 1 < to && data[i + 1] == '\n')
                ++i;
        } else {
            out += ' ';
        }
        run = i + 1;
    }
    out.append(data + run, size_t(to - run));
    // Checked after each addition, so text that elementText gathers over many chunks is bounded
    // too.
    if (qsizetype(out.size()) > MaxToken)
        fail(u"bir etiket ya da metin çok uzun"_s);
}

// Appends the character that the reference at `at` ("&lt;", "&#233;", "&#xE9;") stands for; returns the
// position of its ";".
qsizetype XmlScanner::reference(qsizetype at, qsizetype to, std::string &out) const
{
    const char *data = FBuffer.data();
    const auto *semicolon = static_cast<const char *>(std::memchr(data + at, ';', size_t(to - at)));
    // A reference with no ';' before the end of its text or value is refused.
    if (!semicolon)
        fail(u"bitmeyen bir başvuru"_s);
    const std::string_view name(data + at + 1, size_t(semicolon - data - at - 1));
    if (name == "lt") {
        out += '<';
    } else if (name == "gt") {
        out += '>';
    } else if (name == "amp") {
        out += '&';
    } else if (name == "quot") {
        out += '"';
    } else if (name == "apos") {
        out += '\'';
    } else if (name.starts_with('#')) {
        // Only a lower-case 'x' marks hex; e.g. "#xE9" reads 14 × 16 + 9 = 233, the same as
        // "#233".
        const bool hex = name.starts_with("#x");
        const std::string_view digits = name.substr(hex ? 2 : 1);
        char32_t code = 0;
        bool valid = !digits.empty();
        for (const char digit : digits) {
            const int value = digitValue(digit, hex);
            // The limit is checked before each digit is added, so the value cannot wrap however
            // many digits follow; a final value above 0x10FFFF then fails isXmlChar.
            if (value < 0 || code > 0x10FFFF) {
                valid = false;
                break;
            }
            code = code * (hex ? 16 : 10) + char32_t(value);
        }
        if (!valid || !isXmlChar(code))
            fail(u"geçersiz bir karakter başvurusu"_s);
        appendUtf8(out, code);
    } else {
        fail(u"tanımsız bir varlık"_s);
    }
    // Returns the position of ';', so the caller's loop carries on after it.
    return semicolon - data;
}
