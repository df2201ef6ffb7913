/*
 * Runs the bulk-send form TfrmTopluSMSGonder end to end. It covers copying the caller's recipients
 * and grid view, the placeholder list and phone-column choice, the counters, building each
 * recipient's text, refusals, sending through GatewaySim into tbKSNListe, the review tab, test
 * sends and the close prompt. BulkSendTest sets a Turkish locale, creates the schema and one
 * settings row in a test database, starts the gateway simulator and points the form's context at
 * it. It also fills a three-row MemTable shown by a DataGrid, playing the caller's query grid.
 * FakeDialogs records each dialog as its kind and text and answers questions from a queue. send()
 * clicks Gönder and waits, because the send runs while the event loop serves the simulator.
 */
#include "GatewaySim.h"
#include "compose/SendReviewPanel.h"
#include "compose/TopluSMSGonderForm.h"
#include "db/Schema.h"
#include "gateway/MobileNumber.h"
#include "gateway/RetListesi.h"
#include "platform/Error.h"
#include "platform/data/MemTable.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DateTimeEdits.h"
#include "platform/ui/LookupComboBox.h"
#include "shell/FrameContext.h"
#include "support/FakeDialogs.h"
#include "support/StyledShots.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>
#include <functional>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Lets GoogleTest print QString values in failure messages as quoted text.
static void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// The same refusal is expected for both malformed-placeholder cases.
const QString PlaceholderRefusal =
    u"Mesaj metninde şablonlar doğru kullanılmamış. Lütfen mesajınızı kontrol ediniz ve tekrar deneyiniz!"_s;

// Mirrors the tbKSNListe columns that the tests read back. The start time stays a QVariant so that
// a NULL can be told apart from a set time.
struct QueuedRow
{
    int mesajGrubu = 0;
    QString gsm;
    QString mesaj;
    int durum = 0;
    int hemenGonder = 0;
    QVariant gondermeBaslangic;
};

// Three customers as a saved query returns them, shown by the query frame's grid: captions from the
// field labels or the grid's own, a hidden placeholder column that is not customisable.
class BulkSendTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A Turkish default locale makes numbers fill in with a decimal comma, so 1234.5 becomes
        // 1234,5 in the texts below.
        QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
        FakeDialogs::installed().reset();
        TablolariOlustur(db.connection());
        // The one settings row supplies the account, channel, version and job values that later
        // tests find in the gateway request.
        db.connection().execute(
            u"INSERT INTO tbKSNSMSAyarlari (kullanici_adi, parola, kanal_kodu, version, developer, "
            u"originator, "
            "sms_tipi) VALUES ('arvi', 'gizli', 'KAMPANYA', '2.0', 'JOB-7', 'ARVI', 1)"_s);
        // The simulator must be listening before its address goes into the context that every form
        // is built with.
        ASSERT_TRUE(sim.listen()) << sim.errorString().toStdString();
        context.gateway.address = sim.baseUrl().toString();

        // Every field of the caller's table is read-only; a later test shows that the form's copy
        // is editable all the same.
        const auto field = [](const QString &name, QMetaType::Type type, const QString &label) {
            DataField result(name, type);
            result.displayLabel = label;
            result.readOnly = true;
            return result;
        };
        // The last field has no label and a placeholder-like name. Hidden in the grid, it is
        // expected never to fill {{Tutar}} in a text.
        recipients.setFields({field(u"ADI"_s, QMetaType::QString, u"Adı"_s),
                              field(u"CEP"_s, QMetaType::QString, u"Cep Telefonu"_s),
                              field(u"SEHIR"_s, QMetaType::QString, u"Şehir"_s),
                              field(u"BORC"_s, QMetaType::Double, u"Borç"_s),
                              field(u"{{Tutar}}"_s, QMetaType::Double, {})});
        recipients.setRows({
            {u"Ayşe"_s, u"0532 111 22 33"_s, u"İstanbul"_s, 1234.5, 10.0},
            {u"Mehmet"_s, u"05441112244"_s, u"Ankara"_s, QVariant(QMetaType(QMetaType::Double)), 20.0},
            {u"Zeynep"_s, u"05551112255"_s, u"İstanbul"_s, 0.25, 30.0},
        });
        tvSorgu.setDataSet(&recipients);
        tvSorgu.addColumn(u"ADI"_s);
        tvSorgu.addColumn(u"CEP"_s);
        tvSorgu.addColumn(u"SEHIR"_s);
        // The caller's caption for BORC overrides the field label, and the form builds its
        // placeholder, {{Borç Tutarı}}, from that caption.
        tvSorgu.addColumn(u"BORC"_s, u"Borç Tutarı"_s);
        tvSorgu.addColumn(u"{{Tutar}}"_s, {}, GridColumn::Hidden | GridColumn::NotCustomisable);
    }

    // Restores the C locale so the Turkish default does not reach other test suites.
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    // The view may be null, in which case the form builds its own columns from the fields.
    // gsmField names the phone field, and mesaj is the starting text.
    std::unique_ptr<TfrmTopluSMSGonder> makeForm(const DataGrid *view, const QString &gsmField = u"CEP"_s,
                                                 const QString &mesaj = {})
    {
        return std::make_unique<TfrmTopluSMSGonder>(context, nullptr, recipients, view, gsmField, mesaj);
    }

    // Looks a child up by object name and records a failure that names the missing widget, but
    // returns null so the test can go on.
    template <class T> static T *child(const QObject &form, const QString &name)
    {
        T *found = form.findChild<T *>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }

    static void setText(const TfrmTopluSMSGonder &form, const QString &text)
    {
        child<QPlainTextEdit>(form, u"mmoMesaj"_s)->setPlainText(text);
    }

    static QStringList texts(const TSMSItemList &items)
    {
        QStringList result;
        for (const TSMSItem &item : items)
            result << item.Mesaj;
        return result;
    }

    static QStringList numbers(const TSMSItemList &items)
    {
        QStringList result;
        for (const TSMSItem &item : items)
            result << item.GSM;
        return result;
    }

    // Reads the queue in id order, that is, in the order the rows were inserted.
    QList<QueuedRow> queued()
    {
        QList<QueuedRow> result;
        QSqlQuery q = db.connection().query(
            u"SELECT mesaj_grubu, gsm, mesaj, durum, hemen_gonder, gonderme_baslangic FROM tbKSNListe ORDER BY id"_s);
        while (q.next())
            result << QueuedRow{q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(),
                                q.value(3).toInt(), q.value(4).toInt(),    q.value(5)};
        return result;
    }

    static QStringList shown() { return FakeDialogs::installed().shown; }

    // "&Gönder", and the send run to its end.
    static void send(TfrmTopluSMSGonder &form)
    {
        child<QPushButton>(form, u"btnGonder"_s)->click();
        // Waits up to 60 seconds while processing events; the simulator can only answer through
        // this event loop.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !form.isSending(); }, 60'000));
    }

    // How many times the gateway received a message for each number.
    QMap<QString, int> receivedPerNumber() const
    {
        QMap<QString, int> counts;
        for (const GatewaySim::Batch &batch : sim.batches())
            for (const GatewaySim::Recipient &recipient : batch.recipients)
                ++counts[recipient.targetAddress];
        return counts;
    }

    // The walk of a new user: a gap, an empty number, "252 50", a repeated number and an opted-out one
    // among three good recipients.
    void useFlaggedList()
    {
        recipients.setRows({
            {u"Ayşe"_s, u"0532 111 22 33"_s, u"İstanbul"_s, 1234.5, 10.0},
            {u"Mehmet"_s, u"05441112244"_s, u"Ankara"_s, QVariant(QMetaType(QMetaType::Double)), 20.0},
            {u"Ali"_s, u""_s, u"İzmir"_s, 5.0, 30.0},
            {u"Veli"_s, u"252 50"_s, u"İzmir"_s, 6.0, 40.0},
            {u"Ayşe"_s, u"05321112233"_s, u"İstanbul"_s, 1234.5, 50.0},
            {u"Ece"_s, u"+90 505 111 22 66"_s, u"Bursa"_s, 7.0, 60.0},
            {u"Deniz"_s, u"0506 111 22 77"_s, u"Bursa"_s, 8.0, 70.0},
        });
        // The opt-out entry uses the 0 prefix while the recipient row uses +90, so the match must
        // go by the normalised number.
        const OptOutAddition added = addToOptOutList(db.connection(), {u"0505 111 22 66"_s}, u"Test"_s);
        EXPECT_EQ(added.added, 1);
    }

    // {{Borç Tutarı}} fills in empty for the null-debt row, making that row the gap.
    static const inline QString FlaggedText = u"Sayın {{Adı}}, bakiyeniz {{Borç Tutarı}} TL"_s;
    // The 5 excluded rows are two invalid numbers, one duplicate, one gap and one opted-out
    // number.
    static const inline QString LeftOut = u"5 alıcı gönderimden çıkarılacak: 2 numara geçersiz, 1 numara "
                                          u"listede tekrar ediyor, 1 mesajda boş kalan "
                                          "şablon, 1 ret listesinde"_s;

    int rowsQueued() { return db.connection().scalar(u"SELECT count(*) FROM tbKSNListe"_s).toInt(); }

    TestDatabase db;
    // The context gets the test connection twice plus the shared dialogs; SetUp adds the gateway
    // address.
    FrameContext context{db.connection(), db.connection(), FakeDialogs::installed()};
    GatewaySim sim;
    MemTable recipients;
    // Stands in for the caller's grid; SetUp adds its columns, and some tests change its widths,
    // grouping and summaries before building a form.
    DataGrid tvSorgu{FakeDialogs::installed(), u"tvSorgu"_s};
};

} // namespace

