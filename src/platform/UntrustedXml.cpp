/*
 * Screens XML text from outside with one forward scan, and escapes values written for outside.
 * Screen walks the text by a position that each helper returns advanced, or as -1 once it has
 * stored a reason in FRefusal; refusal() stops at -1 or at the end of the text. The counts of
 * markup, depth and namespace declarations live in the Screen, so one Screen serves one scan.
 * screenedXml checks the size before any scan. xmlEscaped and unwritableXmlCharacter share
 * isUnwritable, so the characters the one drops are the ones the other reports.
 */
#include "UntrustedXml.h"

namespace {

// ---------------------------------------------------------------------------------------------------
// Screening

// The characters that end a name for Qt's reader.
bool endsName(QChar c)
{
    // Any character not listed lengthens a name, so letters, digits, '.', '-' and ':' all count,
    // e.g. "xmlns:p" is measured as one name.
    static constexpr QStringView kEnders = u"\t\n\r &#'\"<>[]=%/;?!^|,()+*";
    return kEnders.contains(c);
}

// Counts from `from` up to the first name-ender or the end of the text; 0 when `from` is already
// at an ender or at the end.
qsizetype nameLength(QStringView text, qsizetype from)
{
    qsizetype end = from;
    while (end < text.size() && !endsName(text[end]))
        ++end;
    return end - from;
}

// Position after the first terminator at or after from; the end of the text when there is none.
qsizetype after(QStringView text, qsizetype from, QStringView terminator)
{
    const qsizetype found = text.indexOf(terminator, from);
    // An unterminated comment or CDATA section thus ends the scan at the end of the text without a
    // refusal.
    return found < 0 ? text.size() : found + terminator.size();
}

class Screen
{
public:
    Screen(QStringView text, const XmlLimits &limits) : FText(text), FLimits(limits) {}

    // The reason the text is refused; empty when it passes.
    QString refusal()
    {
        // i is the next position to look at; -1 means a refusal has been stored and the scan
        // stops.
        qsizetype i = 0;
        while (i >= 0 && i < FText.size()) {
            const QChar c = FText[i];
            // A reference: only its name's length is checked, e.g. "&amp;" measures "amp"; for
            // "&#x41;" the '#' ends the name at once, so the length is 0.
            if (c == u'&') {
                i = name(i + 1);
            } else if (c != u'<') {
                ++i;
            } else if (!countMarkup()) {
                i = -1;
            } else {
                const QStringView rest = FText.sliced(i);
                // Skipped to the terminator without looking inside, so a '<' or '&' in a comment
                // or CDATA section counts for nothing; 4 and 9 are the lengths of the openers.
                if (rest.startsWith(u"<!--")) {
                    i = after(FText, i + 4, u"-->");
                } else if (rest.startsWith(u"<![CDATA[")) {
                    i = after(FText, i + 9, u"]]>");
                } else if (rest.startsWith(u"<!")) {
                    FRefusal = QStringLiteral("DTD ya da varlık tanımı var");
                    i = -1;
                } else if (rest.startsWith(u"<?")) {
                    // The declaration's pseudo-attributes are parsed like attributes; a processing
                    // instruction is skipped.
                    const qsizetype target = name(i + 2);
                    if (target >= 0 &&
                        FText.sliced(i + 2, target - i - 2).compare(u"xml", Qt::CaseInsensitive) == 0)
                        i = tag(target);
                    else if (target >= 0)
                        i = after(FText, target, u"?>");
                    else
                        i = -1;
                } else {
                    i = element(i);
                }
            }
        }
        return FRefusal;
    }

private:
    // Counts one tag, comment, CDATA section, processing instruction or attribute; false once there are
    // too many.
    bool countMarkup()
    {
        if (++FMarkup <= FLimits.markup)
            return true;
        // FMarkup has already grown; with the default limits (16,777,216 / 128 = 131,072) the
        // 131,073rd item is refused.
        FRefusal = QStringLiteral("%1 öğe ve öznitelikten fazlası var").arg(FLimits.markup);
        return false;
    }

    // Scans a start, end or empty-element tag from its "<", counting the nesting depth.
    qsizetype element(qsizetype i)
    {
        // An end tag has '/' right after '<'; tag() starts on that '/' and passes over it as a
        // name-ender.
        const bool end = i + 1 < FText.size() && FText[i + 1] == u'/';
        const qsizetype next = tag(i + 1);
        if (next < 0)
            return -1;
        if (end)
            --FDepth;
        else if (FText[next - 1] != u'>' || FText[next - 2] != u'/')
            ++FDepth;
        // Checked after every tag, but only exceeding the upper limit refuses.
        if (FDepth > FLimits.depth) {
            FRefusal = QStringLiteral("öğeler %1 düzeyden derin iç içe").arg(FLimits.depth);
            return -1;
        }
        return next;
    }

    // Checks the name at `from`; returns the position after it, or -1 when it is too long.
    qsizetype name(qsizetype from)
    {
        const qsizetype length = nameLength(FText, from);
        // Only the upper limit is checked; a name of length 0, as in "& ", passes.
        if (length > FLimits.nameLength) {
            FRefusal = QStringLiteral("%1 karakterden uzun bir ad var").arg(FLimits.nameLength);
            return -1;
        }
        return from + length;
    }

