/*
 * Tests the binder that ties form editors to fields of a data set's current row. BoundForm builds
 * a settings form over a MemTable whose first row holds values and whose second row is all null.
 * Editors show the current row and follow row changes, outside edits and values set by a post.
 * Immediate editors write each change into the row, while focus-out editors keep their text as a
 * waiting entry until the focus leaves or commit is called. The tests also follow the
 * unsaved-changes signal through post and cancel, the row appended into an empty table, entries
 * dropped on a row change or with a destroyed editor, and the errors for a missing row or field.
 */
#include "platform/ui/DataBinder.h"

#include "platform/Error.h"
#include "platform/data/MemTable.h"
#include "platform/ui/CheckBox10.h"
#include "platform/ui/DateTimeEdits.h"
#include "platform/ui/NumberEdits.h"
#include "support/FakeDialogs.h"

#include <QButtonGroup>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <ostream>

using namespace Qt::StringLiterals;

// These PrintTo overloads let gtest print QVariant and QString values in failure messages,
// variants with their type name.
static void PrintTo(const QVariant &value, std::ostream *out)
{
    *out << value.typeName() << '(' << value.toString().toStdString() << ')';
}

static void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

using WriteMode = DataBinder::WriteMode;

// The types fit the editors: Int for the 0/1 check box and for the radio group's button id,
// QDateTime for the time editor, Double for the amount.
QList<DataField> settingsFields()
{
    return {{u"adi"_s, QMetaType::QString},       {u"aktif"_s, QMetaType::Int},
            {u"gonderme_tipi"_s, QMetaType::Int}, {u"saat"_s, QMetaType::QDateTime},
            {u"tutar_min"_s, QMetaType::Double},  {u"mesaj"_s, QMetaType::QString}};
}

// A settings form: the text and the check box, the radio group and the time editor write at once; the
// amount and the message when they lose the focus.
struct BoundForm
{
    // The editors are made by the member initialisers; binder is declared last, so it is destroyed
    // before the window deletes the editors.
    explicit BoundForm(DataSet &data, bool appendWhenEmpty = false) : binder(data)
    {
        auto *layout = new QVBoxLayout(&window);
        for (QWidget *w :
             std::initializer_list<QWidget *>{adi, aktif, everyHour, atHours, saat, tutar, mesaj, other})
            layout->addWidget(w);
        // Button ids 0 and 1 are the values the group stores in gonderme_tipi; a null checks
        // neither button.
        tip->addButton(everyHour, 0);
        tip->addButton(atHours, 1);
        // With appendWhenEmpty, the first entry into an empty table starts a new row; without it,
        // such an entry is an error.
        binder.setAppendWhenEmpty(appendWhenEmpty);
        binder.bind(adi, u"adi"_s, WriteMode::Immediate);
        binder.bind(aktif, u"aktif"_s);
        binder.bind(tip, u"gonderme_tipi"_s);
        binder.bind(saat, u"saat"_s, WriteMode::Immediate);
        binder.bind(tutar, u"tutar_min"_s, WriteMode::OnFocusOut);
        binder.bind(mesaj, u"mesaj"_s, WriteMode::OnFocusOut);
        window.show();
        window.activateWindow();
        // Focus-out writes need real focus changes, so the window must be active before any
        // typing.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    void type(QWidget *editor, const QString &text)
    {
        editor->setFocus();
        QTest::keyClicks(editor, text);
    }
    void retype(QWidget *editor, const QString &text)
    {
        editor->setFocus();
        // Ctrl+A selects the whole text, so the typed text replaces the old value.
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, text);
    }
    // Moving the focus to the spare editor sets off the focus-out writes.
    void leave() { other->setFocus(); }

    QWidget window;
    QLineEdit *adi = new QLineEdit(&window);
    CheckBox10 *aktif = new CheckBox10(u"Ciroyu depo yetkililerine gönder"_s, &window);
    QRadioButton *everyHour = new QRadioButton(u"Saat Başı Gönder"_s, &window);
    QRadioButton *atHours = new QRadioButton(u"Sadece Belli Saatlerde Gönder"_s, &window);
    QButtonGroup *tip = new QButtonGroup(&window);
    NullableTimeEdit *saat = new NullableTimeEdit(&window);
    CurrencyEdit *tutar = new CurrencyEdit(&window);
    QPlainTextEdit *mesaj = new QPlainTextEdit(&window);
    QLineEdit *other = new QLineEdit(&window);
    DataBinder binder;
};

class DataBinderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Turkish locale: comma decimals and dot thousands, so 150.0 shows as 150,00.
        QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
        data.setFields(settingsFields());
        // Row 0 holds a value for each field; row 1 holds nulls, the case in which editors must
        // clear.
        data.setRows({{u"Ayşe"_s, 1, 0, QDateTime(QDate(2013, 3, 5), QTime(8, 0)), 150.0, u"Merhaba"_s},
                      {u"Mehmet"_s, QVariant(), QVariant(), QVariant(), QVariant(), QVariant()}});
    }
    // FSaved was built from the default locale before SetUp changed it, so this puts the default
    // back.
    void TearDown() override { QLocale::setDefault(FSaved); }

    QVariant stored(const QString &field) const { return data.value(field); }

    MemTable data;

private:
    QLocale FSaved;
};

} // namespace

TEST_F(DataBinderTest, EditorsShowTheCurrentRowAndFollowIt)
{
    BoundForm form(data);
    EXPECT_EQ(form.adi->text(), u"Ayşe"_s);
    EXPECT_TRUE(form.aktif->isChecked());
    EXPECT_TRUE(form.everyHour->isChecked());
    // Only hours and minutes of the stored date-time are shown; the date part stays hidden.
    EXPECT_EQ(form.saat->text(), u"08:00"_s);
    EXPECT_EQ(form.tutar->text(), u"150,00"_s);
    EXPECT_EQ(form.mesaj->toPlainText(), u"Merhaba"_s);

    data.setCurrentRow(1); // nulls: empty editors, unchecked box, no radio button chosen
    EXPECT_EQ(form.adi->text(), u"Mehmet"_s);
    EXPECT_FALSE(form.aktif->isChecked());
    EXPECT_EQ(form.tip->checkedButton(), nullptr);
    EXPECT_TRUE(form.saat->isEmpty());
    EXPECT_TRUE(form.tutar->isEmpty());
    EXPECT_EQ(form.mesaj->toPlainText(), QString());

    // A change from elsewhere, and the defaults a post puts in.
    data.setBeforePost([this] {
        if (data.value(u"tutar_min"_s).isNull())
            data.setValue(u"tutar_min"_s, -9999999999.0);
    });
    data.setValue(u"gonderme_tipi"_s, 1);
    EXPECT_TRUE(form.atHours->isChecked());
    data.post();
    // -9999999999.0 in Turkish format: dots between the thousands groups and a comma before the
    // decimals.
    EXPECT_EQ(form.tutar->text(), u"-9.999.999.999,00"_s);

    // Replacing all rows moves the editors to the new first row.
    data.setRows({{u"Zeynep"_s, 0, 1, QVariant(), 5.0, u"Yeni"_s}});
    EXPECT_EQ(form.adi->text(), u"Zeynep"_s);
    EXPECT_TRUE(form.atHours->isChecked());
    EXPECT_EQ(form.mesaj->toPlainText(), u"Yeni"_s);
}

TEST_F(DataBinderTest, ImmediateEditorsWriteEveryChangeWithoutDisturbingTheTyping)
{
    BoundForm form(data);
    form.type(form.adi, u" Yilmaz"_s);
    // The first keystroke into a browsing row puts the data set into edit.
    EXPECT_EQ(data.state(), DataSet::State::Edit);
    EXPECT_EQ(stored(u"adi"_s), QVariant(u"Ayşe Yilmaz"_s));
    // Typing in the middle of the text checks that writing each change does not reset the editor's
    // text or cursor.
    form.adi->setCursorPosition(1);
    form.type(form.adi, u"x"_s);
    EXPECT_EQ(form.adi->text(), u"Axyşe Yilmaz"_s);
    EXPECT_EQ(form.adi->cursorPosition(), 2);
    EXPECT_EQ(stored(u"adi"_s), QVariant(u"Axyşe Yilmaz"_s));
    form.adi->clear();
    // An emptied text editor stores null, not an empty string.
    EXPECT_TRUE(stored(u"adi"_s).isNull());

    QTest::mouseClick(form.aktif, Qt::LeftButton);
    // The check box stores its states as 0 and 1; unchecking the checked box stores 0.
    EXPECT_EQ(stored(u"aktif"_s), QVariant(0));
    QTest::mouseClick(form.atHours, Qt::LeftButton);
    EXPECT_EQ(stored(u"gonderme_tipi"_s), QVariant(1));

    // A time of day keeps the date of the stored value, or takes day zero.
    form.retype(form.saat, u"9:30"_s);
    EXPECT_EQ(form.saat->text(), u"9:30"_s);
    // Retyping 9:30 over 08:00 keeps the stored date, 5 March 2013.
    EXPECT_EQ(stored(u"saat"_s), QVariant(QDateTime(QDate(2013, 3, 5), QTime(9, 30))));
    data.setCurrentRow(1);
    form.retype(form.saat, u"07:15"_s);
    // Row 1's time is null, so there is no date to keep and 07:15 goes onto 30 December 1899.
    EXPECT_EQ(stored(u"saat"_s), QVariant(QDateTime(QDate(1899, 12, 30), QTime(7, 15))));
    QTest::mouseClick(form.aktif, Qt::LeftButton);
    // Row 1's null aktif showed as unchecked, so the click stores 1.
    EXPECT_EQ(stored(u"aktif"_s), QVariant(1));
}

