/*
 * Drives the platform's nullable editors, check box, lookup and check-combo widgets through real
 * key and mouse events in a shown, active window. The Editors fixture sets a Turkish default
 * locale for each test. Most tests loop over a case table and build a fresh Form and editor for
 * each case through the make factory, so one case's focus or text cannot leak into the next.
 * retype and Form::leave reproduce the operator's select-all-and-type and tab-away, and focus-out
 * is when the editors reformat their text or mark an entry invalid. The last test lays out every
 * widget in one form, checks that each value fits, and saves a screenshot for a visual check.
 */
#include "platform/Error.h"
#include "platform/data/MemTable.h"
#include "platform/ui/CalendarPopup.h"
#include "platform/ui/CheckBox10.h"
#include "platform/ui/CheckComboBox.h"
#include "platform/ui/DateTimeEdits.h"
#include "platform/ui/LookupComboBox.h"
#include "platform/ui/NumberEdits.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTranslator>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <ostream>

using namespace Qt::StringLiterals;

// Lets gtest print a failing QVariant as its type name and text, for example int(42), rather than
// as raw bytes.
static void PrintTo(const QVariant &value, std::ostream *out)
{
    *out << value.typeName() << '(' << value.toString().toStdString() << ')';
}

// Quotes QString values in failure messages, so an empty string shows as "" rather than as
// nothing.
static void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

using MakeEditor = std::function<NullableEdit *(QWidget *)>;

// Used in the case tables so each case can name its editor type and get a new one parented to that
// case's window, which then owns and deletes it.
template <class Editor> NullableEdit *make(QWidget *parent)
{
    return new Editor(parent);
}

// A window with the editors under test and a second field to move the focus to.
struct Form
{
    // The spare line edit is the only widget in the layout, so leave() always has a focusable
    // target; editors made by the tests are only parented to window.
    Form() { layout->addWidget(other); }

    // Shows the window active, so that focus moves as the operator's do.
    void show()
    {
        window.show();
        window.activateWindow();
        // Keyboard focus and focus-out reach the editors only once the window is active. A failed
        // ASSERT here returns only from show(), so the calling test goes on and its later
        // expectations fail too.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    // Taking focus away fires the editor's focus-out, which is the step that rewrites its text or
    // marks an invalid entry.
    void leave() { other->setFocus(); }

    QWidget window;
    QVBoxLayout *layout = new QVBoxLayout(&window);
    QLineEdit *other = new QLineEdit(&window);
};

// Replaces the editor's text as the operator does: select all, then type (or delete).
void retype(QWidget *editor, const QString &text)
{
    // Focus comes first so the key events reach this editor, and Ctrl+A selects all the text so
    // the typed keys replace it rather than append to it.
    editor->setFocus();
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    // Deleting the selection is how the tests empty an editor.
    if (text.isEmpty())
        QTest::keyClick(editor, Qt::Key_Delete);
    else
        QTest::keyClicks(editor, text);
}

class Editors : public ::testing::Test
{
protected:
    // Every editor test runs under Turkish rules: a dot separates date parts and groups thousands,
    // and a comma marks decimals.
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey)); }
    // FSaved is default-constructed before SetUp runs, so it holds the default locale in effect
    // before the test, and that locale is restored here.
    void TearDown() override { QLocale::setDefault(FSaved); }

private:
    QLocale FSaved;
};

} // namespace

