#pragma once

#include "gateway/SMSSenderUnit.h"

#include <QList>
#include <QString>
#include <QStringList>

// A message text whose {{...}} placeholders name recipient columns, read once and filled per recipient.
//
// A placeholder runs from a "{{" to the first "}}" after it. A "}}" that closes no placeholder is plain
// text at the end of the message, but before a later "{{" it leaves the text unreadable: such a text, and
// one with a "{{" that is never closed, is not well formed. Values are inserted as they are and never read
// as placeholders, so a recipient's "{{" or "}}" stays text and every recipient gets exactly one pass.
class MessageTemplate
{
public:
    // A placeholder the text may use ("{{Adı}}") and the field whose value fills it.
    struct Placeholder
    {
        QString text;
        QString field;
    };

    // Whether every placeholder of `text` can be read (see above).
    static bool isWellFormed(const QString &text);
    // The first placeholder of `text` ("{{Tarih}}") that is none of `known` (letter case ignored); empty
    // when there is none.
    static QString firstUnknown(const QString &text, const QStringList &known);

    // Each placeholder is looked up in `known`, letter case ignored, the first match winning; one that
    // names none is filled with nothing. The part of a text that is not well formed, from where it stops
    // being readable, is kept as plain text.
    MessageTemplate(const QString &text, const QList<Placeholder> &known);

    // The fields the placeholders name, each once, in the order of first use.
    const QStringList &fields() const { return FFields; }
    // The text with every placeholder replaced by its field's value: values[i] belongs to fields()[i].
    QString fill(const QStringList &values) const;
    // Whether the filled text would go out with a gap: a placeholder names no field, or a value it is
    // filled with is empty (blanks only).
    bool leavesGap(const QStringList &values) const;

private:
    struct Part
    {
        QString text;   // plain text before the placeholder
        int field = -1; // index into FFields; -1: no value follows
    };

    QList<Part> FParts;
    QStringList FFields;
    qsizetype FPlainLength = 0;
    bool FNamesUnknown = false;
};

// What the messages of one send share: when they are delivered and when the list was composed.
struct SendTiming
{
    bool now = true;
    // The requested delivery time when not now.
    QDateTime deliverAt;
    QDateTime composedAt;
};

// A customer message of a bulk send to `gsm`: `text` filled with the recipient's `values` and escaped.
TSMSItem customerMessage(const MessageTemplate &text, const QStringList &values, const QString &gsm,
                         const SendTiming &timing);
