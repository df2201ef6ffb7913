#pragma once

#include <QString>
#include <QStringView>
#include <optional>

// XML that crosses the program's edge: the screen a document from outside passes before Qt's XML reader
// sees it, and the escaping of the values we write into a document for outside.

// What a document from outside may hold. Qt 6.4's stream reader compares a start tag's attributes
// pairwise and looks namespace prefixes up one by one (quadratic time), accepts DTDs anywhere, also inside
// the root element (its entity loops, CVE-2023-38197, are fixed only in later Qt), and has a fault with
// names near its 4096-character limit (CVE-2023-37369); its DOM reads and writes recursively, one level
// per element, so deep nesting overflows the stack. Our documents need none of that. With no declaration
// a document has only the predefined entities and character references, which are never longer than
// their text, so the size limit also bounds the expanded text. Qt's DOM spends a few hundred bytes on
// every element and attribute whatever its length, so their number is bounded too, in proportion to the
// size: no document within the limits takes more than a few times the memory of its largest text.
struct XmlLimits
{
    int attributesPerTag = 64;
    qsizetype nameLength = 1024;
    int namespaceDeclarations = 256;
    int depth = 256;
    qsizetype size = 16 * 1024 * 1024; // characters of a text, bytes of a file
    // Tags, comments, CDATA sections, processing instructions and attributes together; each text node
    // stands between two of them, so the DOM holds at most about twice as many nodes.
    qsizetype markup = size / 128;
};

// The part of `text` that Qt's XML reader may be given: `text` without a leading byte-order mark.
// Nothing, with the reason (Turkish) in `refusal`, when the text holds a declaration ("<!" other than a
// comment or a CDATA section: no DTD, no entity) or goes beyond `limits`. One linear scan; text broken
// in other ways passes, for the reader to reject.
std::optional<QStringView> screenedXml(QStringView text, QString &refusal, const XmlLimits &limits = {});

// How the line breaks of a value are written.
enum class XmlLineBreaks
{
    CrLf,  // every line break (CR LF, lone CR, lone LF) as one CR LF; a reader gives back LF
    Exact, // CR as a character reference, so that a reader gives back every character as it was
};

struct XmlEscaping
{
    XmlLineBreaks lineBreaks = XmlLineBreaks::Exact;
    // " and ' as references also where they could stand as they are.
    bool quotes = false;
    // An attribute value in double quotes: " as a reference, and with exact line breaks tab and LF too.
    bool attribute = false;
};

// `value` as element text or attribute value: "&", "<" and ">" as references, the rest as `how` says.
// Characters XML 1.0 cannot carry (control characters other than tab, LF and CR; U+FFFE, U+FFFF) are left
// out, and half a surrogate pair becomes U+FFFD, so the text always has a UTF-8 form.
QString xmlEscaped(QStringView value, const XmlEscaping &how);

// The position of the first character of `value` that XML 1.0 cannot carry (see xmlEscaped); -1 when
// there is none.
qsizetype unwritableXmlCharacter(QStringView value);
