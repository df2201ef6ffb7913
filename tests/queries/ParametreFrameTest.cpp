/*
 * Tests the frame that turns one saved query parameter into an editor, reads its value back and
 * renders it as SQL text. The fixture creates a small city lookup table, makes Turkish the default
 * locale and restores the earlier default afterwards. `prepared` builds a frame the way the tests
 * need it: lookup settings first, then the value, then `Prepare`. The parameterised cases check,
 * for each type and value, which single editor appears, whether the value is valid, what it
 * renders to, and that the stored-query path without an editor gives the same SQL. The remaining
 * tests cover lookups, typed input, locales, provider date forms, unconvertible values, unknown
 * types and layout.
 */
#include "queries/ParametreFrame.h"

#include "platform/Error.h"
#include "platform/data/QueryDataSet.h"
#include "platform/ui/CheckComboBox.h"
#include "platform/ui/DateTimeEdits.h"
#include "platform/ui/LookupComboBox.h"
#include "platform/ui/NumberEdits.h"
#include "queries/OzelSorgu.h"
#include "queries/StoredQuery.h"
#include "support/TestDatabase.h"

#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Rows come back by `sira`, so the order is 35 (İzmir), 34, 6. The multi-lookup expectations
// depend on this order and not on the order of the keys in the value.
const QString CitySql = u"SELECT kod, ad FROM tbIl ORDER BY sira"_s;

// The handler is a plain function pointer and cannot capture, so messages are collected in this
// global. Only `QtDebugMsg` entries are kept.
QStringList debugMessages;

void recordDebug(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtDebugMsg)
        debugMessages << message;
}

// An ERP database with a lookup table, the program's regional settings Turkish.
class ParametreFrameTest : public ::testing::Test
{
protected:
    ParametreFrameTest()
    {
        Connection &con = erp.connection();
        con.execute(u"CREATE TABLE tbIl (kod integer, ad varchar(30), sira integer)"_s);
        con.execute(u"INSERT INTO tbIl VALUES (35, 'İzmir', 1), (34, 'İstanbul', 2), (6, 'Ankara', 3)"_s);
        // The Turkish default makes a comma the decimal separator and a dot the date separator
        // when values are read. Examples are "1234,5" and "5.3.2013".
        QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    }

    // `FLocale` is default-constructed before this constructor's body runs, so it holds the
    // default locale from before the Turkish one was set.
    ~ParametreFrameTest() override { QLocale::setDefault(FLocale); }

    // Lookup SQL, key and display are set before `setValue` and `Prepare`, the same order the SQL
    // Server test uses by hand. With no parent, the returned `unique_ptr` is the frame's only
    // owner.
    std::unique_ptr<TfrParametre> prepared(const QString &type, bool lookup, bool multi, const QString &value,
                                           const QString &lookupSql = CitySql)
    {
        auto frame = std::make_unique<TfrParametre>(erp.connection(), nullptr, type, lookup, multi);
        if (lookup) {
            frame->setLookupSQL(lookupSql);
            frame->setLookupKey(u"kod"_s);
            frame->setLookupDisplay(u"ad"_s);
        }
        frame->setValue(value);
        frame->Prepare();
        return frame;
    }

    TestDatabase erp;

private:
    const QLocale FLocale;
};

// The editors a frame may hold, by name.
QStringList editorNames(const TfrParametre &frame)
{
    // All ten editor members are listed and null ones are skipped. The result therefore names
    // exactly the editors the frame created, which lets tests demand exactly one.
    const QWidget *editors[] = {frame.edtTextEdit,    frame.cbbSingleLookup, frame.ccbMultiLookupEdit,
                                frame.edtDateEdit,    frame.cbbBoolEdit,     frame.edtIntEdit,
                                frame.edtFloatEdit,   frame.edtTimeEdit,     frame.edtCurrencyEdit,
                                frame.edtDateTimeEdit};
    QStringList names;
    for (const QWidget *editor : editors) {
        if (editor)
            names << editor->objectName();
    }
    return names;
}

// One row of the parameterised test. `name` becomes the gtest case name, so it may hold only
// letters, digits and underscores. `rendered` is the expected `EditValue` and is left empty when
// `valid` is false.
struct EditorCase
{
    const char *name;
    QString type;
    bool lookup;
    bool multi;
    QString value;
    QString editor;
    bool valid;
    QString rendered;
};

