#include "gateway/ArviXmlInterface.h"

#include <QXmlStreamReader>
#include <gtest/gtest.h>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

const QString declaration = u"<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"_s;

struct Item
{
    qint32 messageId;
    QString externalId;
    QString result;

    bool operator==(const Item &) const = default;
};

std::vector<Item> items(const TSendSMSResponse &response)
{
    std::vector<Item> result;
    for (const auto &item : response.ResponseList())
        result.push_back({item->MessageId(), item->ExternalId(), item->ReturnValue()});
    return result;
}

QString sendRequestWithMessage(const QString &message)
{
    TSendSMS request;
    request.AddSMSItem(u"5321234567"_s, u"7"_s, message, {});
    return request.AsString();
}

std::optional<qint32> returnCodeOf(const QString &rtcd)
{
    TLoginResult result;
    if (!result.LoadFromString(u"<R><TOKEN/><RTCD>"_s + rtcd + u"</RTCD><EXP/></R>"_s))
        return std::nullopt;
    return result.ReturnCode();
}

} // namespace

TEST(Payloads, Defaults)
{
    EXPECT_EQ(TLogin().Version(), u"1.0"_s);

    TSendSMS request(true);
    EXPECT_FALSE(request.IsOneToN());
    EXPECT_EQ(request.PlannedSendingDate(), QDateTime(QDate(1900, 1, 1), QTime(0, 0)));
    EXPECT_TRUE(request.TargetAddressList().empty());

    request.AddSMSItem(u"5321234567"_s, u"12"_s, u"Merhaba"_s, u"v=1"_s);
    ASSERT_EQ(request.TargetAddressList().size(), 1u);
    const TTargetSMS &target = *request.TargetAddressList().front();
    EXPECT_EQ(target.TargetAddress(), u"5321234567"_s);
    EXPECT_EQ(target.ExternalId(), u"12"_s);
    EXPECT_EQ(target.MessageText(), u"Merhaba"_s);
    EXPECT_EQ(target.Variables(), u"v=1"_s);
}

TEST(Payloads, LoginRequestText)
{
    const struct
    {
        QString user;
        QString password;
        QString expected;
    } cases[] = {
        {u"arvi"_s, u"s3cr&t"_s,
         declaration + u"<LOGIN><VERSION>1.0</VERSION><USR>arvi</USR><PWD>s3cr&amp;t</PWD></LOGIN>"_s},
        {u"arvi"_s, u""_s, declaration + u"<LOGIN><VERSION>1.0</VERSION><USR>arvi</USR><PWD/></LOGIN>"_s},
        {u""_s, u"  "_s, declaration + u"<LOGIN><VERSION>1.0</VERSION><USR/><PWD>  </PWD></LOGIN>"_s},
    };
    for (const auto &c : cases) {
        TLogin login;
        login.setUserName(c.user);
        login.setPassword(c.password);
        EXPECT_EQ(login.AsString(), c.expected) << c.password.toStdString();
    }
}

// Recipients in the order added, each TA, EID, MSG; the request's own MessageText and the recipients'
// Variables are not written; no PDATE while the planned date is the default.
TEST(Payloads, SendRequestText)
{
    TSendSMS request;
    request.setToken(u"tok-1"_s);
    request.setJobId(u"DEV42"_s);
    request.setCampaignGroup(u"ARVI"_s);
    request.setMessageText(u"not written"_s);
    request.AddSMSItem(u"5321234567"_s, u"101"_s, u"Bir"_s, u"not written"_s);
    request.AddSMSItem(u"+905551112233"_s, u"102"_s, u"İki"_s, {});
    request.AddSMSItem(u"05329998877"_s, u"103"_s, u""_s, {});

    EXPECT_EQ(request.AsString(),
              declaration +
                  u"<SENDSMS><VERSION>1.0</VERSION><TOKEN>tok-1</TOKEN><JID>DEV42</JID><CG>ARVI</CG>"
                  "<RCPT_LIST>"
                  "<RCPT><TA>5321234567</TA><EID>101</EID><MSG>Bir</MSG></RCPT>"
                  "<RCPT><TA>+905551112233</TA><EID>102</EID><MSG>İki</MSG></RCPT>"
                  "<RCPT><TA>05329998877</TA><EID>103</EID><MSG/></RCPT>"
                  "</RCPT_LIST></SENDSMS>"_s);

    EXPECT_EQ(TSendSMS().AsString(),
              declaration + u"<SENDSMS><VERSION>1.0</VERSION><TOKEN/><JID/><CG/><RCPT_LIST/></SENDSMS>"_s);
}

