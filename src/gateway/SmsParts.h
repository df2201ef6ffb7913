#pragma once

#include <QString>
#include <QStringView>

// How a phone sends a text: which alphabet it picks and how many SMS it takes.
enum class SmsEncoding
{
    Gsm7,        // the GSM 7-bit default alphabet with its extension table
    Gsm7Turkish, // the default alphabet with the Turkish single shift table
    Ucs2,        // 16-bit characters
};

struct SmsParts
{
    SmsEncoding encoding = SmsEncoding::Gsm7;
    // Septets (GSM) or 16-bit characters (UCS-2) the text takes.
    int units = 0;
    // The SMS the text fills, each billed by the gateway; 0 for an empty text.
    int parts = 0;
    // What one SMS holds alone in this encoding.
    int singleCapacity = 160;
};

// The SMS of `text` as the customer's phone reads it (unescaped, placeholders filled), counted as
// 3GPP TS 23.038 lays out the alphabets:
// - the default alphabet (6.2.1) takes one septet a character; its extension table (6.2.1.1: FF ^ { } \ [ ~ ]
//   | €) two, the escape and the character;
// - a text with a character of the Turkish national language single shift table (A.2.1: Ğ İ Ş ç ğ ı ş,
//   besides the characters of the extension table) and none outside it travels with that table, its
//   characters taking two septets; the shift header (3 octets of user data header) leaves 155 septets;
// - any other text is UCS-2: 70 characters, a character beyond the BMP taking two.
// Concatenated messages carry a 6-octet header (153 septets, 149 with the shift header, 67 UCS-2
// characters per SMS), and no character is cut between two SMS. A line break is the CR LF the gateway
// receives: two septets.
SmsParts smsParts(QStringView text);

// The encoding as the operator reads it.
QString smsEncodingName(SmsEncoding encoding);
