#include "ArviXmlInterface.h"

#include <QXmlStreamReader>

#include <functional>
#include <limits>
#include <optional>

namespace {

// ---------------------------------------------------------------------------------------------------
// Writing

constexpr QStringView kDeclaration = u"<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n";

// Characters XML 1.0 cannot carry, not even as character references. Writing one would make the whole
// request unreadable to the gateway, so they are left out.
bool isForbiddenInXml(char16_t c)
{
    return (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') || c == 0xFFFE || c == 0xFFFF;
}

// Element text: the five markup characters escaped, every line break (CR LF, lone CR, lone LF) as one
// CR LF, half a surrogate pair as U+FFFD. The result has a UTF-8 form, so the document encodes to UTF-8
// and decodes back unchanged.
QString escaped(QStringView value)
{
    QString out;
    out.reserve(value.size());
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
            out += u"&quot;";
            break;
        case u'\'':
            out += u"&apos;";
            break;
        case u'\r':
            if (i + 1 < value.size() && value[i + 1] == u'\n')
                ++i;
            out += u"\r\n";
            break;
        case u'\n':
            out += u"\r\n";
            break;
        default:
            if (QChar::isHighSurrogate(c) && i + 1 < value.size() && value[i + 1].isLowSurrogate()) {
                out += value.sliced(i, 2);
                ++i;
            } else if (QChar::isSurrogate(c)) {
                out += QChar::ReplacementCharacter; // half a pair has no UTF-8 form
            } else if (!isForbiddenInXml(c)) {
                out += QChar(c);
            }
        }
    }
    return out;
}

void appendElement(QString &out, QStringView name, QStringView value)
{
    const QString text = escaped(value);
    out += u'<';
    out += name;
    if (text.isEmpty()) {
        out += u"/>";
        return;
    }
    out += u'>';
    out += text;
    out += u"</";
    out += name;
    out += u'>';
}

void appendRecipient(QString &out, QStringView targetAddress, QStringView externalId, QStringView messageText)
{
    out += u"<RCPT>";
    appendElement(out, u"TA", targetAddress);
    appendElement(out, u"EID", externalId);
    appendElement(out, u"MSG", messageText);
    out += u"</RCPT>";
}

// ---------------------------------------------------------------------------------------------------
// Reading

bool isXmlSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

