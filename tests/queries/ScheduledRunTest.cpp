// A scheduled run of a saved query queues what the operator sends by running the same query in the customer
// query frame, with its stored values untouched, and sending its result from the bulk send form.
#include "compose/TopluSMSGonderForm.h"
#include "db/Schema.h"
#include "gateway/SMSSenderUnit.h"
#include "platform/data/Connection.h"
#include "platform/data/QueryDataSet.h"
#include "platform/ui/LookupComboBox.h"
#include "queries/MusteriFrame.h"
#include "queries/QuerySchedule.h"
#include "support/FakeDialogs.h"
#include "support/TestDatabase.h"

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The saved query as stored: comparison signs are XML-escaped inside Sorgu, and each Value is an
// SQL literal, so Magaza lists two quoted store codes for the multi-select IN and Haric doubles
// its quote. Three of the customers below pass every filter. Kemal fails the store list, Ece the
// start date and O'Brien the Haric test, while Zeynep's 10.25 just meets EnAz.
const QString kDocument = uR"(<?xml version="1.0" encoding="UTF-8"?>
<OzelSorgu>
  <SorguAdi>Mağaza müşterileri</SorguAdi>
  <Sorgu>SELECT m.sAdi AS "Adı", m.sCep AS "Cep Telefonu", d.sAciklama AS "Mağaza", m.dteTarih AS "Son Alışveriş",
  m.lTutar AS "Tutar", m.nPuan AS "Puan", m.bAktif AS "Aktif", m.sAdi AS "{{MusteriAdi}}"
FROM tbMusteri m JOIN tbDepo d ON d.sDepo = m.sDepo
WHERE m.sDepo IN (:Magaza) AND m.dteTarih &gt;= :Baslangic AND m.lTutar &gt;= :EnAz AND m.sAdi &lt;&gt; :Haric
ORDER BY m.sAdi</Sorgu>
  <Parametre><Adi>Magaza</Adi><VeriTipi>string</VeriTipi><LookupSQL>SELECT sDepo, sAciklama FROM tbDepo</LookupSQL>
    <LookupKey>sDepo</LookupKey><LookupDisplay>sAciklama</LookupDisplay><Value>'34','35'</Value>
    <MultiSelect>true</MultiSelect></Parametre>
  <Parametre><Adi>Baslangic</Adi><VeriTipi>date</VeriTipi><Value>'01/01/2020'</Value></Parametre>
  <Parametre><Adi>EnAz</Adi><VeriTipi>currency</VeriTipi><Value>10.25</Value></Parametre>
  <Parametre><Adi>Haric</Adi><VeriTipi>string</VeriTipi><Value>'O''Brien'</Value></Parametre>
</OzelSorgu>)"_s;

// The placeholder {{adı}} differs in case from the column "Adı", and the text carries & and < >;
// the expected result shows the placeholder filled in and those signs escaped.
const QString kMesaj =
    u"Sayın {{adı}}, {{Mağaza}} mağazamızda {{Son Alışveriş}} tarihli {{Tutar}} TL alışverişiniz "
    "için {{Puan}} puan ({{Aktif}}) & <teşekkürler>"_s;

} // namespace