class ParametreEditorTest : public ParametreFrameTest, public ::testing::WithParamInterface<EditorCase>
{
protected:
    // "SELECT :P" with the case's parameter stored in its document, as a query is run without its editors.
    QString storedSql(const EditorCase &c)
    {
        const TXMLOzelSorguType document = OzelSorguOku(u"<OzelSorgu><Sorgu>SELECT :P</Sorgu></OzelSorgu>"_s);
        TXMLParametreType parametre = document.Parametre().Add();
        parametre.setAdi(u"P"_s);
        parametre.setVeriTipi(c.type);
        parametre.setValue(c.value);
        parametre.setMultiSelect(c.multi ? u"True"_s : u"false"_s);
        if (c.lookup) {
            parametre.setLookupSQL(CitySql);
            parametre.setLookupKey(u"kod"_s);
            parametre.setLookupDisplay(u"ad"_s);
        }
        // The current default locale, Turkish from the fixture, is used to read the stored value,
        // just as the frame reads it.
        return storedQuerySql(erp.connection(), document, QLocale());
    }
};

TEST_P(ParametreEditorTest, ChoosesReadsValidatesAndRenders)
{
    const EditorCase &c = GetParam();
    const auto frame = prepared(c.type, c.lookup, c.multi, c.value);
    // This is an ASSERT rather than an EXPECT, so the `objectName` calls below never run on a null
    // editor.
    ASSERT_NE(frame->Editor(), nullptr);
    EXPECT_EQ(frame->Editor()->objectName(), c.editor);
    EXPECT_EQ(editorNames(*frame), QStringList{c.editor});
    EXPECT_EQ(frame->IsValid(), c.valid);
    // The values are compared as `std::string` so that a failure prints readable text.
    EXPECT_EQ(frame->EditValue().toStdString(), c.rendered.toStdString());

    // Without the editor, the stored value goes into the query as the frame puts it there.
    if (c.valid)
        EXPECT_EQ(storedSql(c), u"SELECT "_s + frame->SqlValue());
    else
        EXPECT_THROW(storedSql(c), Error);
}