TEST_F(DataBinderTest, FocusOutEditorsWriteWhenLeftOrCommitted)
{
    BoundForm form(data);
    QSignalSpy unsaved(&form.binder, &DataBinder::unsavedChangesChanged);

    form.mesaj->moveCursor(QTextCursor::End);
    form.type(form.mesaj, u" dunya"_s);
    // Typing into the memo writes nothing yet and leaves the data set browsing; the entry waits
    // for the focus-out.
    EXPECT_EQ(stored(u"mesaj"_s), QVariant(u"Merhaba"_s));
    EXPECT_EQ(data.state(), DataSet::State::Browse);
    EXPECT_TRUE(form.binder.hasUnsavedChanges()); // the Save button is usable before leaving the memo
    form.leave();
    EXPECT_EQ(stored(u"mesaj"_s), QVariant(u"Merhaba dunya"_s));
    EXPECT_EQ(data.state(), DataSet::State::Edit);

    // The amount is retyped and, instead of being left, written by commit while it still has the
    // focus.
    form.retype(form.tutar, u"1234,5"_s);
    EXPECT_EQ(stored(u"tutar_min"_s), QVariant(150.0));
    form.binder.commit();
    EXPECT_EQ(stored(u"tutar_min"_s), QVariant(1234.5));
    // While focused, the editor keeps the typed text rather than showing the formatted value.
    EXPECT_EQ(form.tutar->text(), u"1234,5"_s); // still focused: the operator's text stays

    data.post();
    // One true when the memo entry began to wait and one false at the post; the writes in between
    // sent nothing more.
    ASSERT_EQ(unsaved.count(), 2);
    EXPECT_EQ(unsaved.at(0).at(0), QVariant(true));
    EXPECT_EQ(unsaved.at(1).at(0), QVariant(false));
}

TEST_F(DataBinderTest, UnsavedChangesFollowEntriesPostAndCancel)
{
    BoundForm form(data);
    QSignalSpy unsaved(&form.binder, &DataBinder::unsavedChangesChanged);
    const auto signalled = [&unsaved] {
        QList<bool> values;
        for (const QList<QVariant> &arguments : std::as_const(unsaved))
            values.append(arguments.at(0).toBool());
        unsaved.clear();
        return values;
    };

    data.edit(); // edit mode alone changes nothing
    EXPECT_TRUE(signalled().isEmpty());
    form.type(form.adi, u"!"_s);
    data.post();
    // The keystroke makes the changes unsaved and the post clears them: true, then false.
    EXPECT_EQ(signalled(), (QList<bool>{true, false}));

    QTest::mouseClick(form.aktif, Qt::LeftButton);
    form.type(form.mesaj, u"X"_s);
    // cancel drops both the written aktif click and the waiting memo entry, and the editors show
    // the row's values again.
    form.binder.cancel();
    EXPECT_EQ(signalled(), (QList<bool>{true, false}));
    EXPECT_TRUE(form.aktif->isChecked());
    EXPECT_EQ(form.mesaj->toPlainText(), u"Merhaba"_s);

    // An entry that waits for its focus-out, with the row untouched.
    form.type(form.mesaj, u"Y"_s);
    form.binder.cancel();
    EXPECT_EQ(signalled(), (QList<bool>{true, false}));
    EXPECT_EQ(form.mesaj->toPlainText(), u"Merhaba"_s);
    // The adi posted earlier stays: cancel only undoes what was not yet posted.
    EXPECT_EQ(stored(u"adi"_s), QVariant(u"Ayşe!"_s));
}