TEST_F(BulkSendTest, TheRecipientsAreCopiedWithTheCallersViewAndItsCustomisableColumnsOffered)
{
    // The grouping and column width set on the caller's grid are expected to carry into the form's
    // tvAlici.
    tvSorgu.setGroupedBy({u"SEHIR"_s});
    tvSorgu.setColumnWidth(u"ADI"_s, 170);
    const auto form = makeForm(&tvSorgu, u"CEP"_s, u"Merhaba {{Adı}}"_s);

    EXPECT_EQ(form->windowTitle(), u"SMS Gönder"_s);
    // mdtAlici holds a copy of the rows, compared row by row with the source.
    const auto *mdtAlici = child<MemTable>(*form, u"mdtAlici"_s);
    ASSERT_EQ(mdtAlici->rowCount(), 3);
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(mdtAlici->row(row), recipients.row(row));
    auto *tvAlici = child<DataGrid>(*form, u"tvAlici"_s);
    EXPECT_EQ(tvAlici->groupedBy(), QStringList{u"SEHIR"_s});
    EXPECT_EQ(tvAlici->columnWidth(u"ADI"_s), 170);
    EXPECT_FALSE(tvAlici->isColumnVisible(u"{{Tutar}}"_s));
    EXPECT_FALSE(tvAlici->isReadOnly());

    // mdtSablon offers one row per visible, customisable column: field name, caption, and a
    // placeholder made from the caption. The hidden {{Tutar}} column is not offered, and the first
    // row starts current.
    const auto *mdtSablon = child<MemTable>(*form, u"mdtSablon"_s);
    QStringList offered;
    for (int row = 0; row < mdtSablon->rowCount(); ++row)
        offered << QStringList{mdtSablon->value(row, 0).toString(), mdtSablon->value(row, 1).toString(),
                               mdtSablon->value(row, 2).toString()}
                       .join(u" | ");
    EXPECT_EQ(offered,
              QStringList({u"ADI | Adı | {{Adı}}"_s, u"CEP | Cep Telefonu | {{Cep Telefonu}}"_s,
                           u"SEHIR | Şehir | {{Şehir}}"_s, u"BORC | Borç Tutarı | {{Borç Tutarı}}"_s}));
    EXPECT_EQ(mdtSablon->currentRow(), 0);
    // The phone-column combo shows captions but its value is the field name.
    const auto *cbbGSM = child<LookupComboBox>(*form, u"cbbGSM"_s);
    QStringList items;
    for (int i = 0; i < cbbGSM->count(); ++i)
        items << cbbGSM->itemText(i);
    EXPECT_EQ(items, QStringList({u"Adı"_s, u"Cep Telefonu"_s, u"Şehir"_s, u"Borç Tutarı"_s}));
    EXPECT_EQ(cbbGSM->value(), QVariant(u"CEP"_s));
    EXPECT_EQ(child<QPlainTextEdit>(*form, u"mmoMesaj"_s)->toPlainText(), u"Merhaba {{Adı}}"_s);

    // Immediate delivery is the default, so the start-time label and editor start disabled, and
    // the progress bar stays hidden until a send.
    EXPECT_TRUE(child<QRadioButton>(*form, u"rbHemenGonder"_s)->isChecked());
    EXPECT_FALSE(child<QLabel>(*form, u"lblSMSBaslangic"_s)->isEnabled());
    EXPECT_FALSE(child<NullableDateTimeEdit>(*form, u"edtMesajBaslangic"_s)->isEnabled());
    EXPECT_TRUE(child<QProgressBar>(*form, u"pbProgress"_s)->isHidden());

    // Edits of the copy stay in the form.
    child<MemTable>(*form, u"mdtAlici"_s)->setValue(u"ADI"_s, u"Ayten"_s);
    child<MemTable>(*form, u"mdtAlici"_s)->post();
    // Editing the copy must leave the caller's table unchanged.
    EXPECT_EQ(recipients.value(0, 0), QVariant(u"Ayşe"_s));
}

TEST_F(BulkSendTest, WithoutACallersViewEveryFieldIsAColumnAndAnUnknownPhoneFieldIsIgnored)
{
    // With no view, every field becomes a column captioned by its label, or by its name when it
    // has none. All five are offered as placeholders, and an unknown phone field leaves the combo
    // empty.
    const auto form = makeForm(nullptr, u"TELEFON"_s);
    QStringList captions;
    for (const GridColumn &column : child<DataGrid>(*form, u"tvAlici"_s)->columns())
        captions << column.caption;
    EXPECT_EQ(captions, QStringList({u"Adı"_s, u"Cep Telefonu"_s, u"Şehir"_s, u"Borç"_s, u"{{Tutar}}"_s}));
    // The caller's fields are read-only; the copy's cells are not.
    const QAbstractItemModel *cells = child<DataGrid>(*form, u"tvAlici"_s)->view()->model();
    EXPECT_TRUE(cells->flags(cells->index(0, 0)).testFlag(Qt::ItemIsEditable));
    EXPECT_EQ(child<MemTable>(*form, u"mdtSablon"_s)->rowCount(), 5);
    EXPECT_TRUE(child<LookupComboBox>(*form, u"cbbGSM"_s)->value().isNull());
    // The label has no counter before the text changes; the next test shows the counter appearing
    // once it does.
    EXPECT_EQ(child<QLabel>(*form, u"lblMesaj"_s)->text(), u"Mesaj Metni"_s);
}