// Worked examples from the cases. "1234,5" reads as a Turkish decimal and renders as 1234.5. The
// value '34','35' comes back as '35','34' because İzmir (35) is the first lookup row. An unknown
// key '99' renders ''. An empty date is invalid, but an empty time starts at '00:00'. "yes", nan
// and inf are rejected. An integer with a lookup still gets the integer editor.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParametreEditorTest,
    ::testing::Values(
        EditorCase{"EmptyString", u"string"_s, false, false, {}, u"edtTextEdit"_s, true, u"''"_s},
        EditorCase{"QuotedString", u"string"_s, false, false, u"'ABC'"_s, u"edtTextEdit"_s, true, u"'ABC'"_s},
        EditorCase{"PlainString", u"string"_s, false, false, u"ABC"_s, u"edtTextEdit"_s, true, u"'ABC'"_s},
        EditorCase{"StringWithQuote", u"String"_s, false, false, u"'O''Brien'"_s, u"edtTextEdit"_s, true,
                   u"'O''Brien'"_s},
        EditorCase{
            "SingleLookupNothingSelected", u"string"_s, true, false, {}, u"cbbSingleLookup"_s, true, u"''"_s},
        EditorCase{"SingleLookupSelectsKey", u"string"_s, true, false, u"'34'"_s, u"cbbSingleLookup"_s, true,
                   u"'34'"_s},
        EditorCase{"SingleLookupUnknownKey", u"string"_s, true, false, u"'99'"_s, u"cbbSingleLookup"_s, true,
                   u"''"_s},
        EditorCase{
            "MultiLookupNothingTicked", u"string"_s, true, true, {}, u"ccbMultiLookupEdit"_s, true, u"''"_s},
        EditorCase{"MultiLookupTicksKeys", u"string"_s, true, true, u"'34','35'"_s, u"ccbMultiLookupEdit"_s,
                   true, u"'35','34'"_s}, // in the lookup's row order
        EditorCase{"MultiLookupSpacedList", u"string"_s, true, true, u"'6', '34'"_s, u"ccbMultiLookupEdit"_s,
                   true, u"'34','6'"_s},
        EditorCase{"EmptyDate", u"date"_s, false, false, {}, u"edtDateEdit"_s, false, {}},
        EditorCase{"DateInCapitals", u"DATE"_s, false, false, u"5.3.2013"_s, u"edtDateEdit"_s, true,
                   u"'05/03/2013'"_s},
        // A query saved from a run stores what was rendered; it reads back.
        EditorCase{"RenderedDate", u"date"_s, false, false, u"'05/03/2013'"_s, u"edtDateEdit"_s, true,
                   u"'05/03/2013'"_s},
        EditorCase{"RenderedTime", u"time"_s, false, false, u"'09:05'"_s, u"edtTimeEdit"_s, true,
                   u"'09:05'"_s},
        EditorCase{"RenderedDateTime", u"datetime"_s, false, false, u"'05.03.2013 14:30'"_s,
                   u"edtDateTimeEdit"_s, true, u"'05.03.2013 14:30'"_s},
        EditorCase{"TimeStartsAtMidnight", u"time"_s, false, false, {}, u"edtTimeEdit"_s, true, u"'00:00'"_s},
        EditorCase{"Time", u"time"_s, false, false, u"9:05"_s, u"edtTimeEdit"_s, true, u"'09:05'"_s},
        EditorCase{"EmptyDateTime", u"datetime"_s, false, false, {}, u"edtDateTimeEdit"_s, false, {}},
        EditorCase{"DateTime", u"datetime"_s, false, false, u"05.03.2013 14:30"_s, u"edtDateTimeEdit"_s, true,
                   u"'05.03.2013 14:30'"_s},
        EditorCase{"BooleanLowerCase", u"boolean"_s, false, false, u"false"_s, u"cbbBoolEdit"_s, true,
                   u"False"_s},
        EditorCase{"BooleanCapitals", u"boolean"_s, false, false, u"TRUE"_s, u"cbbBoolEdit"_s, true,
                   u"True"_s},
        EditorCase{"BooleanYes", u"boolean"_s, false, false, u"yes"_s, u"cbbBoolEdit"_s, false, {}},
        EditorCase{"BooleanEmpty", u"boolean"_s, false, false, {}, u"cbbBoolEdit"_s, false, {}},
        EditorCase{"EmptyInteger", u"integer"_s, false, false, {}, u"edtIntEdit"_s, true, u"0"_s},
        EditorCase{"Integer", u"integer"_s, false, false, u"-42"_s, u"edtIntEdit"_s, true, u"-42"_s},
        EditorCase{"IntegerWithLookup", u"integer"_s, true, false, u"7"_s, u"edtIntEdit"_s, true, u"7"_s},
        EditorCase{"IntegerWithMultiLookup", u"integer"_s, true, true, u"7"_s, u"edtIntEdit"_s, true, u"7"_s},
        EditorCase{"EmptyFloat", u"float"_s, false, false, {}, u"edtFloatEdit"_s, true, u"0"_s},
        EditorCase{"Float", u"float"_s, false, false, u"1234,5"_s, u"edtFloatEdit"_s, true, u"1234.5"_s},
        EditorCase{"RenderedFloat", u"float"_s, false, false, u"1234.5"_s, u"edtFloatEdit"_s, true,
                   u"1234.5"_s},
        EditorCase{"FloatNaN", u"float"_s, false, false, u"nan"_s, u"edtFloatEdit"_s, false, {}},
        EditorCase{"FloatInfinity", u"float"_s, false, false, u"inf"_s, u"edtFloatEdit"_s, false, {}},
        EditorCase{
            "CurrencyMinusInfinity", u"currency"_s, false, false, u"-inf"_s, u"edtCurrencyEdit"_s, false, {}},
        EditorCase{"EmptyCurrency", u"currency"_s, false, false, {}, u"edtCurrencyEdit"_s, true, u"0"_s},
        EditorCase{"Currency", u"Currency"_s, false, false, u"12,75"_s, u"edtCurrencyEdit"_s, true,
                   u"12.75"_s}),
    [](const auto &testCase) { return std::string(testCase.param.name); });