TEST(Payloads, PlannedDateWrittenOnlyAfter2000)
{
    const struct
    {
        QDateTime planned;
        QString expected; // the text between CG and RCPT_LIST
    } cases[] = {
        {QDateTime(QDate(1900, 1, 1), QTime(0, 0)), u""_s},
        {QDateTime(QDate(2000, 1, 1), QTime(0, 0)), u""_s},
        {QDateTime(QDate(2000, 7, 15), QTime(12, 0)), u""_s},
        {QDateTime(QDate(2000, 12, 31), QTime(23, 59, 59, 999)), u""_s},
        {QDateTime(), u""_s},
        {QDateTime(QDate(2001, 1, 1), QTime(0, 0)), u"<PDATE>2001-01-01T00:00:00Z</PDATE>"_s},
        {QDateTime(QDate(2013, 3, 22), QTime(14, 5, 9)), u"<PDATE>2013-03-22T14:05:09Z</PDATE>"_s},
        {QDateTime(QDate(2013, 3, 22), QTime(9, 5, 9, 999)), u"<PDATE>2013-03-22T09:05:09Z</PDATE>"_s},
    };
    for (const auto &c : cases) {
        TSendSMS request;
        request.setPlannedSendingDate(c.planned);
        const QString text = request.AsString();
        EXPECT_TRUE(text.contains(u"<CG/>"_s + c.expected + u"<RCPT_LIST/>"_s))
            << c.planned.toString(Qt::ISODateWithMs).toStdString() << " " << text.toStdString();
    }
}

TEST(Payloads, ValuesEscapedAndLineBreaksWrittenAsCrLf)
{
    const struct
    {
        QString message;
        QString written; // empty: an empty-element MSG
    } cases[] = {
        {u"A & B"_s, u"A &amp; B"_s},
        {u"A &amp; B"_s, u"A &amp;amp; B"_s},
        {u"<b>\"O'Brien\"</b>"_s, u"&lt;b&gt;&quot;O&apos;Brien&quot;&lt;/b&gt;"_s},
        {u"a\r\nb"_s, u"a\r\nb"_s},
        {u"a\nb"_s, u"a\r\nb"_s},
        {u"a\rb"_s, u"a\r\nb"_s},
        {u"a\n\rb"_s, u"a\r\n\r\nb"_s},
        {u"\r\n\r\n"_s, u"\r\n\r\n"_s},
        {u"tab\tkept"_s, u"tab\tkept"_s},
        {u"Şükrü ığüşöçİ"_s, u"Şükrü ığüşöçİ"_s},
        // XML cannot carry these at all: left out so the gateway can still read the request.
        {u"a\u0001b\u001Fc\uFFFE"_s, u"abc"_s},
        {u"\u0000"_s, u""_s},
        {u"😀 pair kept"_s, u"😀 pair kept"_s},
        // Half a surrogate pair has no UTF-8 form.
        {QString(QChar(0xD800)) + u"x"_s + QChar(0xDC00), u"\uFFFDx\uFFFD"_s},
    };
    for (const auto &c : cases) {
        const QString msg = c.written.isEmpty() ? u"<MSG/>"_s : u"<MSG>"_s + c.written + u"</MSG>"_s;
        EXPECT_TRUE(sendRequestWithMessage(c.message).contains(u"<EID>7</EID>"_s + msg + u"</RCPT>"_s))
            << sendRequestWithMessage(c.message).toStdString();
    }
}