// The count itself is the core's (SmsLength); the label shows it as the text changes.
TEST_F(BulkSendTest, TheCounterFollowsTheText)
{
    const auto form = makeForm(&tvSorgu);
    const QLabel *lblMesaj = child<QLabel>(*form, u"lblMesaj"_s);
    const struct
    {
        QString text;
        QString counter;
    } cases[] = {
        {QString(159, u'a') + u'[', u"Mesaj Metni (161/160 - 2 mesaj)"_s},
        {QString(), u"Mesaj Metni (0/160 - 0 mesaj)"_s},
    };
    for (const auto &c : cases) {
        setText(*form, c.text);
        EXPECT_EQ(lblMesaj->text(), c.counter) << c.text.toStdString();
    }
}

TEST_F(BulkSendTest, OnlyDeferredDeliveryEnablesTheTime)
{
    const auto form = makeForm(&tvSorgu);
    form->show();
    auto *later = child<QRadioButton>(*form, u"rbSonraGonder"_s);
    auto *now = child<QRadioButton>(*form, u"rbHemenGonder"_s);
    for (QRadioButton *choice : {later, now, later}) {
        // The click goes 8 pixels in from the left, at mid-height, so it lands on the radio
        // indicator whatever the button's width.
        QTest::mouseClick(choice, Qt::LeftButton, {}, QPoint(8, choice->height() / 2));
        EXPECT_EQ(child<QLabel>(*form, u"lblSMSBaslangic"_s)->isEnabled(), choice == later);
        EXPECT_EQ(child<NullableDateTimeEdit>(*form, u"edtMesajBaslangic"_s)->isEnabled(), choice == later);
    }
}