    // Scans a start or end tag from just after its "<", or the XML declaration from just after "<?xml".
    // Returns the position after it, or -1 to refuse.
    qsizetype tag(qsizetype i)
    {
        // Each '=' outside quotes counts as one attribute or pseudo-attribute.
        int attributes = 0;
        // The name seen last before an '=' tells whether it declares a namespace: in xmlns:p="u"
        // it is "xmlns:p".
        QStringView lastName;
        QChar quote;
        while (i < FText.size()) {
            const QChar c = FText[i];
            // Inside a quoted value only references are measured; the rest is skipped up to the
            // matching quote, so a '>' inside quotes does not end the tag.
            if (!quote.isNull()) {
                if (c == u'&') {
                    if ((i = name(i + 1)) < 0)
                        return -1;
                    continue;
                }
                if (c == quote)
                    quote = QChar();
                ++i;
            } else if (c == u'"' || c == u'\'') {
                quote = c;
                ++i;
            } else if (c == u'>') {
                return i + 1;
            } else if (c == u'=') {
                if (++attributes > FLimits.attributesPerTag) {
                    FRefusal = QStringLiteral("bir etikette %1 öznitelikten fazlası var")
                                   .arg(FLimits.attributesPerTag);
                    return -1;
                }
                if (!countMarkup())
                    return -1;
                if ((lastName == u"xmlns" || lastName.startsWith(u"xmlns:")) &&
                    ++FNamespaceDeclarations > FLimits.namespaceDeclarations) {
                    FRefusal = QStringLiteral("%1 ad alanı bildiriminden fazlası var")
                                   .arg(FLimits.namespaceDeclarations);
                    return -1;
                }
                ++i;
            } else if (endsName(c)) {
                ++i;
            } else {
                const qsizetype end = name(i);
                if (end < 0)
                    return -1;
                lastName = FText.sliced(i, end - i);
                i = end;
            }
        }
        // Reached when the text ends inside the tag or a quoted value; refusal() then stops at the
        // end without a refusal.
        return i;
    }

    // A view of the caller's text and a reference to the caller's limits: both must outlive the
    // Screen.
    const QStringView FText;
    const XmlLimits &FLimits;
    int FNamespaceDeclarations = 0;
    int FDepth = 0;
    qsizetype FMarkup = 0;
    // Set once by the first failed check; the -1 that follows stops the scan, so it is never
    // overwritten.
    QString FRefusal;
};

// ---------------------------------------------------------------------------------------------------
// Escaping

bool isUnwritable(char16_t c)
{
    // Half surrogates are left to the callers, which look at the following code unit.
    return (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') || c == 0xFFFE || c == 0xFFFF;
}

} // namespace

std::optional<QStringView> screenedXml(QStringView text, QString &refusal, const XmlLimits &limits)
{
    // The mark is cut before measuring, so it counts neither toward the size limit nor in the
    // returned view.
    if (text.startsWith(QChar::ByteOrderMark))
        text = text.sliced(1);
    // With the defaults a text of 16,777,217 characters is refused here before any scan.
    if (text.size() > limits.size) {
        refusal = QStringLiteral("belge %1 karakterden uzun").arg(limits.size);
        return std::nullopt;
    }
    refusal = Screen(text, limits).refusal();
    if (!refusal.isEmpty())
        return std::nullopt;
    // A view into the caller's text, valid only while that text is.
    return text;
}

QString xmlEscaped(QStringView value, const XmlEscaping &how)
{
    const bool exact = how.lineBreaks == XmlLineBreaks::Exact;
    QString out;
    // Room for an eighth more than the value; the string still grows when more references are
    // needed.
    out.reserve(value.size() + value.size() / 8);
    for (qsizetype i = 0; i < value.size(); ++i) {
        const char16_t c = value[i].unicode();
        switch (c) {
        case u'&':
            out += u"&amp;";
            break;
        case u'<':
            out += u"&lt;";
            break;
        case u'>':
            out += u"&gt;";
            break;
        case u'"':
            // In an attribute in double quotes '"' must be a reference, while ' may stand as it
            // is.
            out += how.quotes || how.attribute ? QStringView(u"&quot;") : QStringView(u"\"");
            break;
        case u'\'':
            out += how.quotes ? QStringView(u"&apos;") : QStringView(u"'");
            break;
        case u'\r':
            if (exact) {
                out += u"&#xD;";
                break;
            }
            // In CrLf mode the LF after a CR is skipped, so CR LF stays one CR LF and a lone CR
            // becomes CR LF.
            if (i + 1 < value.size() && value[i + 1] == u'\n')
                ++i;
            out += u"\r\n";
            break;
        case u'\n':
            // With exact breaks an LF in element text stays as it is; in an attribute a reader
            // normalises a literal LF to a space, so it goes as a reference.
            out += !exact ? QStringView(u"\r\n") : how.attribute ? QStringView(u"&#xA;") : QStringView(u"\n");
            break;
        case u'\t':
            out += exact && how.attribute ? QStringView(u"&#x9;") : QStringView(u"\t");
            break;
        default:
            // A valid pair is copied together as its two code units; an unpaired half becomes
            // U+FFFD, and other unwritable characters are dropped.
            if (QChar::isHighSurrogate(c) && i + 1 < value.size() && value[i + 1].isLowSurrogate()) {
                out += value.sliced(i, 2);
                ++i;
            } else if (QChar::isSurrogate(c)) {
                out += QChar::ReplacementCharacter;
            } else if (!isUnwritable(c)) {
                out += QChar(c);
            }
        }
    }
    return out;
}

qsizetype unwritableXmlCharacter(QStringView value)
{
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        // A pair is passed over as one character; the position is in UTF-16 units, e.g. a control
        // character after one emoji is at 2.
        if (c.isHighSurrogate() && i + 1 < value.size() && value[i + 1].isLowSurrogate())
            ++i;
        else if (c.isSurrogate() || isUnwritable(c.unicode()))
            return i;
    }
    return -1;
}