TEST(ScheduledRun, QueuesWhatTheBulkSendFormSendsFromTheCustomerFrame)
{
    // Turkish formatting is what turns the run's date into 05.03.2021 14:30:07 and 1234.5 into
    // 1234,5 in the expected text.
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    FakeDialogs &dialogs = FakeDialogs::installed();
    dialogs.reset();
    TestDatabase db;
    Connection &con = db.connection();
    // Creates the program's tables, among them tbKSNSorguListesi written below and tbKSNListe read
    // at the end; the two customer tables are the test's own.
    TablolariOlustur(con);
    con.execute(u"CREATE TABLE tbDepo (sDepo varchar(4), sAciklama varchar(30))"_s);
    con.execute(u"INSERT INTO tbDepo VALUES ('34', 'Kadıköy'), ('35', 'Alsancak'), ('06', 'Kızılay')"_s);
    con.execute(
        u"CREATE TABLE tbMusteri (sAdi varchar(50), sCep varchar(20), sDepo varchar(4), dteTarih datetime, "
        "lTutar money, nPuan int, bAktif bit)"_s);
    con.execute(u"INSERT INTO tbMusteri VALUES "
                "('Ayşe', '05321112233', '34', '2021-03-05 14:30:07.000', 1234.5, 120, 1), "
                "('Mehmet', '05441112244', '35', '2020-06-01 00:00:00.000', 20, NULL, 0), "
                "('O''Brien', '05061112266', '34', '2022-01-01 00:00:00.000', 99, 5, 1), "
                "('Zeynep', '0555 111 22 55', '35', '2022-12-31 09:05:00.000', 10.25, 7, NULL), "
                "('Kemal', '05301112277', '06', '2022-01-01 00:00:00.000', 500, 1, 1), "
                "('Ece', '05301112288', '34', '2019-12-31 00:00:00.000', 500, 1, 1)"_s);
    // One saved query marked for automatic run. Its time sits on the 1899-12-30 base date, it was
    // never sent before, and it takes phone numbers from the "Cep Telefonu" column alias.
    con.execute(
        u"INSERT INTO tbKSNSorguListesi (adi, xml, otomatik_calistir, period, period_birim, saat, "
        "son_gonderme_tarihi, mesaj, cep_telefonu_alani) VALUES ('Mağaza müşterileri', :xml, 1, 1, 1, "
        "'1899-12-30 08:00:00.000', NULL, :mesaj, 'Cep Telefonu')"_s,
        {{u"xml"_s, kDocument}, {u"mesaj"_s, kMesaj}});

    FrameContext context{con, con, dialogs};
    TfrMusteri frame(context);
    QCoreApplication::processEvents();
    frame.btnSorgula->click();
    // On a timeout the failure shows every dialog text FakeDialogs recorded, such as an error the
    // frame reported.
    ASSERT_TRUE(QTest::qWaitFor([&frame] { return frame.qrySorgu->isActive(); }))
        << dialogs.shown.join(u'\n').toStdString();
    // What the form's review lets go: the two with an empty value (Puan, Aktif) stay out, as in the run.
    TSMSItemList fromForm;
    // FakeDialogs hands the bulk send form to this lambda instead of running it. The operator's
    // choices are set, the preview builds the review, its included messages are kept and the
    // dialog is rejected as a cancel.
    dialogs.driveDialog = [&fromForm](QDialog &dialog) {
        auto &form = dynamic_cast<TfrmTopluSMSGonder &>(dialog);
        form.findChild<LookupComboBox *>(u"cbbGSM"_s)->setValue(u"Cep Telefonu"_s);
        form.findChild<QPlainTextEdit *>(u"mmoMesaj"_s)->setPlainText(kMesaj);
        // Ayşe, Mehmet and Zeynep, the three rows the query returns.
        EXPECT_EQ(form.buildMessageList().size(), 3u);
        form.btnOnizleClick();
        fromForm = form.currentReview()->includedMessages();
        return int(QDialog::Rejected);
    };
    frame.btnMusteriSMS->click();
    // Only Ayşe remains, since Mehmet's Puan and Zeynep's Aktif are NULL.
    ASSERT_EQ(fromForm.size(), 1u) << dialogs.shown.join(u'\n').toStdString();

    const std::vector<QuerySchedule> schedules = automaticQueries(con);
    ASSERT_EQ(schedules.size(), 1u);
    TSMSGonder sender(con, TSMSAyarlari());
    // The run gets the same Turkish default locale the grid used.
    EXPECT_EQ(queueScheduledRun(sender, schedules.front(), QDateTime::currentDateTime(), QLocale())->queued,
              1);

    QStringList queued, sent;
    // Ordered by id so the rows compare in the order they were queued.
    QSqlQuery rows = con.query(u"SELECT mesaj_grubu, gsm, mesaj FROM tbKSNListe ORDER BY id"_s);
    while (rows.next())
        queued << rows.value(0).toString() + u' ' + rows.value(1).toString() + u' ' +
                      rows.value(2).toString();
    // The form's items in the same group, number, text layout as the queued rows.
    for (const TSMSItem &item : fromForm)
        sent << QString::number(item.MesajGrubu) + u' ' + item.GSM + u' ' + item.Mesaj;
    // In the expected text the leading 0 of 05321112233 is gone, the group is 2 and the bit 1
    // shows as Evet.
    EXPECT_EQ(queued, sent);
    // Dates, numbers and booleans as the grid shows them, the text escaped for the gateway.
    EXPECT_EQ(sent.value(0),
              u"2 5321112233 Sayın Ayşe, Kadıköy mağazamızda 05.03.2021 14:30:07 tarihli 1234,5 TL "
              "alışverişiniz için 120 puan (Evet) &amp; &lt;teşekkürler&gt;"_s);
    // Restores the C default so later tests format as before.
    QLocale::setDefault(QLocale::c());
}
