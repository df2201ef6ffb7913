#pragma once

#include <QDateTime>
#include <QString>
#include <memory>
#include <vector>

// The XML documents passed to and from the SMS gateway: the login and send requests we write and
// the responses we read. No SOAP, database or UI here.
//
// Requests are written as an XML declaration, CR LF, then the root element in compact form; every
// value is element text with & < > " ' escaped and each line break written as CR LF.
//
// Responses come from a remote server and are read defensively: a document with a DTD is refused, so
// no entity is ever declared, expanded or fetched, and the text is checked for constructs the
// stream reader handles badly before it is parsed.

// The login request.
class TLogin
{
public:
    TLogin();

    QString Version() const { return FVersion; }
    void setVersion(const QString &value) { FVersion = value; }
    QString Password() const { return FPassword; }
    void setPassword(const QString &value) { FPassword = value; }
    QString UserName() const { return FUserName; }
    void setUserName(const QString &value) { FUserName = value; }

    // LOGIN with VERSION, USR and PWD; white space and control characters trimmed off both ends.
    QString AsString() const;

private:
    QString FVersion;
    QString FPassword;
    QString FUserName;
};

// The login response.
class TLoginResult
{
public:
    qint32 ReturnCode() const { return FReturnCode; }
    QString Token() const { return FToken; }
    QString Explanation() const { return FExplanation; }

    // Reads TOKEN, RTCD and EXP from the root's children, in that order. False at the first failure
    // (not well-formed, a DTD, a missing element, an RTCD that is not an integer); what was read
    // before it stays assigned. Meant for a fresh object: nothing is cleared first.
    bool LoadFromString(const QString &AResponse);

private:
    qint32 FReturnCode = 0;
    QString FToken;
    QString FExplanation;
};

// One recipient of a send request.
class TTargetSMS
{
public:
    QString MessageText() const { return FMessageText; }
    void setMessageText(const QString &value) { FMessageText = value; }
    QString ExternalId() const { return FExternalId; }
    void setExternalId(const QString &value) { FExternalId = value; }
    QString TargetAddress() const { return FTargetAddress; }
    void setTargetAddress(const QString &value) { FTargetAddress = value; }
    // Kept on the object only; never written to the document.
    QString Variables() const { return FVariables; }
    void setVariables(const QString &value) { FVariables = value; }

private:
    QString FMessageText;
    QString FExternalId;
    QString FTargetAddress;
    QString FVariables;
};

// The send request; owns its recipients.
class TSendSMS
{
public:
    // The argument is accepted and ignored: every request carries one text per recipient.
    explicit TSendSMS(bool AIsOneToN = false);

    const std::vector<std::unique_ptr<TTargetSMS>> &TargetAddressList() const { return FTargetAddressList; }
    // Kept on the object only; each recipient carries its own text.
    QString MessageText() const { return FMessageText; }
    void setMessageText(const QString &value) { FMessageText = value; }
    QString CampaignGroup() const { return FCampaignGroup; }
    void setCampaignGroup(const QString &value) { FCampaignGroup = value; }
    // Local clock time; written only when its year is after 2000. 1900-01-01 00:00 after construction.
    QDateTime PlannedSendingDate() const { return FPlannedSendingDate; }
    void setPlannedSendingDate(const QDateTime &value) { FPlannedSendingDate = value; }
    QString Token() const { return FToken; }
    void setToken(const QString &value) { FToken = value; }
    bool IsOneToN() const { return FIsOneToN; }
    QString JobId() const { return FJobId; }
    void setJobId(const QString &value) { FJobId = value; }

    // Appends a recipient; the list keeps the order of the calls.
    void AddSMSItem(const QString &ATargetAddress, const QString &AExternalId, const QString &AMessageText,
                    const QString &AVariables);

    // SENDSMS with VERSION, TOKEN, JID, CG, PDATE (when planned) and RCPT_LIST of RCPT (TA, EID, MSG).
    QString AsString() const;
    // One RCPT element as AsString writes it, for measuring a request before it is built.
    static QString RecipientElement(const QString &ATargetAddress, const QString &AExternalId,
                                    const QString &AMessageText);

private:
    std::vector<std::unique_ptr<TTargetSMS>> FTargetAddressList;
    QString FMessageText;
    QString FCampaignGroup;
    QDateTime FPlannedSendingDate;
    QString FToken;
    bool FIsOneToN = false;
    QString FJobId;
};

// The gateway's answer for one recipient.
class TSendSMSResponseItem
{
public:
    QString ExternalId() const { return FExternalId; }
    void setExternalId(const QString &value) { FExternalId = value; }
    QString ReturnValue() const { return FReturnValue; }
    void setReturnValue(const QString &value) { FReturnValue = value; }
    // Negative for a rejected message.
    qint32 MessageId() const { return FMessageId; }
    void setMessageId(qint32 value) { FMessageId = value; }

private:
    QString FExternalId;
    QString FReturnValue;
    qint32 FMessageId = 0;
};

// The send response; owns its items.
class TSendSMSResponse
{
public:
    const std::vector<std::unique_ptr<TSendSMSResponseItem>> &ResponseList() const { return FResponseList; }
    qint32 ResponseCode() const { return FResponseCode; }

    // Reads RTCD, then every child of RSP_LIST as one item (MSGID, EID, RESULT) in document order.
    // False at the first failure; items completed before it stay in the list, the item being read is
    // dropped. Meant for a fresh object: nothing is cleared first.
    bool LoadFromString(const QString &AResponse);

private:
    std::vector<std::unique_ptr<TSendSMSResponseItem>> FResponseList;
    qint32 FResponseCode = 0;
};