QStringView trimmedXmlSpace(QStringView text)
{
    while (!text.isEmpty() && isXmlSpace(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && isXmlSpace(text.back()))
        text.chop(1);
    return text;
}

// An optional sign and ASCII decimal digits within 32 bits. XML white space around the number is
// ignored, as for an integer in XML Schema; anything else, or a value out of range, is no integer.
std::optional<qint32> parseInteger(QStringView text)
{
    text = trimmedXmlSpace(text);
    bool negative = false;
    if (!text.isEmpty() && (text.front() == u'+' || text.front() == u'-')) {
        negative = text.front() == u'-';
        text = text.sliced(1);
    }
    if (text.isEmpty())
        return std::nullopt;
    constexpr qint64 limit = qint64(std::numeric_limits<qint32>::max()) + 1;
    qint64 value = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
        if (value > limit)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (value > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return qint32(value);
}

// Qt 6.4's stream reader compares a start tag's attributes pairwise (quadratic time), accepts DTDs
// anywhere, also inside the root element (its entity loops, CVE-2023-38197, are fixed only in later Qt),
// and has a fault with names near its 4096-character limit (CVE-2023-37369). A response needs none of
// that, so this linear scan refuses, before the reader sees them: any declaration ("<!" other than a
// comment or CDATA), a tag with more than kMaxAttributes attributes, a name longer than kMaxNameLength.
// Text broken in other ways passes; the reader rejects it.
constexpr qsizetype kMaxNameLength = 1024;
constexpr int kMaxAttributes = 64;

// The characters that end a name for the reader.
bool endsName(QChar c)
{
    switch (c.unicode()) {
    case u'\t': case u'\n': case u'\r': case u' ': case u'&': case u'#': case u'\'': case u'"':
    case u'<': case u'>': case u'[': case u']': case u'=': case u'%': case u'/': case u';':
    case u'?': case u'!': case u'^': case u'|': case u',': case u'(': case u')': case u'+': case u'*':
        return true;
    default:
        return false;
    }
}

qsizetype nameLength(QStringView text, qsizetype from)
{
    qsizetype end = from;
    while (end < text.size() && !endsName(text[end]))
        ++end;
    return end - from;
}

// Scans a start or end tag (or the XML declaration, whose pseudo-attributes the reader parses like
// attributes) from just after its opening "<" or "<?". Returns the position after it, or -1 to refuse.
qsizetype scanTag(QStringView text, qsizetype i)
{
    int attributes = 0;
    QChar quote;
    while (i < text.size()) {
        const QChar c = text[i];
        if (!quote.isNull()) {
            if (c == quote) {
                quote = QChar();
            } else if (c == u'&') {
                const qsizetype length = nameLength(text, i + 1);
                if (length > kMaxNameLength)
                    return -1;
                i += length;
            }
            ++i;
        } else if (c == u'"' || c == u'\'') {
            quote = c;
            ++i;
        } else if (c == u'>') {
            return i + 1;
        } else if (c == u'=') {
            if (++attributes > kMaxAttributes)
                return -1;
            ++i;
        } else if (endsName(c)) {
            ++i;
        } else {
            const qsizetype length = nameLength(text, i);
            if (length > kMaxNameLength)
                return -1;
            i += length;
        }
    }
    return i;
}

// Position after the first terminator at or after from; the end of the text when there is none.
qsizetype after(QStringView text, qsizetype from, QStringView terminator)
{
    const qsizetype found = text.indexOf(terminator, from);
    return found < 0 ? text.size() : found + terminator.size();
}

bool acceptableMarkup(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        if (c == u'&') {
            const qsizetype length = nameLength(text, i + 1);
            if (length > kMaxNameLength)
                return false;
            i += 1 + length;
            continue;
        }
        if (c != u'<') {
            ++i;
            continue;
        }
        const QStringView rest = text.sliced(i);
        if (rest.startsWith(u"<!--")) {
            i = after(text, i + 4, u"-->");
        } else if (rest.startsWith(u"<![CDATA[")) {
            i = after(text, i + 9, u"]]>");
        } else if (rest.startsWith(u"<!")) {
            return false;
        } else if (rest.startsWith(u"<?")) {
            const qsizetype length = nameLength(text, i + 2);
            if (length > kMaxNameLength)
                return false;
            if (text.sliced(i + 2, length).compare(u"xml", Qt::CaseInsensitive) == 0)
                i = scanTag(text, i + 2);
            else
                i = after(text, i + 2 + length, u"?>");
        } else {
            i = scanTag(text, i + 1);
        }
        if (i < 0)
            return false;
    }
    return true;
}

bool sameName(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The text of the first child of each wanted name among one element's children.
class Fields
{
public:
    explicit Fields(std::initializer_list<QStringView> names)
        : FNames(names)
        , FValues(names.size())
    {
    }

    // Where the text of a child of this name goes: null when the name is not wanted or was seen.
    QString *claim(QStringView name)
    {
        for (std::size_t i = 0; i < FNames.size(); ++i) {
            if (!FValues[i] && sameName(FNames[i], name))
                return &FValues[i].emplace();
        }
        return nullptr;
    }

    const std::optional<QString> &value(std::size_t index) const { return FValues[index]; }

private:
    std::vector<QStringView> FNames;
    std::vector<std::optional<QString>> FValues;
};

// One pass over a response. Wanted root children go to rootFields; when listName is given, every child
// of the first root child of that name is read into a fresh Fields made by newItem and handed to
// onItem, until onItem answers false. An element's text is its own character data, entities resolved,
// child elements left out. False when the text is refused or is not well-formed XML.
bool readResponse(const QString &response, Fields &rootFields, QStringView listName, bool &listFound,
                  const std::function<Fields()> &newItem, const std::function<bool(const Fields &)> &onItem)
{
    // White space or a byte-order mark before the declaration carries nothing; the reader would
    // refuse the declaration after it.
    QStringView text = response;
    while (!text.isEmpty() && (isXmlSpace(text.front()) || text.front() == QChar::ByteOrderMark))
        text = text.sliced(1);
    if (!acceptableMarkup(text))
        return false;

    // Constructed from a string, the reader takes the text as already decoded and ignores the declared
    // encoding.
    QXmlStreamReader reader(text.toString());
    reader.setNamespaceProcessing(false);

    listFound = false;
    bool inList = false;
    bool wantItems = true;
    std::optional<Fields> item;
    QString *capture = nullptr;
    int captureDepth = 0;
    int depth = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD:
            return false;
        case QXmlStreamReader::StartElement: {
            ++depth;
            const QStringView name = reader.qualifiedName();
            QString *target = nullptr;
            if (depth == 2) {
                target = rootFields.claim(name);
                if (!target && !listName.isEmpty() && !listFound && sameName(name, listName)) {
                    listFound = true;
                    inList = true;
                }
            } else if (depth == 3 && inList && wantItems) {
                item.emplace(newItem());
            } else if (depth == 4 && item) {
                target = item->claim(name);
            }
            if (target) {
                capture = target;
                captureDepth = depth;
            }
            break;
        }
        case QXmlStreamReader::Characters:
            if (capture && depth == captureDepth)
                capture->append(reader.text());
            break;
        case QXmlStreamReader::EndElement:
            if (capture && depth == captureDepth)
                capture = nullptr;
            if (depth == 3 && item) {
                wantItems = onItem(*item);
                item.reset();
            } else if (depth == 2) {
                inList = false;
            }
            --depth;
            break;
        default:
            break;
        }
    }
    return !reader.hasError();
}

} // namespace

// ---------------------------------------------------------------------------------------------------