TEST_F(BulkSendTest, ADoubleClickOnAPlaceholderPutsItAtTheCaretOrOverTheSelection)
{
    const auto form = makeForm(&tvSorgu);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    auto *mmoMesaj = child<QPlainTextEdit>(*form, u"mmoMesaj"_s);
    QTreeView *templates = child<DataGrid>(*form, u"tvSablon"_s)->view();
    const auto doubleClick = [templates](int row) {
        const QRect cell = templates->visualRect(templates->model()->index(row, 0));
        // What a window system sends: a click, then the second press as a double click, then its release.
        QTest::mouseClick(templates->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(templates->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseRelease(templates->viewport(), Qt::LeftButton, {}, cell.center());
    };

    // The caret goes to offset 8, right after "Merhaba ", so the first placeholder lands before
    // the comma.
    mmoMesaj->setPlainText(u"Merhaba , iyi günler"_s);
    QTextCursor cursor = mmoMesaj->textCursor();
    cursor.setPosition(8);
    mmoMesaj->setTextCursor(cursor);
    doubleClick(0);
    EXPECT_EQ(mmoMesaj->toPlainText(), u"Merhaba {{Adı}}, iyi günler"_s);

    // After the first insert, "iyi günler" spans offsets 17 to 27: 8 + 7 for {{Adı}} + 2 for ", "
    // gives 17, plus 10 gives 27. Selecting it means the second placeholder replaces it.
    cursor.setPosition(17);
    cursor.setPosition(27, QTextCursor::KeepAnchor);
    mmoMesaj->setTextCursor(cursor);
    doubleClick(1);
    EXPECT_EQ(mmoMesaj->toPlainText(), u"Merhaba {{Adı}}, {{Cep Telefonu}}"_s);
}

TEST(SablonKontrol, EveryPlaceholderMustBeClosedAndNoStrayCloseMayPrecedeAnOpen)
{
    // Each {{ needs a later }}. A stray }} is refused only when a {{ comes after it, as in "}}
    // {{Adı}}", while a trailing one such as "Kampanya :}}" passes. A second {{ before a close, as
    // in "{{a {{b}}", is accepted.
    const struct
    {
        QString text;
        bool readable;
    } cases[] = {
        {QString(), true},
        {u"Merhaba"_s, true},
        {u"Merhaba {{Adı}}, {{ŞEHİR}} şubemize bekleriz"_s, true},
        {u"Merhaba {{Adı"_s, false},
        {u"Merhaba {{Adı}} {{"_s, false},
        {u"}} {{Adı}}"_s, false},
        {u"{{Adı}} }} {{Şehir}}"_s, false},
        {u"}}{{"_s, false},
        {u"Kampanya :}}"_s, true},
        {u"{{Adı}} :}}"_s, true},
        {u"{{{Adı}}}"_s, true},
        {u"{{}}"_s, true},
        {u"{{a {{b}}"_s, true},
        {u"{}{}"_s, true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TfrmTopluSMSGonder::SablonKontrol(c.text), c.readable) << c.text.toStdString();
}

TEST_F(BulkSendTest, EachRecipientsTextIsFilledFromWhatTheGridShowsAndEscaped)
{
    const auto form = makeForm(&tvSorgu);
    // Placeholders match their captions without regard to case, and the text is trimmed. Unknown
    // placeholders vanish, a null value fills in as nothing, numbers use the Turkish comma, and
    // XML characters are escaped while a stray :}} stays as it is.
    const struct
    {
        QString text;
        QStringList messages;
    } cases[] = {
        {u"Sayın {{adı}}"_s, {u"Sayın Ayşe"_s, u"Sayın Mehmet"_s, u"Sayın Zeynep"_s}},
        {u"  Merhaba {{Bilinmeyen}}{{şehir}}!\n"_s,
         {u"Merhaba İstanbul!"_s, u"Merhaba Ankara!"_s, u"Merhaba İstanbul!"_s}},
        {u"{{BORÇ Tutarı}} TL, {{Adı}}/{{aDı}}"_s,
         {u"1234,5 TL, Ayşe/Ayşe"_s, u" TL, Mehmet/Mehmet"_s, u"0,25 TL, Zeynep/Zeynep"_s}},
        // Not offered, so it names no column; the hidden column does not fill it.
        {u"{{Tutar}} {{CEP TELEFONU}}"_s, {u" 0532 111 22 33"_s, u" 05441112244"_s, u" 05551112255"_s}},
        {u"<{{Adı}}> & 'biz' \"{{Şehir}}\" :}}"_s,
         {u"&lt;Ayşe&gt; &amp; &apos;biz&apos; &quot;İstanbul&quot; :}}"_s,
          u"&lt;Mehmet&gt; &amp; &apos;biz&apos; &quot;Ankara&quot; :}}"_s,
          u"&lt;Zeynep&gt; &amp; &apos;biz&apos; &quot;İstanbul&quot; :}}"_s}},
        {u"{{{Adı}}}"_s, {u"}"_s, u"}"_s, u"}"_s}},
    };
    for (const auto &c : cases) {
        setText(*form, c.text);
        const TSMSItemList items = form->buildMessageList();
        EXPECT_EQ(texts(items), c.messages) << c.text.toStdString();
    }
}

TEST_F(BulkSendTest, AValueHoldingBracesIsTextNotAPlaceholder)
{
    // Values that contain braces must be put in as plain text. Substitution is a single pass over
    // the template, so a value such as {{Adı}} is never expanded again.
    recipients.setRows({{u"{{Şehir}} }} {{"_s, u"05321112233"_s, u"İzmir"_s, 1.0, 1.0},
                        {u"}}"_s, u"05321112244"_s, u"{{Adı}}"_s, 1.0, 1.0}});
    const auto form = makeForm(nullptr);
    setText(*form, u"{{Adı}} - {{Şehir}}"_s);
    EXPECT_EQ(texts(form->buildMessageList()),
              QStringList({u"{{Şehir}} }} {{ - İzmir"_s, u"}} - {{Adı}}"_s}));
}

TEST_F(BulkSendTest, EveryDataRowOfAGroupedOrEditedListIsSentAndNoGroupRow)
{
    // With the grid grouped by city and the groups collapsed, the list follows the grid's order:
    // the Ankara group comes before İstanbul.
    tvSorgu.setGroupedBy({u"SEHIR"_s});
    const auto form = makeForm(&tvSorgu);
    setText(*form, u"Merhaba {{Adı}}"_s);
    // Groups start collapsed; every row is sent all the same, the number as the grid shows it.
    EXPECT_EQ(numbers(form->buildMessageList()),
              QStringList({u"05441112244"_s, u"0532 111 22 33"_s, u"05551112255"_s}));

    // Removes the second copied row and appends a new one that is never posted. The built list
    // must already include the pending row, placed in its city's group, while the caller's table
    // keeps its three rows.
    auto *mdtAlici = child<MemTable>(*form, u"mdtAlici"_s);
    mdtAlici->setCurrentRow(1);
    mdtAlici->remove();
    mdtAlici->append();
    mdtAlici->setValue(u"ADI"_s, u"Deniz"_s);
    mdtAlici->setValue(u"CEP"_s, u"05061112266"_s);
    mdtAlici->setValue(u"SEHIR"_s, u"Ankara"_s);
    // Still being edited when the list is built.
    const TSMSItemList items = form->buildMessageList();
    EXPECT_EQ(numbers(items), QStringList({u"05061112266"_s, u"0532 111 22 33"_s, u"05551112255"_s}));
    EXPECT_EQ(texts(items).first(), u"Merhaba Deniz"_s);
    EXPECT_EQ(recipients.rowCount(), 3);

    // The text filter matches part of the city name. Building the list also sets the progress bar
    // to the count it built, 2 of 2.
    child<DataGrid>(*form, u"tvAlici"_s)->setTextFilter(u"SEHIR"_s, u"stanbul"_s);
    EXPECT_EQ(numbers(form->buildMessageList()), QStringList({u"0532 111 22 33"_s, u"05551112255"_s}));
    const auto *pbProgress = child<QProgressBar>(*form, u"pbProgress"_s);
    EXPECT_EQ(pbProgress->maximum(), 2);
    EXPECT_EQ(pbProgress->value(), 2);
}

TEST_F(BulkSendTest, MessagesShareOneTextExactlyWhenItHoldsNoPlaceholder)
{
    const auto form = makeForm(&tvSorgu);
    // A text shares one message across recipients only when it holds no placeholder at all, not
    // even an unknown one that would fill in as nothing.
    for (const auto &[text, shared] : {std::pair(u"Merhaba"_s, true), std::pair(u"Merhaba {{Adı}}"_s, false),
                                       std::pair(u"Merhaba {{Bilinmeyen}}"_s, false)}) {
        setText(*form, text);
        EXPECT_EQ(form->oneToMany(), shared) << text.toStdString();
    }
}

TEST_F(BulkSendTest, EachRefusalNamesItsEntryAndQueuesNothing)
{
    const struct
    {
        const char *name;
        QString gsmField;
        QString text;
        bool deferred;
        QString message;
    } cases[] = {
        {"no phone column",
         {},
         u"Merhaba"_s,
         false,
         u"Lütfen cep telefonu sütununu seçiniz ve tekrar deneyiniz!"_s},
        {"blank text", u"CEP"_s, u" \n\t "_s, false,
         u"Lütfen bir mesaj metni giriniz ve tekrar deneyiniz!"_s},
        {"unclosed placeholder", u"CEP"_s, u"Merhaba {{Adı"_s, false, PlaceholderRefusal},
        {"close before open", u"CEP"_s, u"}} Merhaba {{Adı}}"_s, false, PlaceholderRefusal},
        {"deferred without a time", u"CEP"_s, u"Merhaba"_s, true,
         u"Lütfen mesaj teslim tarih ve saatini giriniz ve tekrar deneyiniz!"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with cleared dialogs and its own form, so exactly one refusal must show
        // and nothing may reach the gateway or the queue.
        FakeDialogs::installed().reset();
        const auto form = makeForm(&tvSorgu, c.gsmField, c.text);
        form->show();
        // Unchecking the deferred choice, when it is already unchecked, leaves the default
        // immediate choice in place. The deferred case checks it with the time editor left empty.
        child<QRadioButton>(*form, u"rbSonraGonder"_s)->setChecked(c.deferred);
        child<QPushButton>(*form, u"btnGonder"_s)->click();
        EXPECT_EQ(shown(), QStringList{u"information: "_s + c.message});
        EXPECT_TRUE(sim.requests().isEmpty());
        EXPECT_TRUE(queued().isEmpty());
        EXPECT_TRUE(form->isVisible());
    }
}

TEST_F(BulkSendTest, ThreeRecipientsWithOneRejectedAreQueuedAndReportedEndToEnd)
{
    // The simulator rejects numbers that begin with 555, which matches only the third recipient.
    sim.options().rejectPattern = QRegularExpression(u"^555"_s);
    const auto form = makeForm(&tvSorgu, u"CEP"_s, u"Sayın {{Adı}} & ailesi"_s);
    send(*form);

    EXPECT_EQ(shown(),
              QStringList{u"information: Toplam 3 SMS paketinden 1 SMS paketi gönderilemedi! Detaylı bilgi "
                          "için SMS Liste raporlarını inceleyiniz!"_s});
    const QList<QueuedRow> rows = queued();
    ASSERT_EQ(rows.size(), 3);
    const QString names[] = {u"Ayşe"_s, u"Mehmet"_s, u"Zeynep"_s};
    for (int i = 0; i < 3; ++i) {
        // Queued rows carry the customer group, the gateway form of the number, the escaped text
        // and immediate delivery with no start time. Only the rejected row is marked as an error.
        EXPECT_EQ(rows[i].mesajGrubu, int(mgMusteri));
        EXPECT_EQ(rows[i].gsm, mobileNumber(recipients.value(i, 1).toString()));
        EXPECT_EQ(rows[i].mesaj, u"Sayın "_s + names[i] + u" &amp; ailesi"_s);
        EXPECT_EQ(rows[i].durum, i == 2 ? mdHata : mdGonderildi);
        EXPECT_EQ(rows[i].hemenGonder, 1);
        EXPECT_TRUE(rows[i].gondermeBaslangic.isNull());
    }
    // The account comes from the settings table.
    ASSERT_FALSE(sim.requests().isEmpty());
    EXPECT_TRUE(sim.requests().first().data.contains(u"<USR>arvi</USR>"_s));
    ASSERT_EQ(sim.batches().size(), 1);
    EXPECT_EQ(sim.batches().first().jobId, u"JOB-7"_s);
    EXPECT_EQ(sim.batches().first().campaignGroup, u"KAMPANYA"_s);
    EXPECT_TRUE(sim.batches().first().plannedDate.isEmpty());

    // Each press sends the whole list again.
    send(*form);
    // A second press queues and sends all three again; the queue now holds 6 rows.
    EXPECT_EQ(queued().size(), 6);
}

TEST_F(BulkSendTest, ADeferredSendCarriesItsTimeIntoTheRowsAndTheRequest)
{
    const auto form = makeForm(&tvSorgu, u"CEP"_s, u"Merhaba"_s);
    // The deferred time is set through the editor, and building the list stamps each item with it
    // and with a creation time taken while the list is built.
    child<QRadioButton>(*form, u"rbSonraGonder"_s)->setChecked(true);
    const QDateTime deferredTo(QDate(2013, 4, 1), QTime(9, 30));
    child<NullableDateTimeEdit>(*form, u"edtMesajBaslangic"_s)->setValue(deferredTo);
    const QDateTime before = QDateTime::currentDateTime();
    const TSMSItemList items = form->buildMessageList();
    ASSERT_EQ(items.size(), 3u);
    for (const TSMSItem &item : items) {
        EXPECT_EQ(item.MesajGrubu, mgMusteri);
        EXPECT_EQ(item.Durum, mdBeklemede);
        EXPECT_TRUE(item.RaporId.isEmpty());
        EXPECT_FALSE(item.HemenGonder);
        EXPECT_EQ(item.GondermeBaslangic, deferredTo);
        EXPECT_TRUE(item.KayitTarihi >= before && item.KayitTarihi <= QDateTime::currentDateTime());
    }

    send(*form);

    EXPECT_EQ(shown(),
              QStringList{u"information: Toplam 3 SMS paketinden 3 SMS paketi başarıyla gönderilmiştir."_s});
    ASSERT_EQ(sim.batches().size(), 1);
    // The gateway's planned date carries the entered wall-clock time with a Z suffix, and the
    // queue stores the same time in its own text form.
    EXPECT_EQ(sim.batches().first().plannedDate, u"2013-04-01T09:30:00Z"_s);
    for (const QueuedRow &row : queued()) {
        EXPECT_EQ(row.hemenGonder, 0);
        EXPECT_EQ(row.gondermeBaslangic.toString(), u"2013-04-01 09:30:00.000"_s);
    }
}

TEST_F(BulkSendTest, TheReportFollowsTheGatewaysAnswer)
{
    const struct
    {
        const char *name;
        std::function<void(GatewaySim &, TfrmTopluSMSGonder &)> arrange;
        QString message;
        // requests counts what reached the simulator: a login plus one bulk send makes 2, a
        // refused login stops at 1, and an empty filtered list sends nothing at all.
        qsizetype requests;
    } cases[] = {
        {"all taken", [](GatewaySim &, TfrmTopluSMSGonder &) {},
         u"Toplam 3 SMS paketinden 3 SMS paketi başarıyla gönderilmiştir."_s, 2},
        {"answers for two", [](GatewaySim &s, TfrmTopluSMSGonder &) { s.options().answerLimit = 2; },
         u"Toplam 3 SMS paketinden 2 SMS paketi başarıyla gönderildi ve 1 SMS paketinin sonucu "
         u"bilinmiyor.\n\n"
         "Sonucu bilinmeyen mesajlar SMS Listeleri'nde \"Sonucu Bilinmeyen SMS\" altındadır; müşteriye "
         "ikinci kez "
         "gitmemesi için tekrar göndermeden önce SMS servisinden kontrol ediniz."_s,
         2},
        {"login refused", [](GatewaySim &s, TfrmTopluSMSGonder &) { s.options().refuseLogin = true; },
         u"SMS gönderme işlemi başarısız oldu. SMS hesap ayarlarını ve Internet bağlantınızı kontrol ediniz "
         "ve tekrar deneyiniz!\n\nSMS servisinin yanıtı: SMS servisi girişi reddetti (kod -1): Kullanıcı adı "
         "veya parola hatalı."_s,
         1},
        {"request refused by the gateway",
         [](GatewaySim &s, TfrmTopluSMSGonder &) {
             s.options().failure = GatewaySim::Failure::SenderFault;
             s.options().failOperation = u"SendBulkSMS"_s;
         },
         u"SMS gönderme işlemi başarısız oldu. SMS hesap ayarlarını ve Internet bağlantınızı kontrol ediniz "
         "ve tekrar deneyiniz!\n\nSMS servisinin yanıtı: SOAP servisi hata bildirdi: "_s +
             GatewaySim::kFaultReason,
         2},
        // The gateway may have acted on what it answered with a server error: nothing invites a resend.
        {"gateway server error",
         [](GatewaySim &s, TfrmTopluSMSGonder &) {
             s.options().failure = GatewaySim::Failure::HttpError;
             s.options().httpStatus = 504;
             s.options().failOperation = u"SendBulkSMS"_s;
         },
         u"Toplam 3 SMS paketinden 3 SMS paketinin sonucu bilinmiyor.\n\nSonucu bilinmeyen mesajlar SMS "
         "Listeleri'nde \"Sonucu Bilinmeyen SMS\" altındadır; müşteriye ikinci kez gitmemesi için tekrar "
         "göndermeden önce SMS servisinden kontrol ediniz.\n\nSMS servisinin yanıtı: SOAP servisi HTTP 504 "
         "Gateway Timeout yanıtı verdi ("_s +
             sim.serviceUrl().toString() + u"?WSDL)."_s,
         2},
        {"no recipient left",
         [](GatewaySim &, TfrmTopluSMSGonder &form) {
             child<DataGrid>(form, u"tvAlici"_s)->setTextFilter(u"ADI"_s, u"yok"_s);
         },
         u"SMS gönderilecek kayıt bulunamadı!"_s, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FakeDialogs::installed().reset();
        // The simulator's options and records are reset before each arrange, so one case's failure
        // setting does not carry into the next.
        sim.options() = GatewaySim::Options();
        sim.clearRecords();
        // Each case a first send of the text.
        db.connection().execute(u"DELETE FROM tbKSNListe"_s);
        const auto form = makeForm(&tvSorgu, u"CEP"_s, u"Merhaba {{Adı}}"_s);
        c.arrange(sim, *form);
        send(*form);
        EXPECT_EQ(shown(), QStringList{u"information: "_s + c.message});
        EXPECT_EQ(sim.requests().size(), c.requests);
        EXPECT_TRUE(child<QProgressBar>(*form, u"pbProgress"_s)->isHidden());
    }
}

// The send runs beside the form: the simulator, served by the form's own event loop, can only answer
// while the form is live. The bar counts the messages sent, request by request.
TEST_F(BulkSendTest, WhileTheGatewayWorksTheFormStaysLiveAndShowsTheProgress)
{
    // One message per request, so the three recipients take three SendBulkSMS calls after
    // ApiLogin, and the bar can move one step at a time.
    context.gateway.chunkMessages = 1;
    const auto form = makeForm(&tvSorgu, u"CEP"_s, u"Merhaba {{Adı}}"_s);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    auto *btnGonder = child<QPushButton>(*form, u"btnGonder"_s);
    auto *btnIptal = child<QPushButton>(*form, u"btnIptal"_s);
    auto *btnKapat = child<QPushButton>(*form, u"btnKapat"_s);
    auto *pbProgress = child<QProgressBar>(*form, u"pbProgress"_s);
    EXPECT_TRUE(btnIptal->isHidden());
    QStringList during;
    // At each answer the simulator gives, the state of the buttons and bar is recorded, to show
    // the form stays usable while the send is busy.
    QObject::connect(&sim, &GatewaySim::requestAnswered, &sim, [&](const QString &operation) {
        during << u"%1: send %2, close %3, cancel %4, bar shown %5 of %6"_s.arg(operation)
                      .arg(btnGonder->isEnabled())
                      .arg(btnKapat->isEnabled())
                      .arg(btnIptal->isVisible())
                      .arg(pbProgress->isVisible())
                      .arg(pbProgress->maximum());
    });
    QList<int> progress;
    QObject::connect(pbProgress, &QProgressBar::valueChanged, pbProgress, [&](int value) {
        if (btnIptal->isVisible()) // the send, not the building of the list before it
            progress << value;
    });
    send(*form);

    // While busy, Gönder and Kapat are disabled, İptal is shown and the bar is visible with a
    // maximum of 3.
    const QString busy = u": send 0, close 0, cancel 1, bar shown 1 of 3"_s;
    EXPECT_EQ(during, QStringList({u"ApiLogin"_s + busy, u"SendBulkSMS"_s + busy, u"SendBulkSMS"_s + busy,
                                   u"SendBulkSMS"_s + busy}));
    EXPECT_EQ(progress.last(), 3);
    EXPECT_TRUE(std::is_sorted(progress.cbegin(), progress.cend()));
    // Closing is refused while the send runs; afterwards everything is back.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(btnGonder->isEnabled());
    EXPECT_TRUE(btnKapat->isEnabled());
    EXPECT_TRUE(btnIptal->isHidden());
    EXPECT_TRUE(pbProgress->isHidden());
}

// "İptal" ends the request in flight at once, however long the gateway would keep it: its message may have
// gone, the rest never leaves.
TEST_F(BulkSendTest, CancelAbortsTheRequestInFlight)
{
    context.gateway.chunkMessages = 1;
    // The first SendBulkSMS never gets an answer. İptal is clicked as soon as the simulator
    // receives it, so only that one batch is recorded.
    sim.options().failure = GatewaySim::Failure::Hang;
    sim.options().failOperation = u"SendBulkSMS"_s;
    const auto form = makeForm(&tvSorgu, u"CEP"_s, u"Merhaba"_s);
    form->show();
    QObject::connect(&sim, &GatewaySim::requestReceived, &sim, [&](const QString &operation) {
        if (operation == u"SendBulkSMS")
            child<QPushButton>(*form, u"btnIptal"_s)->click();
    });
    send(*form);

    EXPECT_EQ(sim.batches().size(), 1);
    QList<int> statuses;
    for (const QueuedRow &row : queued())
        statuses << row.durum;
    // The message in flight is marked unknown; the two that never left are marked as errors. The
    // third row's note says it was cancelled.
    EXPECT_EQ(statuses, (QList<int>{mdSonucuBilinmiyor, mdHata, mdHata}));
    EXPECT_EQ(firstColumn(db.connection(), u"SELECT aciklama FROM tbKSNListe WHERE id = 3"_s),
              QStringList{u"Gönderilmedi: iptal edildi"_s});
    ASSERT_EQ(shown().size(), 1);
    EXPECT_TRUE(
        shown()[0].startsWith(u"information: Toplam 3 SMS paketinden 2 SMS paketi iptal edildiği için "
                              "gönderilmedi ve 1 SMS paketinin sonucu bilinmiyor."_s))
        << shown()[0].toStdString();
    EXPECT_TRUE(form->isVisible());
}

// After a refused login nothing is left to go out behind the operator's back: "&Gönder" again reaches
// every customer exactly once.
TEST_F(BulkSendTest, SendingAgainAfterARefusedLoginReachesEachCustomerOnce)
{
    const auto form = makeForm(&tvSorgu, u"CEP"_s, u"Merhaba"_s);
    // The refused login marks all three queued rows as errors with nothing delivered. The second
    // press queues three new rows and delivers each number once.
    sim.options().refuseLogin = true;
    send(*form);
    sim.options().refuseLogin = false;
    send(*form);

    EXPECT_EQ(receivedPerNumber(),
              (QMap<QString, int>{{u"5321112233"_s, 1}, {u"5441112244"_s, 1}, {u"5551112255"_s, 1}}));
    QList<int> statuses;
    for (const QueuedRow &row : queued())
        statuses << row.durum;
    EXPECT_EQ(statuses, (QList<int>{mdHata, mdHata, mdHata, mdGonderildi, mdGonderildi, mdGonderildi}));
}

TEST_F(BulkSendTest, AnErrorEndingTheSendIsShownWithTheFormRestored)
{
    // An SQLite trigger aborts every insert into the queue, so the send fails before any gateway
    // request. The error dialog must carry the trigger's message.
    db.connection().execute(
        u"CREATE TRIGGER refuse BEFORE INSERT ON tbKSNListe BEGIN SELECT RAISE(ABORT, 'dolu'); END"_s);
    const auto form = makeForm(&tvSorgu, u"CEP"_s, u"Merhaba"_s);
    send(*form);
    ASSERT_EQ(shown().size(), 1);
    EXPECT_TRUE(shown().first().startsWith(u"error: "_s));
    EXPECT_TRUE(shown().first().contains(u"dolu"_s));
    EXPECT_TRUE(queued().isEmpty());
    EXPECT_TRUE(sim.requests().isEmpty());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(child<QPushButton>(*form, u"btnGonder"_s)->isEnabled());
    EXPECT_TRUE(child<QProgressBar>(*form, u"pbProgress"_s)->isHidden());
}

// Both tabs of the form over a grouped recipient list, in the program's style: every caption whole.
// With ARVISMS_SCREENSHOT set to a file name, both tabs are saved there as one picture.
TEST_F(BulkSendTest, TheFormShowsEveryCaptionWholeOverAGroupedList)
{
    // The program style stays applied for as long as this object lives, which covers every size
    // check and screenshot below.
    const ProgramStyle style;
    // As the query frame leaves its grid after applying a stored layout: widths and grouping.
    for (const auto &[field, width] : {std::pair(u"ADI"_s, 140), std::pair(u"CEP"_s, 130),
                                       std::pair(u"SEHIR"_s, 110), std::pair(u"BORC"_s, 110)})
        tvSorgu.setColumnWidth(field, width);
    tvSorgu.setGroupedBy({u"SEHIR"_s});
    tvSorgu.addGroupRowSummary(u"ADI"_s, GridSummary::Count);
    const auto form =
        makeForm(&tvSorgu, u"CEP"_s, u"Sayın {{Adı}}, {{Şehir}} şubemizde bu hafta size özel %20 indirim!"_s);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    child<DataGrid>(*form, u"tvAlici"_s)->expandAll();

    auto *pages = form->findChild<QTabWidget *>();
    ASSERT_NE(pages, nullptr);
    QList<QImage> shots;
    for (int page = 0; page < pages->count(); ++page) {
        pages->setCurrentIndex(page);
        QCoreApplication::processEvents();
        // Unwrapped labels and radio buttons on each tab, and every push button on the form, must
        // be at least as wide as their size hint, so no caption is cut.
        for (const QWidget *widget : pages->widget(page)->findChildren<QWidget *>()) {
            const auto *label = qobject_cast<const QLabel *>(widget);
            if ((label && !label->wordWrap()) || qobject_cast<const QRadioButton *>(widget)) {
                EXPECT_GE(widget->width(), widget->sizeHint().width()) << widget->objectName().toStdString();
            }
        }
        shots.append(form->grab().toImage());
    }
    for (const QPushButton *button : form->findChildren<QPushButton *>())
        EXPECT_GE(button->width(), button->sizeHint().width()) << button->text().toStdString();
    saveShotsIfAsked(shots);
}

TEST_F(BulkSendTest, WithoutAReviewTheSendAsksBeforeLeavingFlaggedRecipientsOut)
{
    useFlaggedList();
    const auto form = makeForm(&tvSorgu, u"CEP"_s, FlaggedText);
    // The question about leaving flagged rows out is answered no: nothing is queued and the form
    // switches to the review tab.
    FakeDialogs::installed().answers = {false};
    send(*form);
    EXPECT_EQ(shown(), QStringList{u"question: "_s + LeftOut + u"\n\nKalan alıcılara gönderilsin mi?"_s});
    EXPECT_EQ(rowsQueued(), 0);
    EXPECT_EQ(child<QTabWidget>(*form, {})->currentWidget(), child<SendReviewPanel>(*form, u"tsOnizle"_s));

    // Once asked, the review stands: the next press sends what it lets go.
    FakeDialogs::installed().reset();
    send(*form);
    EXPECT_EQ(shown(),
              QStringList{u"information: Toplam 2 SMS paketinden 2 SMS paketi başarıyla gönderilmiştir."_s});
    // The second press sends without asking again: only the two clean rows go, in gateway form.
    EXPECT_EQ(receivedPerNumber(), (QMap<QString, int>{{u"5321112233"_s, 1}, {u"5061112277"_s, 1}}));
    EXPECT_EQ(rowsQueued(), 2);
}

TEST_F(BulkSendTest, TheOperatorPutsFlaggedRowsBackButNoCommercialMessageReachesAnOptedOutNumber)
{
    useFlaggedList();
    const auto form = makeForm(&tvSorgu, u"CEP"_s, FlaggedText);
    // Önizle fills mdtOnizle with one row per recipient; its gonder field is 1 for rows that will
    // go and 0 for flagged ones.
    child<QPushButton>(*form, u"btnOnizle"_s)->click();
    auto *review = child<MemTable>(*form, u"mdtOnizle"_s);
    ASSERT_EQ(review->rowCount(), 7);
    const int gonder = review->requireFieldIndex(u"gonder"_s);
    QList<int> ticks;
    for (int row = 0; row < review->rowCount(); ++row)
        ticks << review->value(row, gonder).toInt();
    EXPECT_EQ(ticks, QList<int>({1, 0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(review->value(1, review->requireFieldIndex(u"mesaj"_s)).toString(),
              u"Sayın Mehmet, bakiyeniz  TL"_s);
    EXPECT_EQ(child<QLabel>(*form, u"lblOnizleToplam"_s)->text(),
              u"Gönderilecek: 2 alıcı, 2 mesaj, 2 SMS\n"_s + LeftOut);

    // The gap goes after all; the opted-out number cannot be ticked.
    review->setCurrentRow(1);
    // Ticking the gap row posts fine. Ticking the opted-out row makes post throw Error, and cancel
    // drops that edit, so three rows will go.
    review->setValue(u"gonder"_s, 1);
    review->post();
    review->setCurrentRow(5);
    review->setValue(u"gonder"_s, 1);
    EXPECT_THROW(review->post(), Error);
    review->cancel();
    EXPECT_TRUE(child<QLabel>(*form, u"lblOnizleToplam"_s)
                    ->text()
                    .startsWith(u"Gönderilecek: 3 alıcı, 3 mesaj, 3 SMS"_s));
    send(*form);
    EXPECT_EQ(shown(),
              QStringList{u"information: Toplam 3 SMS paketinden 3 SMS paketi başarıyla gönderilmiştir."_s});
    EXPECT_EQ(receivedPerNumber(),
              (QMap<QString, int>{{u"5321112233"_s, 1}, {u"5441112244"_s, 1}, {u"5061112277"_s, 1}}));
    EXPECT_EQ(rowsQueued(), 3);

    // An informational message goes to the opted-out number; the review says so and asks about the rest.
    FakeDialogs::installed().reset();
    // Unticking the commercial-message box empties the review. The next send builds it anew
    // without blocking the opted-out number, and asks before leaving the rest out.
    child<QCheckBox>(*form, u"chkTicariIleti"_s)->setChecked(false);
    EXPECT_EQ(child<MemTable>(*form, u"mdtOnizle"_s)->rowCount(), 0);
    FakeDialogs::installed().answers = {true};
    send(*form);
    // The three who got the text a moment ago do not get it again (the one with a gap counted under it).
    ASSERT_EQ(shown().size(), 2);
    EXPECT_EQ(shown()[0],
              u"question: 6 alıcı gönderimden çıkarılacak: 2 numara geçersiz, 1 numara listede tekrar "
              u"ediyor, 1 mesajda boş kalan şablon, 2 son 24 saatte aynı mesaj gönderildi\n\n"
              u"Kalan alıcılara gönderilsin mi?"_s);
    EXPECT_EQ(shown()[1], u"information: Toplam 1 SMS paketinden 1 SMS paketi başarıyla gönderilmiştir."_s);
    EXPECT_EQ(receivedPerNumber().value(u"5051112266"_s), 1);
    // The opted-out row stays in the review with a note that the informational message goes to it.
    EXPECT_EQ(review->value(5, review->requireFieldIndex(u"uyari"_s)).toString(),
              u"ret listesinde (bilgilendirme: gönderilir)"_s);
    EXPECT_EQ(rowsQueued(), 4);
}

TEST_F(BulkSendTest, AChangedTextOrListNeedsAReviewAgain)
{
    useFlaggedList();
    const auto form = makeForm(&tvSorgu, u"CEP"_s, u"Merhaba {{Adı}}"_s);
    auto *review = child<MemTable>(*form, u"mdtOnizle"_s);
    child<QPushButton>(*form, u"btnOnizle"_s)->click();
    EXPECT_EQ(review->rowCount(), 7);
    // Any text change clears the review, and a new Önizle rebuilds it.
    setText(*form, u"Merhaba {{Adı}}!"_s);
    EXPECT_EQ(review->rowCount(), 0);
    child<QPushButton>(*form, u"btnOnizle"_s)->click();
    EXPECT_EQ(review->rowCount(), 7);
    child<DataGrid>(*form, u"tvAlici"_s)->setTextFilter(u"SEHIR"_s, u"Bursa"_s);
    // A filtered list is another list: the send reviews it anew and asks about the opted-out number.
    FakeDialogs::installed().answers = {true};
    send(*form);
    EXPECT_TRUE(
        shown().value(0).startsWith(u"question: 1 alıcı gönderimden çıkarılacak: 1 ret listesinde"_s));
    EXPECT_EQ(receivedPerNumber(), (QMap<QString, int>{{u"5061112277"_s, 1}}));
}

TEST_F(BulkSendTest, TheCounterShowsTheSmsAsThePhoneCountsThem)
{
    const auto form = makeForm(&tvSorgu);
    // The first counter gives 153 of 160. The phone counter counts ı, ğ and ş as two septets each
    // under the Turkish table, and that table leaves 155 per SMS, so 156 needs 2.
    setText(*form, QString(150, u'a') + u"ığş"_s);
    EXPECT_EQ(child<QLabel>(*form, u"lblMesaj"_s)->text(), u"Mesaj Metni (153/160 - 1 mesaj)"_s);
    EXPECT_EQ(child<QLabel>(*form, u"lblSmsParts"_s)->text(),
              u"Telefonda: 156/155 - 2 SMS (GSM 7 bit, Türkçe)"_s);
    setText(*form, u"Doğum gününüz kutlu olsun 🎂"_s);
    // The emoji forces UCS-2: 26 characters plus the emoji's two UTF-16 units make 28, and UCS-2
    // allows 70 per SMS.
    EXPECT_EQ(child<QLabel>(*form, u"lblSmsParts"_s)->text(), u"Telefonda: 28/70 - 1 SMS (UCS-2)"_s);
}

// With ARVISMS_SCREENSHOT set, the form is saved as it is while the text is typed.
TEST_F(BulkSendTest, ThePhoneCounterCountsTheLongestFilledMessageAndEntitiesAsTyped)
{
    const ProgramStyle style;
    const auto form = makeForm(&tvSorgu);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    auto *counter = child<QLabel>(*form, u"lblSmsParts"_s);
    auto *memo = child<QPlainTextEdit>(*form, u"mmoMesaj"_s);
    const QRect before = counter->geometry();
    const QRect memoBefore = memo->geometry();
    // Filled: "Sayın Zeynep İstanbul &amp; a…" is the longest, 155 septets with the Turkish table; the
    // typed "&amp;" reaches the phone as those five characters.
    setText(*form, u"Sayın {{Adı}} {{Şehir}} &amp; "_s + QString(125, u'a'));
    // 126 letters in place of 125 push the longest message to 156, over the limit of 155, so it
    // needs 2 SMS.
    EXPECT_EQ(counter->text(), u"Telefonda (en uzun mesaj): 155/155 - 1 SMS (GSM 7 bit, Türkçe)"_s);
    setText(*form, u"Sayın {{Adı}} {{Şehir}} &amp; "_s + QString(126, u'a'));
    EXPECT_EQ(counter->text(), u"Telefonda (en uzun mesaj): 156/155 - 2 SMS (GSM 7 bit, Türkçe)"_s);
    // Typing moves nothing.
    QCoreApplication::processEvents();
    EXPECT_EQ(counter->geometry(), before);
    EXPECT_EQ(memo->geometry(), memoBefore);
    saveShotsIfAsked({form->grab().toImage()});
    // Only the recipients the grid lets through count.
    child<DataGrid>(*form, u"tvAlici"_s)->setTextFilter(u"SEHIR"_s, u"Ankara"_s);
    setText(*form, u"Sayın {{Adı}} {{Şehir}} &amp; "_s + QString(126, u'a'));
    EXPECT_EQ(counter->text(), u"Telefonda: 153/155 - 1 SMS (GSM 7 bit, Türkçe)"_s);
}

// The review tab over the walk's list, in the program's style. With ARVISMS_SCREENSHOT set, it is saved.
TEST_F(BulkSendTest, TheReviewShowsItsFlagsWhole)
{
    const ProgramStyle style;
    useFlaggedList();
    const auto form = makeForm(&tvSorgu, u"CEP"_s, FlaggedText);
    form->resize(980, 600);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    child<QPushButton>(*form, u"btnOnizle"_s)->click();
    QCoreApplication::processEvents();
    const auto *totals = child<QLabel>(*form, u"lblOnizleToplam"_s);
    EXPECT_TRUE(totals->isVisible());
    saveShotsIfAsked({form->grab().toImage()});
}

TEST_F(BulkSendTest, ATestSendTakesTheSelectedRecipientsTextToTheTypedNumber)
{
    const auto form = makeForm(&tvSorgu, u"CEP"_s, u"Sayın {{Adı}}"_s);
    auto *number = child<QLineEdit>(*form, u"edtTestGSM"_s);
    number->setText(u"252 50"_s);
    // "252 50" is not a usable mobile number, so the test send is refused before any request.
    child<QPushButton>(*form, u"btnTestGonder"_s)->click();
    EXPECT_EQ(shown(),
              QStringList{u"information: Lütfen test için geçerli bir cep telefonu numarası giriniz ve "
                          "tekrar deneyiniz!"_s});

    FakeDialogs::installed().reset();
    number->setText(u"0505 999 88 77"_s);
    // The focused row decides which recipient's text goes to the typed number, here the second
    // row's filled text.
    child<DataGrid>(*form, u"tvAlici"_s)->setFocusedRow(1);
    child<QPushButton>(*form, u"btnTestGonder"_s)->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !form->isSending(); }, 60'000));
    ASSERT_EQ(shown().size(), 1);
    EXPECT_TRUE(shown()[0].startsWith(u"information: Toplam 1 SMS paketinden 1 SMS paketi"_s))
        << shown()[0].toStdString();
    EXPECT_EQ(receivedPerNumber(), (QMap<QString, int>{{u"5059998877"_s, 1}}));
    QSqlQuery q = db.connection().query(u"SELECT mesaj_grubu, mesaj, aciklama FROM tbKSNListe"_s);
    ASSERT_TRUE(q.next());
    // A test send is queued under the external group with the note "Test", and only one row is
    // written.
    EXPECT_EQ(q.value(0).toInt(), int(mgHarici));
    EXPECT_EQ(q.value(1).toString(), u"Sayın Mehmet"_s);
    EXPECT_EQ(q.value(2).toString(), u"Test"_s);
    EXPECT_FALSE(q.next());

    // The number is kept for the next time.
    const auto again = makeForm(&tvSorgu);
    EXPECT_EQ(child<QLineEdit>(*again, u"edtTestGSM"_s)->text(), u"0505 999 88 77"_s);
}

TEST_F(BulkSendTest, ClosingWithATypedMessageAsksUnlessItWasGivenOrSent)
{
    const auto form = makeForm(&tvSorgu, u"CEP"_s, u"Merhaba"_s);
    form->show();
    // The given text is no typed work.
    form->close();
    EXPECT_TRUE(shown().isEmpty());
    EXPECT_FALSE(form->isVisible());

    form->show();
    setText(*form, u"Sayın {{Adı}}, kampanyamız başladı."_s);
    // The first answer is no, and the form must stay open; the second is yes, and close then goes
    // through.
    FakeDialogs::installed().answers = {false};
    child<QPushButton>(*form, u"btnKapat"_s)->click();
    EXPECT_EQ(shown(),
              QStringList{u"question: Yazdığınız mesaj kaybolacak. Kapatmak istediğinizden emin misiniz?"_s});
    EXPECT_TRUE(form->isVisible());
    FakeDialogs::installed().answers = {true};
    form->close();
    EXPECT_FALSE(form->isVisible());

    // Once sent, the text is not lost by closing.
    FakeDialogs::installed().reset();
    form->show();
    send(*form);
    EXPECT_EQ(shown().value(0),
              u"information: Toplam 3 SMS paketinden 3 SMS paketi başarıyla gönderilmiştir."_s);
    FakeDialogs::installed().reset();
    // After a successful send the text counts as used, so closing asks nothing even though it was
    // typed.
    form->close();
    EXPECT_TRUE(shown().isEmpty());
    EXPECT_FALSE(form->isVisible());
}