// Whatever the values hold, the request is well-formed and a parser reads the values back.
TEST(Payloads, RequestStaysWellFormed)
{
    const QString nasty = u"]]> <!-- &#0; <![CDATA[ \u0002 \"' \r\n \r x"_s;
    TSendSMS request;
    request.setToken(nasty);
    request.AddSMSItem(nasty, nasty, nasty, nasty);

    QXmlStreamReader reader(request.AsString());
    QStringList texts;
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement &&
            (reader.name() == u"TOKEN" || reader.name() == u"TA" || reader.name() == u"MSG"))
            texts << reader.readElementText();
    }
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    const QString expected = u"]]> <!-- &#0; <![CDATA[  \"' \n \n x"_s;
    EXPECT_EQ(texts, QStringList({expected, expected, expected}));
}

TEST(Payloads, LoginResponse)
{
    const struct
    {
        QString text;
        bool ok;
        QString token;
        qint32 code;
        QString explanation;
    } cases[] = {
        {declaration + u"<LOGINRESULT><TOKEN>abc123</TOKEN><RTCD>0</RTCD><EXP>Başarılı</EXP></LOGINRESULT>"_s,
         true, u"abc123"_s, 0, u"Başarılı"_s},
        // Stops at the missing TOKEN: nothing after it is read.
        {u"<R><RTCD>5</RTCD><EXP>x</EXP></R>"_s, false, u""_s, 0, u""_s},
        {u"<R><TOKEN>t</TOKEN><RTCD>x</RTCD><EXP>e</EXP></R>"_s, false, u"t"_s, 0, u""_s},
        {u"<R><TOKEN>t</TOKEN><RTCD/><EXP>e</EXP></R>"_s, false, u"t"_s, 0, u""_s},
        {u"<R><TOKEN>t</TOKEN><RTCD>7</RTCD></R>"_s, false, u"t"_s, 7, u""_s},
        // Names in any case, in any order, values as written.
        {u"<r><exp> e </exp><Rtcd>-3</Rtcd><token>t</token></r>"_s, true, u"t"_s, -3, u" e "_s},
        {u"<R><TOKEN/><RTCD>1</RTCD><EXP/></R>"_s, true, u""_s, 1, u""_s},
        // The first match counts, even when a later one would read.
        {u"<R><TOKEN>a</TOKEN><TOKEN>b</TOKEN><RTCD>x</RTCD><RTCD>1</RTCD><EXP/></R>"_s, false, u"a"_s, 0,
         u""_s},
        // Only the root's own children.
        {u"<R><X><TOKEN>deep</TOKEN></X><RTCD>1</RTCD><EXP/></R>"_s, false, u""_s, 0, u""_s},
        // Entities and CDATA resolved; the element's own text only, comments and child elements left out.
        {u"<R><TOKEN>a&amp;b&#x41;<![CDATA[<c>]]><!--n--><i>no</i>z</TOKEN><RTCD>1</RTCD><EXP/></R>"_s, true,
         u"a&bA<c>z"_s, 1, u""_s},
        // Indented, with a byte-order mark before the declaration (white space there is refused).
        {u"\uFEFF"_s + declaration +
             u"<R>\r\n  <TOKEN>t</TOKEN>\r\n  <RTCD>2</RTCD>\r\n  <EXP>a\r\nb</EXP>\r\n</R>\r\n"_s,
         true, u"t"_s, 2, u"a\nb"_s},
        // The text is already decoded: a declared encoding changes nothing.
        {u"<?xml version=\"1.0\" encoding=\"iso-8859-9\"?><R><TOKEN>ğ</TOKEN><RTCD>0</RTCD><EXP>ış</EXP></R>"_s,
         true, u"ğ"_s, 0, u"ış"_s},
        // A namespace declaration is an attribute like any other; prefixed names do not match.
        {u"<R xmlns=\"urn:x\" xmlns:p=\"urn:p\"><p:TOKEN>p</p:TOKEN><TOKEN>t</TOKEN><RTCD>0</RTCD><EXP/></R>"_s,
         true, u"t"_s, 0, u""_s},
        // Not well-formed: nothing is assigned, though the fields came first.
        {u"<R><TOKEN>t</TOKEN><RTCD>1</RTCD><EXP>e</EXP>"_s, false, u""_s, 0, u""_s},
        {u"<R><TOKEN>t</TOKEN><RTCD>1</RTCD><EXP>e</EXP></R><R/>"_s, false, u""_s, 0, u""_s},
    };
    for (const auto &c : cases) {
        TLoginResult result;
        EXPECT_EQ(result.LoadFromString(c.text), c.ok) << c.text.toStdString();
        EXPECT_EQ(result.Token(), c.token) << c.text.toStdString();
        EXPECT_EQ(result.ReturnCode(), c.code) << c.text.toStdString();
        EXPECT_EQ(result.Explanation(), c.explanation) << c.text.toStdString();
    }
}

