/*
 * Checks smsLength on its own. Nine symbols such as braces, brackets and the euro sign count as
 * two characters and everything else as one, so {{Adı}} counts 11. Messages are the started blocks
 * of 160: 161 gives 2, 320 gives 2 and an empty text gives 0.
 */
#include "compose/SmsLength.h"

#include <QString>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(SmsLength, NineCharactersCountTwiceAndEveryStarted160IsOneMessage)
{
    const struct
    {
        QString text;
        int characters;
        int messages;
    } cases[] = {
        {u"Merhaba"_s, 7, 1},        {QString(161, u'a'), 161, 2},
        {QString(80, u'€'), 160, 1}, {QString(159, u'a') + u'[', 161, 2},
        {u"|^€{}[~]\\"_s, 18, 1},    {u"Çağrı\nŞükrü"_s, 11, 1},
        {u"{{Adı}}"_s, 11, 1},       {QString(320, u'a'), 320, 2},
        {QString(), 0, 0},
    };
    for (const auto &c : cases) {
        const SmsLength length = smsLength(c.text);
        EXPECT_EQ(length.characters, c.characters) << c.text.toStdString();
        EXPECT_EQ(length.messages, c.messages) << c.text.toStdString();
    }
}