// The integer frame runs its lookup query, with all three rows, even though its editor is the
// plain integer one. The multi box keeps the keys in row order and shows the ticked names joined
// by ", ".
TEST_F(ParametreFrameTest, ALookupRunsForAnyTypeButOnlyStringShowsIt)
{
    const auto integer = prepared(u"integer"_s, true, false, u"7"_s);
    EXPECT_TRUE(integer->qryLookup->isActive());
    EXPECT_EQ(integer->qryLookup->rowCount(), 3);

    const auto single = prepared(u"string"_s, true, false, u"'35'"_s);
    ASSERT_EQ(single->cbbSingleLookup->count(), 3);
    EXPECT_EQ(single->cbbSingleLookup->itemText(0), u"İzmir"_s);
    EXPECT_EQ(single->cbbSingleLookup->currentText(), u"İzmir"_s);

    const auto multi = prepared(u"string"_s, true, true, u"'34','35'"_s);
    CheckComboBox &box = *multi->ccbMultiLookupEdit;
    ASSERT_EQ(box.count(), 3);
    EXPECT_EQ((QStringList{box.key(0), box.key(1), box.key(2)}), (QStringList{u"35"_s, u"34"_s, u"6"_s}));
    EXPECT_EQ(box.text(), u"İzmir, İstanbul"_s);
}

TEST_F(ParametreFrameTest, LookupErrorsReachTheCaller)
{
    // The errors are raised from `prepared`, so they come out of `Prepare`. The three failures are
    // a missing table, a syntax error in an integer frame's lookup, and a multi lookup that
    // selects no display column.
    EXPECT_THROW(prepared(u"string"_s, true, false, {}, u"SELECT kod, ad FROM tbYok"_s), DatabaseError);
    EXPECT_THROW(prepared(u"integer"_s, true, false, {}, u"SELEC"_s), DatabaseError);
    EXPECT_THROW(prepared(u"string"_s, true, true, {}, u"SELECT kod FROM tbIl"_s), DatabaseError);
}

TEST_F(ParametreFrameTest, OperatorEntriesAreRendered)
{
    const auto number = prepared(u"float"_s, false, false, {});
    // `keyClicks` types into the editor as an operator would, so the Turkish comma goes through
    // the editor's own parsing.
    QTest::keyClicks(number->edtFloatEdit, u"1234,5"_s);
    EXPECT_EQ(number->EditValue(), u"1234.5"_s);

    const auto text = prepared(u"string"_s, false, false, {});
    // The single quote typed by the operator is doubled in the rendered SQL literal.
    QTest::keyClicks(text->edtTextEdit, u"O'Brien"_s);
    EXPECT_EQ(text->EditValue(), u"'O''Brien'"_s);

    // A greyed item is not ticked.
    const auto multi = prepared(u"string"_s, true, true, u"'34'"_s);
    // Item 0 (35) is only partially checked, so it is left out. Item 2 (6) plus the preset 34 give
    // '34','6' in lookup row order.
    multi->ccbMultiLookupEdit->setCheckState(0, Qt::PartiallyChecked);
    multi->ccbMultiLookupEdit->setCheckState(2, Qt::Checked);
    EXPECT_EQ(multi->EditValue(), u"'34','6'"_s);

    const auto time = prepared(u"time"_s, false, false, {});
    // Clearing the editor makes the time invalid, unlike an untouched empty time, which renders
    // '00:00'.
    time->edtTimeEdit->clear();
    EXPECT_FALSE(time->IsValid());
}

TEST_F(ParametreFrameTest, ALongTextValueIsKeptWhole)
{
    // This is 60000 characters. `insert` is used for the typed case instead of key clicks, which
    // would send 60000 separate key events.
    const QString value = u"ab "_s.repeated(20000);
    const auto stored = prepared(u"string"_s, false, false, sqlString(value));
    EXPECT_EQ(stored->EditValue(), sqlString(value));
    const auto typed = prepared(u"string"_s, false, false, {});
    typed->edtTextEdit->insert(value);
    EXPECT_EQ(typed->EditValue(), sqlString(value));
}

TEST_F(ParametreFrameTest, RenderingFollowsTheRegionalSettings)
{
    // Under the US locale, "3/5/2013" reads month first as 5 March. It still renders day first as
    // '05/03/2013', so only the input follows the locale.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const auto number = prepared(u"float"_s, false, false, u"1234.5"_s);
    EXPECT_EQ(number->EditValue(), u"1234.5"_s);
    const auto date = prepared(u"date"_s, false, false, u"3/5/2013"_s);
    EXPECT_EQ(date->EditValue(), u"'05/03/2013'"_s);
}