TLogin::TLogin()
    : FVersion(QStringLiteral("1.0"))
{
}

QString TLogin::AsString() const
{
    QString document = kDeclaration.toString();
    document += u"<LOGIN>";
    appendElement(document, u"VERSION", FVersion);
    appendElement(document, u"USR", FUserName);
    appendElement(document, u"PWD", FPassword);
    document += u"</LOGIN>";

    // White space and control characters off both ends.
    QStringView trimmed = document;
    while (!trimmed.isEmpty() && trimmed.front() <= u' ')
        trimmed = trimmed.sliced(1);
    while (!trimmed.isEmpty() && trimmed.back() <= u' ')
        trimmed.chop(1);
    return trimmed.toString();
}

bool TLoginResult::LoadFromString(const QString &AResponse)
{
    enum { TokenField, ReturnCodeField, ExplanationField };
    Fields root{u"TOKEN", u"RTCD", u"EXP"};
    bool listFound = false;
    if (!readResponse(AResponse, root, {}, listFound, {}, {}))
        return false;

    if (!root.value(TokenField))
        return false;
    FToken = *root.value(TokenField);
    if (!root.value(ReturnCodeField))
        return false;
    const std::optional<qint32> code = parseInteger(*root.value(ReturnCodeField));
    if (!code)
        return false;
    FReturnCode = *code;
    if (!root.value(ExplanationField))
        return false;
    FExplanation = *root.value(ExplanationField);
    return true;
}

TSendSMS::TSendSMS(bool AIsOneToN)
    : FPlannedSendingDate(QDate(1900, 1, 1), QTime(0, 0))
{
    Q_UNUSED(AIsOneToN);
}

void TSendSMS::AddSMSItem(const QString &ATargetAddress, const QString &AExternalId,
                          const QString &AMessageText, const QString &AVariables)
{
    auto target = std::make_unique<TTargetSMS>();
    target->setTargetAddress(ATargetAddress);
    target->setExternalId(AExternalId);
    target->setMessageText(AMessageText);
    target->setVariables(AVariables);
    FTargetAddressList.push_back(std::move(target));
}

QString TSendSMS::AsString() const
{
    QString document = kDeclaration.toString();
    document += u"<SENDSMS>";
    appendElement(document, u"VERSION", u"1.0");
    appendElement(document, u"TOKEN", FToken);
    appendElement(document, u"JID", FJobId);
    appendElement(document, u"CG", FCampaignGroup);
    // Written as the local clock shows it, marked "Z" as the gateway expects.
    const QDate date = FPlannedSendingDate.date();
    if (date.year() > 2000) {
        const QTime time = FPlannedSendingDate.time();
        appendElement(document, u"PDATE",
                      QString::asprintf("%.4d-%.2d-%.2dT%.2d:%.2d:%.2dZ", date.year(), date.month(), date.day(),
                                        time.hour(), time.minute(), time.second()));
    }
    if (FTargetAddressList.empty()) {
        document += u"<RCPT_LIST/>";
    } else {
        document += u"<RCPT_LIST>";
        for (const auto &target : FTargetAddressList)
            appendRecipient(document, target->TargetAddress(), target->ExternalId(), target->MessageText());
        document += u"</RCPT_LIST>";
    }
    document += u"</SENDSMS>";
    return document;
}

QString TSendSMS::RecipientElement(const QString &ATargetAddress, const QString &AExternalId,
                                   const QString &AMessageText)
{
    QString element;
    appendRecipient(element, ATargetAddress, AExternalId, AMessageText);
    return element;
}

bool TSendSMSResponse::LoadFromString(const QString &AResponse)
{
    enum { MessageIdField, ExternalIdField, ReturnValueField };
    Fields root{u"RTCD"};
    std::vector<std::unique_ptr<TSendSMSResponseItem>> items;
    bool itemFailed = false;
    const auto newItem = [] { return Fields{u"MSGID", u"EID", u"RESULT"}; };
    const auto onItem = [&](const Fields &fields) {
        std::optional<qint32> id;
        if (fields.value(MessageIdField))
            id = parseInteger(*fields.value(MessageIdField));
        if (!id || !fields.value(ExternalIdField) || !fields.value(ReturnValueField)) {
            itemFailed = true;
            return false;
        }
        auto item = std::make_unique<TSendSMSResponseItem>();
        item->setMessageId(*id);
        item->setExternalId(*fields.value(ExternalIdField));
        item->setReturnValue(*fields.value(ReturnValueField));
        items.push_back(std::move(item));
        return true;
    };
    bool listFound = false;
    if (!readResponse(AResponse, root, u"RSP_LIST", listFound, newItem, onItem))
        return false;

    if (!root.value(0))
        return false;
    const std::optional<qint32> code = parseInteger(*root.value(0));
    if (!code)
        return false;
    FResponseCode = *code;
    if (!listFound)
        return false;
    for (auto &item : items)
        FResponseList.push_back(std::move(item));
    return !itemFailed;
}