// An optional sign and decimal digits in 32 bits; white space around them is allowed, nothing else.
TEST(Payloads, IntegerValues)
{
    const struct
    {
        QString text;
        std::optional<qint32> value;
    } cases[] = {
        {u"0"_s, 0},
        {u"+5"_s, 5},
        {u"-12"_s, -12},
        {u"-0"_s, 0},
        {u"007"_s, 7},
        {u" 7 "_s, 7},
        {u"\r\n\t7\n"_s, 7},
        {u"2147483647"_s, 2147483647},
        {u"-2147483648"_s, -2147483647 - 1},
        {u"2147483648"_s, std::nullopt},
        {u"-2147483649"_s, std::nullopt},
        {u"99999999999999999999999"_s, std::nullopt},
        {u"000000000000000000042"_s, 42},
        {u""_s, std::nullopt},
        {u"  "_s, std::nullopt},
        {u"+"_s, std::nullopt},
        {u"-"_s, std::nullopt},
        {u"+-1"_s, std::nullopt},
        {u"- 1"_s, std::nullopt},
        {u"1 2"_s, std::nullopt},
        {u"1.0"_s, std::nullopt},
        {u"1e3"_s, std::nullopt},
        {u"0x1F"_s, std::nullopt},
        {u"$1F"_s, std::nullopt},
        {u"\u00A07"_s, std::nullopt},
        {u"\u0661"_s, std::nullopt}, // ARABIC-INDIC DIGIT ONE
        {u"\uFF15"_s, std::nullopt}, // FULLWIDTH DIGIT FIVE
    };
    for (const auto &c : cases)
        EXPECT_EQ(returnCodeOf(c.text), c.value) << c.text.toStdString();
}