TEST_F(Editors, TypedTextGivesTheValueAndIsShownInTheLocalesFormAndCanBeEmptied)
{
    struct Case
    {
        const char *name;
        MakeEditor make;
        QString typed;
        QVariant value;
        QString shown;
    };
    // Each case types loose text and expects the value at once, but the full locale form only
    // after focus leaves. For example, -1.234 in IntegerEdit reads as -1234 because the dot groups
    // thousands, and it is shown ungrouped. FloatEdit and CurrencyEdit show grouping, and
    // CurrencyEdit shows two decimals.
    const Case cases[] = {
        {"date", make<NullableDateEdit>, u"5.3.2013"_s, QDate(2013, 3, 5), u"05.03.2013"_s},
        {"date in full", make<NullableDateEdit>, u"05.03.2013"_s, QDate(2013, 3, 5), u"05.03.2013"_s},
        {"time", make<NullableTimeEdit>, u"9:05"_s, QTime(9, 5), u"09:05"_s},
        {"date-time", make<NullableDateTimeEdit>, u"5.3.2013 14:30"_s,
         QDateTime(QDate(2013, 3, 5), QTime(14, 30)), u"05.03.2013 14:30"_s},
        {"date-time, date alone", make<NullableDateTimeEdit>, u"05.03.2013"_s,
         QDateTime(QDate(2013, 3, 5), QTime(0, 0)), u"05.03.2013 00:00"_s},
        {"integer", make<IntegerEdit>, u"-1.234"_s, -1234, u"-1234"_s},
        {"float", make<FloatEdit>, u"1234,5"_s, 1234.5, u"1.234,5"_s},
        {"currency", make<CurrencyEdit>, u"-9999999999"_s, -9999999999.0, u"-9.999.999.999,00"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Form form;
        NullableEdit *editor = c.make(&form.window);
        form.show();
        QSignalSpy changes(editor, &NullableEdit::valueChanged);

        retype(editor, c.typed);
        EXPECT_EQ(editor->value(), c.value);
        EXPECT_EQ(editor->text(), c.typed); // nothing rewritten under the caret
        form.leave();
        // Focus-out rewrites the text into the full form, for example 5.3.2013 becomes 05.03.2013,
        // without changing the value.
        EXPECT_EQ(editor->text(), c.shown);
        EXPECT_EQ(editor->value(), c.value);

        retype(editor, QString());
        EXPECT_TRUE(editor->isEmpty());
        EXPECT_TRUE(editor->value().isNull());
        // The last valueChanged must carry null, proving that emptying is signalled and not just
        // shown.
        ASSERT_FALSE(changes.isEmpty());
        EXPECT_TRUE(changes.last().at(0).isNull());
        form.leave();
        // An emptied editor stays empty on focus-out rather than being filled with a default.
        EXPECT_EQ(editor->text(), QString());
    }
}

TEST_F(Editors, AnEntryThatIsNoValueStaysShownInvalidAndLeavesNoValue)
{
    struct Case
    {
        const char *name;
        MakeEditor make;
        QVariant value;
        QString typed;
    };
    // Each entry is either unfinished or names a day or hour that does not exist. While typing,
    // the old value stays and no invalid mark shows; only focus-out clears the value and marks the
    // entry.
    const Case cases[] = {
        {"date", make<NullableDateEdit>, QDate(2013, 3, 5), u"05.03.201"_s},
        {"date, no such day", make<NullableDateEdit>, QDate(2013, 3, 5), u"31.02.2020"_s},
        {"date-time, no such day", make<NullableDateTimeEdit>, QDateTime(QDate(2013, 3, 5), QTime(9, 0)),
         u"31.02.2020 10:00"_s},
        {"time", make<NullableTimeEdit>, QTime(9, 5), u"12:"_s},
        {"time, no such hour", make<NullableTimeEdit>, QTime(9, 5), u"25:30"_s},
        {"float", make<FloatEdit>, 2.5, u"-"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Form form;
        NullableEdit *editor = c.make(&form.window);
        // Setting a value before show gives the editor something to lose, so the test can see it
        // turn null on focus-out.
        editor->setValue(c.value);
        form.show();
        QSignalSpy changes(editor, &NullableEdit::valueChanged);

        retype(editor, c.typed);
        EXPECT_EQ(editor->text(), c.typed);
        EXPECT_EQ(editor->value(), c.value); // still being typed
        EXPECT_FALSE(editor->hasInvalidEntry());
        form.leave();
        // The bad text is kept as typed for the operator to correct, not reverted to the previous
        // value.
        EXPECT_EQ(editor->text(), c.typed);
        EXPECT_TRUE(editor->value().isNull());
        EXPECT_TRUE(editor->hasInvalidEntry());
        // The tooltip starts with a fixed message followed by the typed text, and a non-empty
        // stylesheet carries the visual mark.
        EXPECT_TRUE(editor->toolTip().startsWith(u"Geçersiz değer: "_s + c.typed))
            << editor->toolTip().toStdString();
        EXPECT_FALSE(editor->styleSheet().isEmpty());
        // Exactly one valueChanged is emitted, the drop to null on focus-out; typing emitted none
        // because the value had not changed yet.
        EXPECT_EQ(changes.count(), 1);

        // A value set, or typed, ends the invalid state.
        editor->setValue(c.value);
        EXPECT_FALSE(editor->hasInvalidEntry());
        EXPECT_TRUE(editor->toolTip().isEmpty());
        EXPECT_EQ(editor->value(), c.value);
    }
}

TEST_F(Editors, TimeTypedWithoutSeparatorIsHoursAndMinutes)
{
    const struct
    {
        QString typed;
        QVariant value;
    } cases[] = {
        {u"0930"_s, QTime(9, 30)}, {u"930"_s, QTime(9, 30)}, {u"2359"_s, QTime(23, 59)},
        {u"0000"_s, QTime(0, 0)},  {u"960"_s, QVariant()},   {u"09300"_s, QVariant()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        Form form;
        auto *editor = new NullableTimeEdit(&form.window);
        form.show();
        retype(editor, c.typed);
        form.leave();
        EXPECT_EQ(editor->value(), c.value);
        // Every case types something, so an invalid mark is expected exactly when no time is read.
        EXPECT_EQ(editor->hasInvalidEntry(), c.value.isNull());
        if (c.value.isValid()) {
            // A digits-only entry is rewritten with a colon on focus-out, for example 930 becomes
            // 09:30.
            EXPECT_EQ(editor->text(), c.value.toTime().toString(u"HH:mm"_s));
        }
    }
}

TEST_F(Editors, RefuseKeysThatCannotFormAValue)
{
    struct Case
    {
        const char *name;
        MakeEditor make;
        QString typed;
        QString kept;
    };
    // Keys that cannot belong to a value are dropped as they are typed: letters in numbers, the
    // exponent e in a currency, and stray characters in dates and times. For example, typing 5x.3:
    // in a date editor keeps only 5.3.
    const Case cases[] = {
        {"integer", make<IntegerEdit>, u"12a,3"_s, u"123"_s},
        {"currency, no exponent", make<CurrencyEdit>, u"1e5,5"_s, u"15,5"_s},
        {"date", make<NullableDateEdit>, u"5x.3:"_s, u"5.3"_s},
        {"time", make<NullableTimeEdit>, u"9a:05"_s, u"9:05"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Form form;
        NullableEdit *editor = c.make(&form.window);
        form.show();
        retype(editor, c.typed);
        EXPECT_EQ(editor->text(), c.kept);
    }
}

TEST_F(Editors, SetValueTakesTheEditorsOwnTypeAndEmptiesOnNull)
{
    const QDateTime moment(QDate(2013, 3, 5), QTime(14, 30, 59));
    struct Case
    {
        const char *name;
        MakeEditor make;
        QVariant before;
        QVariant given;
        QVariant value; // null: empty
    };
    // setValue converts the given variant to the editor's own type. A date-time gives its date, or
    // its time cut to the minute (14:30:59 becomes 14:30). A text holding a number gives an int. A
    // typed null, an unreadable text or an invalid date empties the editor.
    const Case cases[] = {
        {"time of a date-time, to the minute", make<NullableTimeEdit>, QVariant(), moment, QTime(14, 30)},
        {"date of a date-time", make<NullableDateEdit>, QVariant(), moment, QDate(2013, 3, 5)},
        {"date-time to the minute", make<NullableDateTimeEdit>, QVariant(), moment,
         QDateTime(QDate(2013, 3, 5), QTime(14, 30))},
        {"integer of a number text", make<IntegerEdit>, QVariant(), u"42"_s, 42},
        {"typed null", make<IntegerEdit>, 7, QVariant(QMetaType(QMetaType::Int)), QVariant()},
        {"not a number", make<CurrencyEdit>, 7.5, u"abc"_s, QVariant()},
        {"invalid date", make<NullableDateEdit>, QDate(2013, 3, 5), QDate(), QVariant()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget parent;
        NullableEdit *editor = c.make(&parent);
        // Filling the editor first lets the null cases prove that setValue empties a filled
        // editor.
        editor->setValue(c.before);
        ASSERT_EQ(editor->isEmpty(), c.before.isNull());
        editor->setValue(c.given);
        EXPECT_EQ(editor->value(), c.value);
        EXPECT_EQ(editor->isEmpty(), c.value.isNull());
    }
}

TEST_F(Editors, StoredTextIsReadAsTypedTextOrLeavesTheEditorAsItWas)
{
    struct Case
    {
        const char *name;
        MakeEditor make;
        QString text;
        QVariant value; // null: not read
    };
    // Text is read as the operator would type it under Turkish rules, with surrounding spaces
    // ignored. Text it cannot read, such as a quoted SQL date, an empty string or 2.5 written with
    // a point, makes the call return false and leaves the value untouched.
    const Case cases[] = {
        {"date", make<NullableDateEdit>, u"5.3.2013"_s, QDate(2013, 3, 5)},
        {"date in SQL form", make<NullableDateEdit>, u"'05/03/2013'"_s, QVariant()},
        {"time", make<NullableTimeEdit>, u" 14:30 "_s, QTime(14, 30)},
        {"empty time", make<NullableTimeEdit>, QString(), QVariant()},
        {"date-time", make<NullableDateTimeEdit>, u"05.03.2013 14:30"_s,
         QDateTime(QDate(2013, 3, 5), QTime(14, 30))},
        {"float", make<FloatEdit>, u"1234,5"_s, 1234.5},
        {"float with a point", make<FloatEdit>, u"2.5"_s, QVariant()},
        {"currency", make<CurrencyEdit>, u"1.234,5"_s, 1234.5},
        {"integer", make<IntegerEdit>, u"-7"_s, -7},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget parent;
        NullableEdit *editor = c.make(&parent);
        // Kept so that cases which are not read can be checked to leave the value exactly as it
        // was.
        const QVariant before = editor->value();
        EXPECT_EQ(editor->setValueFromText(c.text), !c.value.isNull());
        EXPECT_EQ(editor->value(), c.value.isNull() ? before : c.value);
    }
}

TEST_F(Editors, SetValueSignalsOnlyAChange)
{
    QWidget parent;
    CurrencyEdit editor(&parent);
    QSignalSpy changes(&editor, &NullableEdit::valueChanged);
    // Only real changes signal: 12.5 once, then null. The repeated 12.5 and the clear of an
    // already empty editor add nothing.
    editor.setValue(12.5);
    editor.setValue(12.5);
    editor.setValue(QVariant());
    editor.clear();
    ASSERT_EQ(changes.count(), 2);
    EXPECT_EQ(changes.at(0).at(0), QVariant(12.5));
    EXPECT_EQ(editor.text(), QString());
}

TEST_F(Editors, SpinKeysStepNumbersAndTheTimeSectionUnderTheCaret)
{
    Form form;
    auto *integer = new IntegerEdit(&form.window);
    auto *number = new FloatEdit(&form.window);
    auto *time = new NullableTimeEdit(&form.window);
    auto *amount = new CurrencyEdit(&form.window);
    number->setValue(2.5);
    time->setValue(QTime(9, 5));
    amount->setValue(7.0);
    form.show();

    integer->setFocus();
    // Up on an empty integer editor starts from zero and gives 1; the two Downs then give -1.
    QTest::keyClick(integer, Qt::Key_Up); // from empty
    EXPECT_EQ(integer->value(), QVariant(1));
    QTest::keyClick(integer, Qt::Key_Down);
    QTest::keyClick(integer, Qt::Key_Down);
    EXPECT_EQ(integer->value(), QVariant(-1));

    number->setFocus();
    QTest::keyClick(number, Qt::Key_Up);
    // FloatEdit steps by one, so 2.5 becomes 3.5.
    EXPECT_EQ(number->value(), QVariant(3.5));

    auto *timeText = time->findChild<QLineEdit *>();
    time->setFocus();
    // Position 1 lies in the hour of 09:05, so Up steps the hour to 10. Position 4 lies in the
    // minutes, so Down then gives 10:04.
    timeText->setCursorPosition(1);
    QTest::keyClick(time, Qt::Key_Up);
    EXPECT_EQ(time->value(), QVariant(QTime(10, 5)));
    timeText->setCursorPosition(4);
    QTest::keyClick(time, Qt::Key_Down);
    EXPECT_EQ(time->value(), QVariant(QTime(10, 4)));
    EXPECT_EQ(time->text(), u"10:04"_s);

    amount->setFocus();
    QTest::keyClick(amount, Qt::Key_Up);
    // CurrencyEdit does not step; Up leaves 7.0 as it was.
    EXPECT_EQ(amount->value(), QVariant(7.0));
}

TEST_F(Editors, CalendarPicksTodayKeepingTheTimeAndClears)
{
    Form form;
    auto *date = new NullableDateEdit(&form.window);
    auto *moment = new NullableDateTimeEdit(&form.window);
    moment->setValue(QDateTime(QDate(2013, 3, 5), QTime(14, 30)));
    form.show();

    // Opens the editor's calendar with F4 and presses one of its buttons.
    const auto pressInCalendar = [](NullableEdit *editor, const QString &button) {
        editor->setFocus();
        QTest::keyClick(editor, Qt::Key_F4);
        auto *popup = editor->findChild<CalendarPopup *>();
        ASSERT_NE(popup, nullptr);
        ASSERT_TRUE(popup->isVisible());
        if (!editor->isEmpty()) { // the calendar opens on the editor's date
            EXPECT_EQ(popup->findChild<QCalendarWidget *>()->selectedDate(), editor->value().toDate());
        }
        QTest::mouseClick(popup->findChild<QPushButton *>(button), Qt::LeftButton);
        EXPECT_FALSE(popup->isVisible());
        // The closed popup is only deleted later. Flushing DeferredDelete now means the next
        // findChild can find only the freshly opened popup.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };

    pressInCalendar(moment, u"btnBugun"_s);
    // btnBugun, captioned Bugün as the translator test shows, sets today's date and keeps the
    // 14:30 time of the date-time.
    EXPECT_EQ(moment->value(), QVariant(QDateTime(QDate::currentDate(), QTime(14, 30))));
    pressInCalendar(date, u"btnBugun"_s);
    EXPECT_EQ(date->value(), QVariant(QDate::currentDate()));
    // btnTemizle empties the editor, and its text with it.
    pressInCalendar(date, u"btnTemizle"_s);
    EXPECT_TRUE(date->isEmpty());
    EXPECT_EQ(date->text(), QString());
}

TEST_F(Editors, CheckBoxStoresOneOrZeroAndShowsNullUnchecked)
{
    const std::pair<QVariant, bool> shown[] = {{QVariant(), false},
                                               {QVariant(QMetaType(QMetaType::Int)), false},
                                               {0, false},
                                               {1, true},
                                               {u"1"_s, true}};
    CheckBox10 box(u"Ciroyu depo yetkililerine gönder"_s);
    for (const auto &[value, checked] : shown) {
        SCOPED_TRACE(value.toString().toStdString());
        // Setting the opposite state first means setValue must actively change it, which includes
        // unchecking for null.
        box.setChecked(!checked);
        box.setValue(value);
        EXPECT_EQ(box.isChecked(), checked);
    }

    box.setValue(QVariant());
    box.show();
    QTest::mouseClick(&box, Qt::LeftButton);
    // A click on a null box checks it and stores 1; the next click stores 0.
    EXPECT_EQ(box.value(), QVariant(1));
    QTest::mouseClick(&box, Qt::LeftButton);
    EXPECT_EQ(box.value(), QVariant(0));
}

TEST_F(Editors, LookupSelectsByKeyAndIsNullWithoutAChoice)
{
    MemTable stores;
    stores.setFields({{u"sDepo"_s, QMetaType::Int}, {u"sAciklama"_s, QMetaType::QString}});
    stores.setRows({{34, u"İstanbul"_s}, {35, u"İzmir"_s}, {6, u"Ankara"_s}});
    LookupComboBox lookup;
    QSignalSpy changes(&lookup, &LookupComboBox::valueChanged);
    // The key field is found regardless of letter case, so sdepo finds sDepo. After fill nothing
    // is selected, so value is null and the placeholder shows.
    lookup.fill(stores, u"sdepo"_s, u"sAciklama"_s);

    EXPECT_EQ(lookup.count(), 3);
    EXPECT_EQ(lookup.currentIndex(), -1);
    EXPECT_TRUE(lookup.value().isNull());
    EXPECT_EQ(lookup.placeholderText(), u"Seçiniz"_s);
    EXPECT_FALSE(lookup.isEditable());

    // The text 35 finds the int key 35, and valueChanged carries that key.
    EXPECT_TRUE(lookup.setValue(u"35"_s));
    EXPECT_EQ(lookup.currentText(), u"İzmir"_s);
    EXPECT_EQ(lookup.value(), QVariant(35));
    ASSERT_FALSE(changes.isEmpty());
    EXPECT_EQ(changes.last().at(0), QVariant(35));

    // An unknown key returns false and clears the selection; null also returns false.
    EXPECT_FALSE(lookup.setValue(99));
    EXPECT_TRUE(lookup.value().isNull());
    EXPECT_FALSE(lookup.setValue(QVariant()));

    // The operator picks with the keyboard.
    lookup.show();
    lookup.setFocus();
    // Down from no selection picks the first row, key 34.
    QTest::keyClick(&lookup, Qt::Key_Down);
    EXPECT_EQ(lookup.value(), QVariant(34));

    // A display field missing from the table throws DatabaseError.
    EXPECT_THROW(lookup.fill(stores, u"sDepo"_s, u"yok"_s), DatabaseError);
}

TEST_F(Editors, CheckComboCountsOnlyTickedItems)
{
    CheckComboBox combo;
    combo.addCheckItem(u"34"_s, u"İstanbul"_s);
    combo.addCheckItem(u"35"_s, u"İzmir"_s);
    combo.addCheckItem(u"ab"_s, u"Ankara"_s);
    QSignalSpy changes(&combo, &CheckComboBox::checkedChanged);
    EXPECT_EQ(combo.text(), QString());
    EXPECT_TRUE(combo.checkedKeys().isEmpty());

    // Partially checked does not count as ticked, so only rows 0 and 2 give keys and text. Each of
    // the three changes signals, the partial one included.
    combo.setCheckState(1, Qt::PartiallyChecked);
    combo.setCheckState(2, Qt::Checked);
    combo.setCheckState(0, Qt::Checked);
    EXPECT_EQ(combo.checkedKeys(), (QStringList{u"34"_s, u"ab"_s}));
    EXPECT_EQ(combo.text(), u"İstanbul, Ankara"_s);
    EXPECT_EQ(changes.count(), 3);

    // Keys in any order and letter case; the ticks follow the item order.
    combo.setCheckedKeys({u"AB"_s, u"35"_s});
    EXPECT_EQ(combo.checkedKeys(), (QStringList{u"35"_s, u"ab"_s}));
    // Rows not named lose their tick, so row 0's earlier tick goes, and keys are returned in their
    // stored case.
    EXPECT_EQ(combo.checkState(0), Qt::Unchecked);
    EXPECT_EQ(combo.text(), u"İzmir, Ankara"_s);
    EXPECT_EQ(combo.key(2), u"ab"_s);
}

TEST_F(Editors, CheckComboPopupTicksOnClickAndStaysOpen)
{
    Form form;
    auto *combo = new CheckComboBox(&form.window);
    combo->addCheckItem(u"34"_s, u"İstanbul"_s);
    combo->addCheckItem(u"35"_s, u"İzmir"_s);
    combo->setCheckState(1, Qt::PartiallyChecked);
    form.show();

    combo->showPopup();
    QAbstractItemView *list = combo->view();
    ASSERT_TRUE(list->isVisible());
    // Clicks the centre of a row in the popup's viewport, as the operator does.
    const auto click = [list](int row) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(list->model()->index(row, 0)).center());
    };
    click(0);
    click(1); // greyed becomes ticked
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(combo->checkedKeys(), (QStringList{u"34"_s, u"35"_s}));
    click(0);
    EXPECT_EQ(combo->checkedKeys(), QStringList{u"35"_s});
    // Ticking leaves the popup open and selects no current item, so the text comes only from the
    // ticks.
    EXPECT_EQ(combo->currentIndex(), -1);
    combo->hidePopup();
    // The text follows the ticks once the popup closes.
    EXPECT_EQ(combo->text(), u"İzmir"_s);
}

TEST_F(Editors, OwnTextsGoThroughTheTranslator)
{
    struct English final : QTranslator
    {
        // Only two context and source pairs are mapped; an empty result for any other leaves that
        // text untranslated, as Temizle shows.
        QString translate(const char *context, const char *source, const char *, int) const override
        {
            const QString text = QString::fromUtf8(context) + u'/' + QString::fromUtf8(source);
            if (text == u"LookupComboBox/Seçiniz"_s)
                return u"Select"_s;
            return text == u"CalendarPopup/Bugün"_s ? u"Today"_s : QString();
        }
    } english;
    QCoreApplication::installTranslator(&english);
    // The expectations below show the texts are taken when the widgets are built, so removing the
    // translator right after still leaves Select and Today.
    LookupComboBox lookup;
    CalendarPopup popup(QDate(), nullptr);
    QCoreApplication::removeTranslator(&english);
    EXPECT_EQ(lookup.placeholderText(), u"Select"_s);
    EXPECT_EQ(popup.findChild<QPushButton *>(u"btnBugun"_s)->text(), u"Today"_s);
    EXPECT_EQ(popup.findChild<QPushButton *>(u"btnTemizle"_s)->text(), u"Temizle"_s);
}

// Every editor at its size hint shows its widest usual value whole; the form is saved for a look.
TEST_F(Editors, FormShowsEveryValueWhole)
{
    QWidget window;
    auto *layout = new QFormLayout(&window);
    // Fields keep their size hint, so the check below measures exactly the width each editor asks
    // for.
    layout->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    const auto add = [&](const QString &label, NullableEdit *editor, const QVariant &value) {
        editor->setValue(value);
        layout->addRow(label, editor);
        return editor;
    };
    const QList<NullableEdit *> edits = {
        add(u"Tarih"_s, new NullableDateEdit, QDate(2013, 12, 28)),
        add(u"Boş Tarih"_s, new NullableDateEdit, QVariant()),
        add(u"Saat"_s, new NullableTimeEdit, QTime(23, 58)),
        add(u"Teslim Tarih ve Saati"_s, new NullableDateTimeEdit,
            QDateTime(QDate(2013, 12, 28), QTime(23, 58))),
        add(u"Adet"_s, new IntegerEdit, std::numeric_limits<int>::min()),
        add(u"Oran"_s, new FloatEdit, -12345678.25),
        add(u"En Az"_s, new CurrencyEdit, -9999999999.0),
    };
    auto *box = new CheckBox10(u"Ciroyu depo yetkililerine gönder"_s);
    box->setValue(1);
    layout->addRow(box);
    auto *none = new LookupComboBox;
    none->addItem(u"Cep Telefonu"_s, u"cep_telefonu"_s);
    layout->addRow(u"Telefon Sütunu"_s, none);
    auto *chosen = new LookupComboBox;
    chosen->addItem(u"Cep Telefonu"_s, u"cep_telefonu"_s);
    chosen->setValue(u"cep_telefonu"_s);
    layout->addRow(u"Seçili"_s, chosen);
    auto *stores = new CheckComboBox;
    stores->addCheckItem(u"34"_s, u"İstanbul Merkez"_s);
    stores->addCheckItem(u"35"_s, u"İzmir"_s);
    stores->addCheckItem(u"06"_s, u"Ankara"_s);
    stores->setCheckState(0, Qt::Checked);
    stores->setCheckState(1, Qt::PartiallyChecked);
    stores->setCheckState(2, Qt::Checked);
    layout->addRow(u"Depolar"_s, stores);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // Measures how far the caret travels from the start of the text to its end. If the text fits,
    // the travel covers the full text width; a clipped text scrolls instead, and the travel falls
    // short.
    for (NullableEdit *edit : edits) {
        SCOPED_TRACE(edit->text().toStdString());
        auto *text = edit->findChild<QLineEdit *>();
        // The line edit scrolls (as it paints) when the text is wider than its room.
        text->home(false);
        (void)edit->grab();
        const int start = text->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
        text->end(false);
        (void)edit->grab();
        const int end = text->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
        EXPECT_GE(end - start, text->fontMetrics().horizontalAdvance(text->text()));
    }
    // Partially checked row 1 is left out of the text.
    EXPECT_EQ(stores->text(), u"İstanbul Merkez, Ankara"_s);
    // Saves a screenshot of the whole form for a visual check.
    EXPECT_TRUE(window.grab().save(u"/tmp/editors.png"_s));
}
