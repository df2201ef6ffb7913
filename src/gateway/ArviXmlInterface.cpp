#include "ArviXmlInterface.h"

#include "platform/UntrustedXml.h"

#include <QXmlStreamReader>
#include <functional>
#include <limits>
#include <optional>

namespace {

// ---------------------------------------------------------------------------------------------------
// Writing

constexpr QStringView kDeclaration = u"<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n";

// Element text: the five markup characters escaped, every line break as one CR LF. Characters XML cannot
// carry are left out, so the gateway can still read the request.
void appendElement(QString &out, QStringView name, QStringView value)
{
    const QString text = xmlEscaped(value, {.lineBreaks = XmlLineBreaks::CrLf, .quotes = true});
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

bool sameName(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The text of the first child of each wanted name among one element's children.
class Fields
{
public:
    explicit Fields(std::initializer_list<QStringView> names) : FNames(names), FValues(names.size()) {}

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
    QString refusal;
    const std::optional<QStringView> text = screenedXml(response, refusal);
    if (!text)
        return false;

    // Constructed from a string, the reader takes the text as already decoded and ignores the declared
    // encoding.
    QXmlStreamReader reader(text->toString());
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

TLogin::TLogin() : FVersion(QStringLiteral("1.0")) {}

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
    enum
    {
        TokenField,
        ReturnCodeField,
        ExplanationField
    };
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

TSendSMS::TSendSMS(bool AIsOneToN) : FPlannedSendingDate(QDate(1900, 1, 1), QTime(0, 0))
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
                      QString::asprintf("%.4d-%.2d-%.2dT%.2d:%.2d:%.2dZ", date.year(), date.month(),
                                        date.day(), time.hour(), time.minute(), time.second()));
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
    enum
    {
        MessageIdField,
        ExternalIdField,
        ReturnValueField
    };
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