TEST(Payloads, SendResponse)
{
    const struct
    {
        QString text;
        bool ok;
        qint32 code;
        std::vector<Item> items;
    } cases[] = {
        {declaration + u"<SENDSMSRESULT><RTCD>0</RTCD><RSP_LIST>"
                       "<RSP><MSGID>9001</MSGID><EID>101</EID><RESULT>OK</RESULT></RSP>"
                       "<X><result>Geçersiz numara</result><eid>102</eid><msgid>-4</msgid></X>"
                       "</RSP_LIST></SENDSMSRESULT>"_s,
         true,
         0,
         {{9001, u"101"_s, u"OK"_s}, {-4, u"102"_s, u"Geçersiz numara"_s}}},
        {u"<R><rtcd>1</rtcd><rsp_list/></R>"_s, true, 1, {}},
        // The second item lacks MSGID: it is dropped, the first stays.
        {u"<R><RTCD>1</RTCD><RSP_LIST><I><MSGID>5</MSGID><EID>1</EID><RESULT>OK</RESULT></I>"
         "<I><EID>2</EID><RESULT>OK</RESULT></I></RSP_LIST></R>"_s,
         false,
         1,
         {{5, u"1"_s, u"OK"_s}}},
        // Nothing after a failing item is read.
        {u"<R><RTCD>0</RTCD><RSP_LIST><I><MSGID>x</MSGID><EID>1</EID><RESULT/></I>"
         "<I><MSGID>6</MSGID><EID>2</EID><RESULT/></I></RSP_LIST></R>"_s,
         false,
         0,
         {}},
        {u"<R><RTCD>0</RTCD><RSP_LIST><I><MSGID>5</MSGID><EID>1</EID></I></RSP_LIST></R>"_s, false, 0, {}},
        {u"<R><RTCD>0</RTCD><RSP_LIST><I><MSGID>5</MSGID><RESULT/></I></RSP_LIST></R>"_s, false, 0, {}},
        {u"<R><RTCD>0</RTCD><RSP_LIST><I><MSGID>5</MSGID><EID/><RESULT/><MSGID>x</MSGID></I></RSP_LIST></R>"_s,
         true,
         0,
         {{5, u""_s, u""_s}}},
        // Fields of an item are its own children; text between items is no item.
        {u"<R><RTCD>0</RTCD><RSP_LIST> text <I><Y><MSGID>5</MSGID><EID/><RESULT/></Y></I></RSP_LIST></R>"_s,
         false,
         0,
         {}},
        {u"<R><RSP_LIST/></R>"_s, false, 0, {}},
        {u"<R><RTCD>abc</RTCD><RSP_LIST/></R>"_s, false, 0, {}},
        {u"<R><RTCD>3</RTCD></R>"_s, false, 3, {}},
        // The first RSP_LIST only.
        {u"<R><RTCD>0</RTCD><RSP_LIST/><RSP_LIST><I><MSGID>5</MSGID><EID/><RESULT/></I></RSP_LIST></R>"_s,
         true,
         0,
         {}},
        // Not well-formed at the very end: nothing is assigned.
        {u"<R><RTCD>0</RTCD><RSP_LIST><I><MSGID>5</MSGID><EID/><RESULT/></I></RSP_LIST></R"_s, false, 0, {}},
    };
    for (const auto &c : cases) {
        TSendSMSResponse response;
        EXPECT_EQ(response.LoadFromString(c.text), c.ok) << c.text.toStdString();
        EXPECT_EQ(response.ResponseCode(), c.code) << c.text.toStdString();
        EXPECT_EQ(items(response), c.items) << c.text.toStdString();
    }
}