TEST_F(DataBinderTest, AnotherRowDropsTheWaitingEntries)
{
    BoundForm form(data);
    form.type(form.mesaj, u"Taslak"_s);
    // Moving to row 1 drops the waiting memo entry, so the editor shows row 1's null and nothing
    // is unsaved.
    data.setCurrentRow(1);
    EXPECT_EQ(form.mesaj->toPlainText(), QString());
    EXPECT_FALSE(form.binder.hasUnsavedChanges());
    form.leave();
    // The later focus-out writes nothing into row 1, and row 0 keeps its message.
    EXPECT_TRUE(stored(u"mesaj"_s).isNull());
    EXPECT_EQ(data.value(0, data.fieldIndex(u"mesaj"_s)), QVariant(u"Merhaba"_s));
}

TEST_F(DataBinderTest, EmptyTableGetsItsRowOnTheFirstEntryOnce)
{
    MemTable empty;
    empty.setFields(settingsFields());
    BoundForm form(empty, true);
    EXPECT_EQ(form.adi->text(), QString());

    form.type(form.adi, u"abc"_s);
    QTest::mouseClick(form.aktif, Qt::LeftButton);
    // Two entries make one row: the click on aktif writes into the row that the typing started.
    EXPECT_EQ(empty.rowCount(), 1);
    EXPECT_EQ(empty.state(), DataSet::State::Insert);
    EXPECT_EQ(empty.value(u"adi"_s), QVariant(u"abc"_s));
    EXPECT_EQ(empty.value(u"aktif"_s), QVariant(1));

    form.binder.cancel(); // the started row goes away
    EXPECT_EQ(empty.rowCount(), 0);
    EXPECT_EQ(form.adi->text(), QString());
    EXPECT_FALSE(form.aktif->isChecked());

    // Two entries waiting for their focus-out go into one new row.
    form.tutar->setValue(10.0);
    form.type(form.mesaj, u"Merhaba"_s);
    // Entries that are only waiting add no row.
    EXPECT_EQ(empty.rowCount(), 0);
    // commit appends a single row for both waiting entries.
    form.binder.commit();
    ASSERT_EQ(empty.rowCount(), 1);
    EXPECT_EQ(empty.value(u"mesaj"_s), QVariant(u"Merhaba"_s));
    EXPECT_EQ(empty.value(u"tutar_min"_s), QVariant(10.0));
    empty.post();
    // With a posted row in the table, a new entry edits that row instead of appending another one.
    form.type(form.adi, u"d"_s);
    EXPECT_EQ(empty.rowCount(), 1);
    EXPECT_EQ(empty.state(), DataSet::State::Edit);
}

TEST_F(DataBinderTest, EntryWithoutARowIsAnErrorUnlessTheRowIsAppended)
{
    MemTable empty;
    empty.setFields(settingsFields());
    BoundForm form(empty);
    FakeDialogs &dialogs = FakeDialogs::installed();
    dialogs.reset();
    // Without appendWhenEmpty, the entry into the empty table reaches the error dialog and no row
    // is made.
    form.type(form.adi, u"a"_s);
    EXPECT_EQ(dialogs.shown, QStringList{u"error: Veri kümesinde kayıt yok."_s});
    EXPECT_EQ(empty.rowCount(), 0);
}

TEST_F(DataBinderTest, DestroyedEditorIsForgottenWithItsEntry)
{
    BoundForm form(data);
    form.type(form.mesaj, u"Taslak"_s);
    delete form.mesaj; // loses the focus while it is destroyed
    // The binder forgets the deleted editor and its waiting entry, so nothing is unsaved and the
    // row keeps its message.
    EXPECT_FALSE(form.binder.hasUnsavedChanges());
    EXPECT_EQ(stored(u"mesaj"_s), QVariant(u"Merhaba"_s));
    data.setCurrentRow(1);
    // A later row change must not reach the deleted editor, while the other editors still follow.
    EXPECT_EQ(form.adi->text(), u"Mehmet"_s);
}

TEST_F(DataBinderTest, BindingAFieldTheDataSetLacksFails)
{
    DataBinder binder(data);
    QLineEdit editor;
    // bind checks the field at once and throws DatabaseError for a field the data set lacks.
    EXPECT_THROW(binder.bind(&editor, u"yok"_s, WriteMode::Immediate), DatabaseError);
}