// The query text takes dates and times in the form its provider compares: SQL Server reads the day-month-year
// text under SET DATEFORMAT dmy, SQLite compares the stored ISO text.
TEST_F(ParametreFrameTest, DatesGoIntoTheQueryInTheProvidersForm)
{
    // A second connection makes the frame render for SQL Server. The same value goes to SQLite as
    // ISO text with milliseconds, and a time lands on 1900-01-01.
    Connection sqlServer(u"conSMS-sqlserver-forms"_s);
    const struct
    {
        QString type, value, sqlite, sqlServer;
    } cases[] = {
        {u"date"_s, u"5.3.2013"_s, u"'2013-03-05 00:00:00.000'"_s, u"'05/03/2013'"_s},
        {u"time"_s, u"9:05"_s, u"'1900-01-01 09:05:00.000'"_s, u"'09:05'"_s},
        {u"datetime"_s, u"05.03.2013 14:30"_s, u"'2013-03-05 14:30:00.000'"_s, u"'05.03.2013 14:30'"_s},
        {u"date"_s, {}, {}, {}},
        {u"float"_s, u"2,5"_s, u"2.5"_s, u"2.5"_s},
        {u"string"_s, u"2013-03-05"_s, u"'2013-03-05'"_s, u"'2013-03-05'"_s},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(prepared(c.type, false, false, c.value)->SqlValue(), c.sqlite) << c.type.toStdString();
        // This frame is built by hand because `prepared` always uses the SQLite test connection.
        TfrParametre onSqlServer(sqlServer, nullptr, c.type, false, false);
        onSqlServer.setValue(c.value);
        onSqlServer.Prepare();
        EXPECT_EQ(onSqlServer.SqlValue(), c.sqlServer) << c.type.toStdString();
        // On this connection the SQL value and the displayed rendering are the same text.
        EXPECT_EQ(onSqlServer.SqlValue(), onSqlServer.EditValue());
    }
}

TEST_F(ParametreFrameTest, AValueThatDoesNotConvertGoesToTheDebugOutput)
{
    debugMessages.clear();
    // The previous handler is put back right after the two frames are built, before any assertion
    // can end the test early.
    const QtMessageHandler previous = qInstallMessageHandler(recordDebug);
    const auto date = prepared(u"date"_s, false, false, u"'31/02/2013'"_s);
    const auto text = prepared(u"string"_s, false, false, u"'x"_s);
    qInstallMessageHandler(previous);
    // Only the impossible date 31 February is reported, and its editor is left empty. The string
    // "'x" has no closing quote, so it is taken literally and quoted as a whole, giving '''x'.
    ASSERT_EQ(debugMessages.size(), 1);
    EXPECT_TRUE(debugMessages.at(0).contains(u"'31/02/2013'"_s)) << debugMessages.at(0).toStdString();
    EXPECT_TRUE(date->edtDateEdit->isEmpty());
    EXPECT_EQ(text->EditValue(), u"'''x'"_s); // no closing quote: taken as it is
}

TEST_F(ParametreFrameTest, UnknownTypeShowsOnlyItsLabelAndFailsValidation)
{
    const auto frame = prepared(u"text"_s, false, false, u"x"_s);
    EXPECT_EQ(frame->Editor(), nullptr);
    EXPECT_TRUE(editorNames(*frame).isEmpty());
    EXPECT_EQ(frame->lblAciklama->text(), u"Açıklama"_s);
    // A try/catch is used instead of `EXPECT_THROW` so that the error's message can be checked as
    // well as its type.
    try {
        (void)frame->IsValid();
        ADD_FAILURE() << "IsValid did not fail";
    } catch (const Error &error) {
        EXPECT_EQ(error.message(), u"Bilinmeyen veri tipi"_s);
    }
    EXPECT_EQ(frame->EditValue(), QString());
}

// The frame is resized to 100 high but stays 38 high. `activate` applies the layout at once, so
// the geometry can be checked without showing the widget or running an event loop.
TEST_F(ParametreFrameTest, LabelAtTheLeftEditorNinePixelsFromTheTop)
{
    QWidget panel;
    panel.resize(500, 200);
    const auto frame = prepared(u"date"_s, false, false, {});
    frame->setParent(&panel);
    frame->resize(500, 100);
    frame->layout()->activate();

    EXPECT_EQ(frame->height(), 38);
    EXPECT_EQ(frame->Editor()->y(), 9);
    EXPECT_LE(frame->Editor()->geometry().bottom(), 38);
    EXPECT_LT(frame->lblAciklama->geometry().right(), frame->Editor()->x());
    // The label and the editor share a vertical centre, and the label ends left of the editor.
    EXPECT_EQ(frame->lblAciklama->geometry().center().y(), frame->Editor()->geometry().center().y());
}

} // namespace