// Responses come from a remote server. Each of these texts would read as a valid response if the
// reader honoured what it declares; all are refused, and none assigns anything.
TEST(Payloads, HostileResponsesAreRefused)
{
    const QString valid = u"<TOKEN>&e;</TOKEN><RTCD>0</RTCD><EXP/><RSP_LIST/>"_s;
    QString laughs = u"<!DOCTYPE r [<!ENTITY e \"lol\">"_s;
    QString previous = u"e"_s;
    for (int level = 1; level <= 12; ++level) {
        const QString name = u"e"_s + QString::number(level);
        laughs +=
            u"<!ENTITY "_s + name + u" \""_s + QString(u"&"_s + previous + u";"_s).repeated(10) + u"\">"_s;
        previous = name;
    }
    laughs += u"]><r><TOKEN>&"_s + previous + u";</TOKEN><RTCD>0</RTCD><EXP/><RSP_LIST/></r>"_s;

    QString manyAttributes = u"<r"_s;
    for (int i = 0; i < 100000; ++i)
        manyAttributes += u" a"_s + QString::number(i) + u"=\"\""_s;
    manyAttributes += u"><TOKEN/><RTCD>0</RTCD><EXP/><RSP_LIST/></r>"_s;

    const QString texts[] = {
        u"<!DOCTYPE r [<!ENTITY e \"x\">]><r>"_s + valid + u"</r>"_s,
        laughs,
        u"<!DOCTYPE r [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><r>"_s + valid + u"</r>"_s,
        u"<!DOCTYPE r SYSTEM \"http://127.0.0.1:9/r.dtd\"><r>"_s + valid + u"</r>"_s,
        u"<!DOCTYPE r [<!ENTITY % p \"<!ENTITY e 'x'>\"> %p;]><r>"_s + valid + u"</r>"_s,
        u"<!DOCTYPE r [<!ENTITY e \"&f;\"><!ENTITY f \"&e;\">]><r>"_s + valid + u"</r>"_s,
        // Qt 6.4 accepts a DTD inside the root element.
        u"<r><!DOCTYPE r [<!ENTITY e \"x\">]>"_s + valid + u"</r>"_s,
        u"<r>"_s + valid + u"</r>"_s, // e is not declared
        manyAttributes,
        u"<r "_s + QString(5000, u'a') + u"=\"\">"_s + valid + u"</r>"_s,
        u"<r><"_s + QString(5000, u'a') + u":b/>"_s + valid + u"</r>"_s,
        u"<r>&"_s + QString(5000, u'a') + u";<TOKEN/><RTCD>0</RTCD><EXP/><RSP_LIST/></r>"_s,
        u"<r><TOKEN/><RTCD>0</RTCD><EXP/><RSP_LIST/>"_s + u"<a>"_s.repeated(100000) + u"</r>"_s,
    };
    for (const QString &text : texts) {
        TLoginResult login;
        EXPECT_FALSE(login.LoadFromString(text)) << text.left(120).toStdString();
        EXPECT_TRUE(login.Token().isEmpty());
        EXPECT_EQ(login.ReturnCode(), 0);
        TSendSMSResponse send;
        EXPECT_FALSE(send.LoadFromString(text)) << text.left(120).toStdString();
        EXPECT_EQ(send.ResponseCode(), 0);
    }
}

// Deep nesting is well-formed XML: it reads, and the fields around it are found.
TEST(Payloads, NestingUpToTheDepthLimitReads)
{
    const QString deep = u"<a>"_s.repeated(254) + u"<TOKEN>x</TOKEN>"_s + u"</a>"_s.repeated(254);
    TLoginResult result;
    EXPECT_TRUE(result.LoadFromString(u"<r>"_s + deep + u"<TOKEN>t</TOKEN><RTCD>4</RTCD><EXP/></r>"_s));
    EXPECT_EQ(result.Token(), u"t"_s);
    EXPECT_EQ(result.ReturnCode(), 4);
}

TEST(Payloads, GarbageIsRefused)
{
    QString binary;
    for (int i = 0; i < 512; ++i)
        binary += QChar(char16_t((i * 7919) % 0xFFFF));
    const QString texts[] = {
        u""_s,
        u" \r\n"_s,
        u"not xml"_s,
        u"<"_s,
        u"<R>"_s,
        u"<R></S>"_s,
        u"<R/><R/>"_s,
        u"<?xml version=\"1.0\"?>"_s,
        u"<R><TOKEN>a\u0000</TOKEN><RTCD>0</RTCD><EXP/><RSP_LIST/></R>"_s,
        u"<R><TOKEN>&#0;</TOKEN><RTCD>0</RTCD><EXP/><RSP_LIST/></R>"_s,
        u"<R><!-- unterminated"_s,
        u"<R><![CDATA[ unterminated"_s,
        u"<R a=\"unterminated><TOKEN/>"_s,
        u"<?pi unterminated"_s,
        u"<!"_s,
        u"&"_s,
        binary,
    };
    for (const QString &text : texts) {
        EXPECT_FALSE(TLoginResult().LoadFromString(text)) << text.toStdString();
        EXPECT_FALSE(TSendSMSResponse().LoadFromString(text)) << text.toStdString();
    }
}
