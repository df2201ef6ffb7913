// The automatic rules over an ERP database with the documented views, on an injected clock: what each rule
// queues when, once; the review of its messages; a missing view; a failure between queueing and recording.
#include "rules/RuleRound.h"

#include "db/Schema.h"
#include "gateway/MobileNumber.h"
#include "gateway/RetListesi.h"
#include "platform/data/Connection.h"
#include "platform/data/SqliteDateTime.h"
#include "rules/RuleDefinitions.h"
#include "rules/RuleRuns.h"
#include "support/TestDatabase.h"

#include <QLocale>
#include <cmath>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Google Test picks up this overload when it prints a QString in a failure message, so expected
// and actual texts show up quoted and in UTF-8, which matters for the Turkish texts compared
// below.
static void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// The views over tables of the test's own, as an ERP would have them.
const char *const kFacts[] = {
    "CREATE TABLE tOzelGun (musteri_kodu varchar(20), tur int, tarih datetime, gsm varchar(20), adi "
    "varchar(30), "
    "sinif varchar(10))",
    "CREATE VIEW vwKSNOzelGun AS SELECT * FROM tOzelGun",
    "CREATE TABLE tTaksit (taksit_kodu int, musteri_kodu varchar(20), gsm varchar(20), vade_tarihi datetime, "
    "tutar money, adi varchar(30))",
    "CREATE VIEW vwKSNTaksit AS SELECT * FROM tTaksit",
    "CREATE TABLE tBorc (borc_kodu int, musteri_kodu varchar(20), gsm varchar(20), vade_tarihi datetime, "
    "geciken_tutar money)",
    "CREATE VIEW vwKSNGecikmisOdeme AS SELECT * FROM tBorc",
    "CREATE TABLE tAlisVeris (alisveris_kodu char(20), musteri_kodu varchar(20), gsm varchar(20), tarih "
    "datetime, "
    "tutar money, adet int, adi varchar(30))",
    "CREATE VIEW vwKSNAlisVeris AS SELECT * FROM tAlisVeris",
    "CREATE TABLE tSiparis (siparis_kodu int, gsm varchar(20), onay_tarihi datetime)",
    "CREATE VIEW vwKSNOnOdemeliSiparis AS SELECT * FROM tSiparis",
    "CREATE TABLE tCiro (depo_kodu char(4), gun datetime, brut_ciro money, net_satis money)",
    "CREATE VIEW vwKSNDepoCiro AS SELECT * FROM tCiro",
};

// Builds a local date-time whose year defaults to 2026, so most steps fall in June 2026. The year
// argument lets the leap-day case move into 2027, where 29 February does not exist.
QDateTime at(int month, int day, int hour, int minute, int year = 2026)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute));
}

// Gives a setting's time of day on a fixed base date. Only the time part decides when a rule is
// due: a 9:00 setting is not due at 8:59 and is due at 9:00.
QDateTime timeOfDay(int hour, int minute)
{
    return QDateTime(QDate(1899, 12, 30), QTime(hour, minute));
}

// Pads n to seven digits after the prefix, so mobile(3) gives "05320000003". Each test number is
// therefore a distinct, well-formed mobile.
QString mobile(int n)
{
    return u"0532%1"_s.arg(n, 7, 10, QLatin1Char('0'));
}

// The number as every sender gives it to the gateway.
QString sentNumber(int n)
{
    // Expectations compare against this form rather than against mobile(n), so they hold whatever
    // normalisation mobileNumber applies.
    return mobileNumber(mobile(n));
}

// Each test gets a fresh TestDatabase holding the program's tables plus the ERP-side tables and
// views from kFacts. Rules are then driven only by rows the test inserts and by the time it passes
// to round().
class RuleRoundTest : public ::testing::Test
{
protected:
    // The order of steps matters here. The locale is set before any round formats values. The
    // program's tables come next, and kFacts then creates each ERP table before the view that
    // selects from it.
    void SetUp() override
    {
        // Placeholders take values as the grids show them, by the default locale.
        QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
        // The tests insert into tbKSN tables they never create themselves, so this call must lay
        // them down on the connection.
        TablolariOlustur(erp);
        for (const char *sql : kFacts)
            erp.execute(QString::fromUtf8(sql));
    }

    // Puts back the locale captured in FSaved, so the Turkish default does not leak into other
    // test suites.
    void TearDown() override { QLocale::setDefault(FSaved); }

    // Turns the map into a named-parameter INSERT. Names and placeholders come from the same
    // sorted key list, so they always line up. For example, {{"b",1},{"a",2}} gives "INSERT INTO t
    // (a, b) VALUES (:a, :b)".
    void insert(const QString &table, const QVariantMap &values)
    {
        QStringList names = values.keys();
        QStringList params;
        for (const QString &name : names)
            params.append(u':' + name);
        erp.execute(
            u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(table, names.join(u", "_s), params.join(u", "_s)),
            values);
    }

    // Builds a new sender with default settings for every round. Whatever makes a rule run only
    // once must therefore persist in the database, which the repeated rounds in each test rely on.
    std::vector<RuleOutcome> round(const QDateTime &now, RuleRoundMode mode = RuleRoundMode::Queue)
    {
        TSMSGonder sender(erp, TSMSAyarlari{});
        return runRuleRound(sender, now, mode);
    }

    // Matches on the rule's display name from its definition. If no outcome carries that name, it
    // returns a default-constructed RuleOutcome instead of failing.
    RuleOutcome outcome(const std::vector<RuleOutcome> &outcomes, RuleKind kind)
    {
        const QString name = ruleDefinition(kind).name;
        for (const RuleOutcome &o : outcomes) {
            if (o.rule == name)
                return o;
        }
        return {};
    }

    // The numbers queued in `group`, in order, each as often as it was queued.
    QStringList queued(TMesajGrubu group)
    {
        // Counts only rows whose durum is 0, and ORDER BY id keeps the order in which rows were
        // queued, so a test can check both the order and the absence of repeats.
        return firstColumn(erp,
                           u"SELECT gsm FROM tbKSNListe WHERE mesaj_grubu = :g AND durum = 0 ORDER BY id"_s,
                           {{u"g"_s, int(group)}});
    }

    // Unlike queued(), this does not filter on durum, so it returns the text of every row in the
    // group.
    QStringList texts(TMesajGrubu group)
    {
        return firstColumn(erp, u"SELECT mesaj FROM tbKSNListe WHERE mesaj_grubu = :g ORDER BY id"_s,
                           {{u"g"_s, int(group)}});
    }

    // Members are constructed before SetUp runs, so this captures the default locale as it was
    // before the Turkish one was set.
    const QLocale FSaved;
    // db must be declared before erp, because erp is bound to db's connection during construction.
    TestDatabase db;
    Connection &erp = db.connection();
};

} // namespace

// Runs the same rounds in order, with the clock moving forward. Birthdays go at 9:00 on the day,
// anniversaries at 12:00, and a repeated round adds nothing. The second part checks the leap-day
// birthday and the class filter.
TEST_F(RuleRoundTest, SpecialDaysGoOnTheirDayAtTheirTimeOncePerCustomerKindAndYear)
{
    // Customers 1-3 born on 15 June, 4 married on 15 June, 5 with a child born on 15 June, 6 born on
    // 16 June, 7 born on 29 February.
    const struct
    {
        // Customer index: it feeds musteri_kodu "M<n>", the name "Müşteri <n>" and the number
        // mobile(n).
        int customer;
        // The kind of special day, as listed in the comment above: 1 for a birthday, 2 for a
        // marriage, 3 for a child's birthday.
        int tur;
        QDate date;
    } facts[] = {{1, 1, {1980, 6, 15}}, {2, 1, {1990, 6, 15}}, {3, 1, {2001, 6, 15}}, {4, 2, {2010, 6, 15}},
                 {5, 3, {2015, 6, 15}}, {6, 1, {1985, 6, 16}}, {7, 1, {1996, 2, 29}}};
    // Only customer 3 gets class B; all others get class A. This difference matters only once the
    // class filter is added later.
    for (const auto &f : facts)
        insert(u"tOzelGun"_s, {{u"musteri_kodu"_s, u"M%1"_s.arg(f.customer)},
                               {u"tur"_s, f.tur},
                               {u"tarih"_s, f.date.startOfDay()},
                               {u"gsm"_s, mobile(f.customer)},
                               {u"adi"_s, u"Müşteri %1"_s.arg(f.customer)},
                               {u"sinif"_s, f.customer == 3 ? u"B"_s : u"A"_s}});
    // Birthdays and children's birthdays share 9:00, while anniversaries are set apart at 12:00.
    // This lets a single step tell the times apart.
    insert(u"tbKSNOzelGun"_s, {{u"dogum_gunu_gonder"_s, 1},
                               {u"dogum_gunu_saat"_s, timeOfDay(9, 0)},
                               {u"dogum_gunu_mesaj"_s, u"İyi ki doğdunuz {{adi}}!"_s},
                               {u"evlilik_yildonumu_gonder"_s, 1},
                               {u"evlilik_yildonumu_saat"_s, timeOfDay(12, 0)},
                               {u"evlilik_yildonumu_mesaj"_s, u"Mutlu yıllar {{adi}}"_s},
                               {u"cocuk_dogum_gunu_gonder"_s, 1},
                               {u"cocuk_dogum_gunu_saat"_s, timeOfDay(9, 0)},
                               {u"cocuk_dogum_gunu_mesaj"_s, u"Çocuğunuzun doğum günü kutlu olsun"_s}});

    // Each step's lists are the totals queued up to that moment, not what that round added. A
    // repeat is therefore visible as a list that stays unchanged.
    const struct
    {
        const char *name;
        QDateTime now;
        QStringList birthdays; // queued in total by then
        QStringList anniversaries;
        RuleOutcome::State state;
    } steps[] = {
        {"the day before", at(6, 14, 10, 0), {}, {}, RuleOutcome::State::Queued},
        {"on the day, before the time", at(6, 15, 8, 59), {}, {}, RuleOutcome::State::NotDue},
        {"at the birthdays' time",
         at(6, 15, 9, 0),
         {sentNumber(1), sentNumber(2), sentNumber(3)},
         {},
         RuleOutcome::State::Queued},
        {"again: already sent",
         at(6, 15, 9, 30),
         {sentNumber(1), sentNumber(2), sentNumber(3)},
         {},
         RuleOutcome::State::NotDue},
        {"the anniversaries' time",
         at(6, 15, 12, 0),
         {sentNumber(1), sentNumber(2), sentNumber(3)},
         {sentNumber(4)},
         RuleOutcome::State::Queued},
        {"the day after, at the time: the next day's",
         at(6, 16, 9, 0),
         {sentNumber(1), sentNumber(2), sentNumber(3), sentNumber(6)},
         {sentNumber(4)},
         RuleOutcome::State::Queued},
    };
    // The rounds share one database, so each step sees what earlier steps recorded and queued.
    for (const auto &step : steps) {
        SCOPED_TRACE(step.name);
        // Every rule runs in the round, but only the special-days outcome is checked here. Its log
        // line is printed if the state differs.
        const RuleOutcome done = outcome(round(step.now), RuleKind::OzelGunler);
        EXPECT_EQ(done.state, step.state) << done.logLine().toStdString();
        EXPECT_EQ(queued(mgDogumGunu), step.birthdays);
        EXPECT_EQ(queued(mgEvlilikYildonumu), step.anniversaries);
    }
    // The child's birthday, at the same 9:00, was queued exactly once over all the rounds.
    EXPECT_EQ(queued(mgCocuklarinDogumGunu), QStringList{sentNumber(5)});
    // The {{adi}} placeholder is filled from the adi column of customer 1's row.
    EXPECT_EQ(texts(mgDogumGunu).first(), u"İyi ki doğdunuz Müşteri 1!"_s);

    // 29 February on 28 February of a common year, and not on the next day; the class filter holds.
    erp.execute(u"UPDATE tbKSNSonKontrol SET ozel_gunler = NULL"_s);
    // Empties the queue, so the assertions below count only the 2027 rounds.
    erp.execute(u"DELETE FROM tbKSNListe"_s);
    // Limits birthdays to the listed class values A and C, which leaves customer 3 (class B) out.
    insert(u"tbKSNOzelGunMusteri"_s, {{u"dogum_gunu_musteri_sinifi"_s, u"SINIF"_s},
                                      {u"dogum_gunu_musteri_sinifi_degeri"_s, u"A; C"_s}});
    // 2027 is a common year, so the 29 February birthday of customer 7 is queued on 28 February.
    round(at(2, 28, 10, 0, 2027));
    EXPECT_EQ(queued(mgDogumGunu), QStringList{sentNumber(7)});
    // On 1 March the same birthday is not queued again.
    round(at(3, 1, 10, 0, 2027));
    EXPECT_EQ(queued(mgDogumGunu), QStringList{sentNumber(7)});
    // On 15 June 2027 only customers 1 and 2 are added, after customer 7 in id order.
    round(at(6, 15, 10, 0, 2027));
    EXPECT_EQ(queued(mgDogumGunu), (QStringList{sentNumber(7), sentNumber(1), sentNumber(2)}))
        << "class B is left out";
}

// Instalments due on 11–14 June and debts due on 6–9 June are set against rules at 10:00 and
// 11:00. These rules pick out the instalment due in three days and the debt three days overdue
// whose amount lies within the bounds.
TEST_F(RuleRoundTest, InstalmentsAndOverdueDebtsGoOnTheirDayWithinTheirBounds)
{
    // For i = 3, the instalment is due on 13 June for 301.5, and the debt was due on 7 June with 5
    // * 10^3 = 5000 overdue.
    for (int i = 1; i <= 4; ++i) {
        // Instalments due in 1..4 days from 10 June.
        insert(u"tTaksit"_s, {{u"taksit_kodu"_s, i},
                              {u"musteri_kodu"_s, u"M%1"_s.arg(i)},
                              {u"gsm"_s, mobile(i)},
                              {u"vade_tarihi"_s, QDate(2026, 6, 10 + i).startOfDay()},
                              {u"tutar"_s, 100.5 * i},
                              {u"adi"_s, u"Müşteri %1"_s.arg(i)}});
        // Debts due 1..4 days before 10 June, 50, 500, 5000 and 50000 overdue.
        insert(u"tBorc"_s, {{u"borc_kodu"_s, i},
                            {u"musteri_kodu"_s, u"M%1"_s.arg(10 + i)},
                            {u"gsm"_s, mobile(10 + i)},
                            {u"vade_tarihi"_s, QDate(2026, 6, 10 - i).startOfDay()},
                            {u"geciken_tutar"_s, 5 * std::pow(10, i)}});
    }
    // A second debt of 3 days' delay with an amount outside the bounds.
    insert(u"tBorc"_s, {{u"borc_kodu"_s, 9},
                        {u"gsm"_s, mobile(19)},
                        {u"vade_tarihi"_s, QDate(2026, 6, 7).startOfDay()},
                        {u"geciken_tutar"_s, 10}});
    // kalan_gun 3 checked on 10 June selects the instalment due on 13 June, which is customer 3's.
    insert(u"tbKSNTaksit"_s,
           {{u"aktif"_s, 1},
            {u"saat"_s, timeOfDay(10, 0)},
            {u"kalan_gun"_s, 3},
            {u"mesaj"_s, u"{{adi}}, {{vade_tarihi}} tarihli {{tutar}} TL taksidiniz var"_s}});
    // geciken_gun 3 selects both debts due on 7 June. The lower bound of 100 then keeps 5000 and
    // drops 10.
    insert(u"tbKSNGecikmisOdeme"_s, {{u"aktif"_s, 1},
                                     {u"saat"_s, timeOfDay(11, 0)},
                                     {u"geciken_gun"_s, 3},
                                     {u"tutar_min"_s, 100},
                                     {u"tutar_max"_s, 9999999999.0},
                                     {u"mesaj"_s, u"{{geciken_tutar}} TL gecikmiş borcunuz var"_s}});

    // One minute before the instalment time, nothing is queued.
    round(at(6, 10, 9, 59));
    EXPECT_TRUE(queued(mgTaksit).isEmpty());
    // At 11:30 both rules are past their times. The 18:00 round that follows must add nothing.
    round(at(6, 10, 11, 30));
    round(at(6, 10, 18, 0));
    EXPECT_EQ(queued(mgTaksit), QStringList{sentNumber(3)});
    // The Turkish default locale gives the date as 13.06.2026 and the amount as 301,5.
    EXPECT_EQ(texts(mgTaksit), QStringList{u"Müşteri 3, 13.06.2026 tarihli 301,5 TL taksidiniz var"_s});
    EXPECT_EQ(queued(mgGecikmisOdeme), QStringList{sentNumber(13)});
    EXPECT_EQ(texts(mgGecikmisOdeme), QStringList{u"5000 TL gecikmiş borcunuz var"_s});
}

// The purchase rule runs in two modes. In the first, each purchase is messaged 30 minutes later,
// once, within the amount and count bounds. In the second, today's purchases are messaged after a
// fixed time of day.
TEST_F(RuleRoundTest, AfterShoppingMessagesEachPurchaseOnceWithinItsWindowAndBounds)
{
    const struct
    {
        const char *key;
        QDateTime when;
        double amount;
        int count;
    } purchases[] = {
        {"A-YESTERDAY", at(6, 9, 18, 0), 100, 1}, // before the first switch-on's window
        {"A-1", at(6, 10, 9, 45), 100, 1},        // in the first window, due at 10:15
        {"A-2", at(6, 10, 10, 5), 100, 2},        // due at 10:35
        {"A-CHEAP", at(6, 10, 10, 6), 5, 1},      // under the amount bound
        {"A-MANY", at(6, 10, 10, 7), 100, 50},    // over the count bound
        {"A-3", at(6, 10, 10, 20), 250, 3},       // due at 10:50
    };
    // n follows the array order, so A-YESTERDAY gets mobile(1), A-1 gets mobile(2), through A-3
    // with mobile(6).
    int n = 0;
    for (const auto &p : purchases)
        insert(u"tAlisVeris"_s, {{u"alisveris_kodu"_s, QString::fromLatin1(p.key)},
                                 {u"gsm"_s, mobile(++n)},
                                 {u"tarih"_s, p.when},
                                 {u"tutar"_s, p.amount},
                                 {u"adet"_s, p.count},
                                 {u"adi"_s, u"Müşteri %1"_s.arg(n)}});
    // The stored "no bound" values stand for none.
    insert(u"tbKSNAlisVeris"_s, {{u"aktif"_s, 1},
                                 {u"gonderme_tipi"_s, 0},
                                 {u"dakika"_s, 30},
                                 {u"tutar_min"_s, 10},
                                 {u"tutar_max"_s, 9999999999.0},
                                 {u"adet_min"_s, -999999},
                                 {u"adet_max"_s, 10},
                                 {u"mesaj"_s, u"Teşekkürler {{adi}}"_s}});

    // Lists are cumulative. A-1 (number 2) becomes due at 10:15. A-2 and A-3 (numbers 3 and 6) are
    // due by 11:00. A-CHEAP and A-MANY never appear.
    const struct
    {
        QDateTime now;
        QStringList queued;
    } steps[] = {
        {at(6, 10, 10, 0), {}},               // first switch-on: purchases from 09:30 on
        {at(6, 10, 10, 20), {sentNumber(2)}},
        {at(6, 10, 10, 20), {sentNumber(2)}}, // the same moment again
        {at(6, 10, 11, 0),
         {sentNumber(2), sentNumber(3), sentNumber(6)}}, // not the out-of-bounds ones
        {at(6, 10, 12, 0), {sentNumber(2), sentNumber(3), sentNumber(6)}},
    };
    // A repeated moment, and a later round with nothing new, must leave the list as it was.
    for (const auto &step : steps) {
        SCOPED_TRACE(step.now.toString().toStdString());
        round(step.now);
        EXPECT_EQ(queued(mgAlisVeris), step.queued);
    }
    // Each messaged purchase is recorded once under its key. trim keeps the comparison independent
    // of any padding in the stored key.
    EXPECT_EQ(firstColumn(erp, u"SELECT trim(AlisVerisId) FROM tbKSNAlisverisGonderilen ORDER BY 1"_s),
              (QStringList{u"A-1"_s, u"A-2"_s, u"A-3"_s}));

    // After a time of day: today's purchases, after that time, once.
    erp.execute(u"UPDATE tbKSNAlisVeris SET gonderme_tipi = 1, saat = :saat"_s,
                {{u"saat"_s, timeOfDay(18, 0)}});
    // Purchase B-1 at 9:00 on 11 June, with number 7, is used for the time-of-day mode set just
    // above.
    insert(u"tAlisVeris"_s, {{u"alisveris_kodu"_s, u"B-1"_s},
                             {u"gsm"_s, mobile(7)},
                             {u"tarih"_s, at(6, 11, 9, 0)},
                             {u"tutar"_s, 50},
                             {u"adet"_s, 1},
                             {u"adi"_s, u"Yedi"_s}});
    // Before 18:00 the rule adds nothing, so only the three earlier rows remain.
    round(at(6, 11, 17, 59));
    EXPECT_EQ(queued(mgAlisVeris).size(), 3);
    // The 18:00 round queues B-1 and the 19:00 round does not repeat it. mid(3) skips the three
    // rows from the first part.
    round(at(6, 11, 18, 0));
    round(at(6, 11, 19, 0));
    EXPECT_EQ(queued(mgAlisVeris).mid(3), QStringList{sentNumber(7)});
}

// An order approved yesterday is not messaged. Orders approved today are messaged in the first
// round after their approval, and once only.
TEST_F(RuleRoundTest, APrepaidOrderIsMessagedOnceAsSoonAsItIsApprovedToday)
{
    insert(u"tSiparis"_s,
           {{u"siparis_kodu"_s, 1}, {u"gsm"_s, mobile(1)}, {u"onay_tarihi"_s, at(6, 9, 16, 0)}});
    insert(u"tSiparis"_s,
           {{u"siparis_kodu"_s, 2}, {u"gsm"_s, mobile(2)}, {u"onay_tarihi"_s, at(6, 10, 8, 0)}});
    insert(u"tbKSNOnOdemeliSiparis"_s,
           {{u"aktif"_s, 1}, {u"mesaj"_s, u"{{siparis_kodu}} numaralı siparişiniz onaylandı"_s}});
    // The 9:00 round picks up order 2, approved at 8:00 that day. Order 3 is inserted afterwards,
    // at 9:01.
    round(at(6, 10, 9, 0));
    insert(u"tSiparis"_s,
           {{u"siparis_kodu"_s, 3}, {u"gsm"_s, mobile(3)}, {u"onay_tarihi"_s, at(6, 10, 9, 1)}});
    // The 9:02 round adds order 3 and the 9:03 round adds nothing.
    round(at(6, 10, 9, 2));
    round(at(6, 10, 9, 3));
    EXPECT_EQ(queued(mgOnOdemeliSiparis), (QStringList{sentNumber(2), sentNumber(3)}));
    EXPECT_EQ(texts(mgOnOdemeliSiparis).first(), u"2 numaralı siparişiniz onaylandı"_s);
    // The run is recorded at the last round's time even though that round queued nothing.
    EXPECT_EQ(RuleRuns::lastRun(erp, u"on_odemeli_siparis"_s), at(6, 10, 9, 3));
}

// Each user gets today's turnover for the stores linked to them. A second round within the same
// hour adds nothing, and the next hour sends again.
TEST_F(RuleRoundTest, TheTurnoverGoesToTheUsersOfEachStoreOnTheHour)
{
    insert(u"tCiro"_s, {{u"depo_kodu"_s, u"M001"_s},
                        {u"gun"_s, at(6, 10, 0, 0)},
                        {u"brut_ciro"_s, 12345.5},
                        {u"net_satis"_s, 10000}});
    insert(u"tCiro"_s, {{u"depo_kodu"_s, u"M002"_s},
                        {u"gun"_s, at(6, 10, 0, 0)},
                        {u"brut_ciro"_s, 800},
                        {u"net_satis"_s, 700}});
    // Yesterday's row for M001; its 99999 must not show up in today's text.
    insert(u"tCiro"_s, {{u"depo_kodu"_s, u"M001"_s},
                        {u"gun"_s, at(6, 9, 0, 0)},
                        {u"brut_ciro"_s, 99999},
                        {u"net_satis"_s, 99999}});
    insert(u"tbKSNYetkiliKullanici"_s, {{u"adi"_s, u"Bir"_s}, {u"cep_telefonu"_s, mobile(1)}});
    insert(u"tbKSNYetkiliKullanici"_s, {{u"adi"_s, u"İki"_s}, {u"cep_telefonu"_s, mobile(2)}});
    insert(u"tbKSNYetkiliKullanici"_s, {{u"adi"_s, u"Üç"_s}, {u"cep_telefonu"_s, mobile(3)}});
    // User 1 is linked to store m001 in lower case and still gets M001's figures. The text then
    // shows the code as the link spells it.
    insert(u"tbKSNYetkiliKullaniciDepo"_s, {{u"yetkili_kullanici_id"_s, 1}, {u"depo_kodu"_s, u"m001"_s}});
    insert(u"tbKSNYetkiliKullaniciDepo"_s, {{u"yetkili_kullanici_id"_s, 1}, {u"depo_kodu"_s, u"M002"_s}});
    insert(u"tbKSNYetkiliKullaniciDepo"_s, {{u"yetkili_kullanici_id"_s, 2}, {u"depo_kodu"_s, u"M002"_s}});
    insert(u"tbKSNYetkiliKullaniciDepo"_s, {{u"yetkili_kullanici_id"_s, 3}, {u"depo_kodu"_s, u"M009"_s}});
    insert(u"tbKSNPerakende"_s, {{u"aktif"_s, 1}, {u"gonderme_tipi"_s, 0}, {u"net_satis_gonder"_s, 1}});

    // The text is stamped with this round's time, 14:20. The round at 14:59 falls in the same hour
    // and queues nothing more.
    round(at(6, 10, 14, 20));
    round(at(6, 10, 14, 59));
    // User 3's only store, M009, has no turnover rows, so user 3 gets no message.
    EXPECT_EQ(queued(mgPerakende), (QStringList{sentNumber(1), sentNumber(2)})) << "store M009 sold nothing";
    EXPECT_EQ(texts(mgPerakende).first(),
              u"10.06.2026 14:20 itibarıyla günün cirosu\nm001: 12.345,50 TL, net satış 10.000,00 TL\n"
              "M002: 800,00 TL, net satış 700,00 TL"_s);
    // At 15:00 both users are messaged again, which brings the total to four rows.
    round(at(6, 10, 15, 0));
    EXPECT_EQ(queued(mgPerakende).size(), 4);
}

// Five recipients per rule. Index 0 is a valid number, index 1 is invalid, index 2 repeats index
// 0, index 3 has an empty name for the birthday, and index 4 is on the opt-out list.
TEST_F(RuleRoundTest, TheReviewLeavesOutBadNumbersRepeatsAndGapsAndTheOptOutListOnlyCommercialMessages)
{
    const QString numbers[] = {mobile(1), u"12345"_s, mobile(1), mobile(4), mobile(5)};
    for (int i = 0; i < 5; ++i) {
        insert(u"tOzelGun"_s, {{u"tur"_s, 1},
                               {u"tarih"_s, QDate(1980, 6, 10).startOfDay()},
                               {u"gsm"_s, numbers[i]},
                               {u"adi"_s, i == 3 ? QString() : u"Ad %1"_s.arg(i)}});
        insert(u"tTaksit"_s, {{u"taksit_kodu"_s, i},
                              {u"gsm"_s, numbers[i]},
                              {u"vade_tarihi"_s, at(6, 10, 0, 0)},
                              {u"adi"_s, u"Ad %1"_s.arg(i)}});
    }
    // Only mobile(5) is opted out. Birthdays drop it, while the instalment reminder still queues
    // it.
    addToOptOutList(erp, {mobile(5)}, u"test"_s);
    insert(u"tbKSNOzelGun"_s, {{u"dogum_gunu_gonder"_s, 1},
                               {u"dogum_gunu_saat"_s, timeOfDay(9, 0)},
                               {u"dogum_gunu_mesaj"_s, u"İyi ki doğdunuz {{adi}}"_s}});
    // kalan_gun 0 selects instalments due today, and every vade_tarihi here is 10 June.
    insert(u"tbKSNTaksit"_s, {{u"aktif"_s, 1},
                              {u"saat"_s, timeOfDay(9, 0)},
                              {u"kalan_gun"_s, 0},
                              {u"mesaj"_s, u"Bugün taksit gününüz {{adi}}"_s}});

    const std::vector<RuleOutcome> outcomes = round(at(6, 10, 9, 30));
    // Only mobile(1) passes all four checks for the birthday rule.
    EXPECT_EQ(queued(mgDogumGunu), QStringList{sentNumber(1)});
    // The instalment rows all carry a name, so only the invalid number and the repeat are dropped
    // there.
    EXPECT_EQ(queued(mgTaksit), (QStringList{sentNumber(1), sentNumber(4), sentNumber(5)}));
    const RuleOutcome birthdays = outcome(outcomes, RuleKind::OzelGunler);
    EXPECT_EQ(birthdays.messages, 1);
    // The review summary counts each reason for leaving a recipient out, four in total.
    EXPECT_EQ(birthdays.leftOut,
              u"4 alıcı gönderimden çıkarılacak: 1 numara geçersiz, 1 numara listede tekrar "
              "ediyor, 1 mesajda boş kalan şablon, 1 ret listesinde"_s);
    EXPECT_TRUE(birthdays.logLine().contains(u"1 messages queued"_s)) << birthdays.logLine().toStdString();
}

// One view is missing and another lacks columns. Both rules fail with a message naming what is
// missing, record no run, and leave the remaining rules to run and queue normally.
TEST_F(RuleRoundTest, AMissingViewIsReportedAndTheOtherRulesStillRun)
{
    erp.execute(u"DROP VIEW vwKSNAlisVeris"_s);
    erp.execute(u"DROP VIEW vwKSNTaksit"_s);
    // The new view keeps only three columns, so musteri_kodu and tutar cannot be found.
    erp.execute(u"CREATE VIEW vwKSNTaksit AS SELECT taksit_kodu, gsm, vade_tarihi FROM tTaksit"_s);
    insert(u"tSiparis"_s,
           {{u"siparis_kodu"_s, 1}, {u"gsm"_s, mobile(1)}, {u"onay_tarihi"_s, at(6, 10, 8, 0)}});
    insert(u"tbKSNAlisVeris"_s,
           {{u"aktif"_s, 1}, {u"gonderme_tipi"_s, 0}, {u"dakika"_s, 0}, {u"mesaj"_s, u"x"_s}});
    insert(u"tbKSNTaksit"_s,
           {{u"aktif"_s, 1}, {u"saat"_s, timeOfDay(9, 0)}, {u"kalan_gun"_s, 0}, {u"mesaj"_s, u"x"_s}});
    insert(u"tbKSNOnOdemeliSiparis"_s, {{u"aktif"_s, 1}, {u"mesaj"_s, u"Onaylandı"_s}});

    const std::vector<RuleOutcome> outcomes = round(at(6, 10, 9, 30));
    const RuleOutcome purchases = outcome(outcomes, RuleKind::AlisVeris);
    EXPECT_EQ(purchases.state, RuleOutcome::State::Failed);
    // The log line for a failed rule is "not run:" followed by the error text.
    EXPECT_EQ(purchases.logLine(), u"rule Alış Veriş Sonrası: not run: vwKSNAlisVeris görünümü bulunamadı"_s);
    EXPECT_EQ(outcome(outcomes, RuleKind::Taksit).error,
              u"vwKSNTaksit görünümünde musteri_kodu, tutar sütunları bulunamadı"_s);
    // A failed rule records no run, so the next round will try it again.
    EXPECT_FALSE(RuleRuns::lastRun(erp, u"alisveris_sonrasi"_s).isValid());
    EXPECT_FALSE(RuleRuns::lastRun(erp, u"taksit_hatirlatma"_s).isValid());
    EXPECT_EQ(queued(mgOnOdemeliSiparis), QStringList{sentNumber(1)});
    // The prepaid order's row is the only one queued in the whole round.
    EXPECT_EQ(erp.scalar(u"SELECT COUNT(*) FROM tbKSNListe"_s).toInt(), 1);
}

// Messages are queued and the run is recorded together. If the recording fails, the queued rows
// and the messaged marks are gone as well, so a retry queues each message once.
TEST_F(RuleRoundTest, AFailureBetweenQueueingAndRecordingLeavesNothingToSendTwice)
{
    insert(u"tSiparis"_s,
           {{u"siparis_kodu"_s, 1}, {u"gsm"_s, mobile(1)}, {u"onay_tarihi"_s, at(6, 10, 8, 0)}});
    insert(u"tTaksit"_s, {{u"taksit_kodu"_s, 1}, {u"gsm"_s, mobile(2)}, {u"vade_tarihi"_s, at(6, 10, 0, 0)}});
    insert(u"tbKSNOnOdemeliSiparis"_s, {{u"aktif"_s, 1}, {u"mesaj"_s, u"Onaylandı"_s}});
    insert(u"tbKSNTaksit"_s,
           {{u"aktif"_s, 1}, {u"saat"_s, timeOfDay(9, 0)}, {u"kalan_gun"_s, 0}, {u"mesaj"_s, u"x"_s}});
    // Called before the trigger exists, so setting up the run-record row is not blocked. The
    // trigger stops only later updates.
    RuleRuns::prepare(erp);
    // The recording of the run fails after the messages were queued, as a crash there would end it.
    erp.execute(
        u"CREATE TRIGGER tKaza BEFORE UPDATE ON tbKSNSonKontrol BEGIN SELECT RAISE(ABORT, 'kaza'); END"_s);
    const std::vector<RuleOutcome> failed = round(at(6, 10, 9, 30));
    EXPECT_EQ(outcome(failed, RuleKind::Taksit).state, RuleOutcome::State::Failed);
    EXPECT_EQ(outcome(failed, RuleKind::OnOdemeliSiparis).state, RuleOutcome::State::Failed);
    // Neither the queued rows nor the order's messaged mark survive the failed recording.
    EXPECT_EQ(erp.scalar(u"SELECT COUNT(*) FROM tbKSNListe"_s).toInt(), 0);
    EXPECT_EQ(erp.scalar(u"SELECT COUNT(*) FROM tbKSNOnOdemeliSiparisGonderilen"_s).toInt(), 0);

    erp.execute(u"DROP TRIGGER tKaza"_s);
    // With the trigger dropped, the 9:31 round queues both messages and the 9:32 round repeats
    // neither.
    round(at(6, 10, 9, 31));
    round(at(6, 10, 9, 32));
    EXPECT_EQ(queued(mgOnOdemeliSiparis), QStringList{sentNumber(1)});
    EXPECT_EQ(queued(mgTaksit), QStringList{sentNumber(2)});
}

// A dry run reports what each rule would do but writes nothing, so the database snapshot must not
// change.
TEST_F(RuleRoundTest, ADryRunTellsWhatWouldBeQueuedAndWritesNothing)
{
    insert(u"tSiparis"_s,
           {{u"siparis_kodu"_s, 1}, {u"gsm"_s, mobile(1)}, {u"onay_tarihi"_s, at(6, 10, 8, 0)}});
    insert(u"tbKSNOnOdemeliSiparis"_s,
           {{u"aktif"_s, 1}, {u"mesaj"_s, u"Siparişiniz {{siparis_kodu}} onaylandı"_s}});
    insert(u"tbKSNTaksit"_s,
           {{u"aktif"_s, 1}, {u"saat"_s, timeOfDay(11, 0)}, {u"kalan_gun"_s, 0}, {u"mesaj"_s, u"x"_s}});
    const QStringList before = databaseSnapshot(erp);
    const std::vector<RuleOutcome> outcomes = round(at(6, 10, 9, 30), RuleRoundMode::DryRun);
    EXPECT_EQ(databaseSnapshot(erp), before);
    // logLine(true) adds each message that would be queued, as the sent number followed by its
    // text.
    EXPECT_EQ(
        outcome(outcomes, RuleKind::OnOdemeliSiparis).logLine(true),
        u"rule Ön Ödemeli Sipariş Onay: 1 messages would be queued\n    %1: Siparişiniz 1 onaylandı"_s.arg(
            sentNumber(1)));
    // The instalment time is 11:00, so at 9:30 the line gives the due time.
    EXPECT_EQ(outcome(outcomes, RuleKind::Taksit).logLine(),
              u"rule Taksit Hatırlatma: not due (due at 11:00)"_s);
    // No retail settings row was inserted, so that rule reports off.
    EXPECT_EQ(outcome(outcomes, RuleKind::Perakende).logLine(), u"rule Perakende Satış: off"_s);
}

// Two connections to the same database stand in for two senders. For each call, only the first of
// the two succeeds.
TEST_F(RuleRoundTest, OfTwoSendersOnlyOneRecordsARunOrMarksAnEvent)
{
    Connection other(u"other"_s);
    other.open(db.params());
    // Preparing twice, once from each connection, still leaves a single run-record row.
    RuleRuns::prepare(erp);
    RuleRuns::prepare(other);
    EXPECT_EQ(erp.scalar(u"SELECT COUNT(*) FROM tbKSNSonKontrol"_s).toInt(), 1);
    // Both calls pass the same 9:00 value. Only the first returns true, and the other connection's
    // 9:31 is not kept.
    EXPECT_TRUE(RuleRuns::record(erp, u"taksit_hatirlatma"_s, at(6, 10, 9, 30), at(6, 10, 9, 0)));
    EXPECT_FALSE(RuleRuns::record(other, u"taksit_hatirlatma"_s, at(6, 10, 9, 31), at(6, 10, 9, 0)));
    // Marking the same key from the second connection returns false. This holds for the text key
    // here and for the integer key below.
    EXPECT_TRUE(RuleRuns::markMessaged(erp, u"tbKSNAlisverisGonderilen"_s, u"AlisVerisId"_s, u"A-1"_s));
    EXPECT_FALSE(RuleRuns::markMessaged(other, u"tbKSNAlisverisGonderilen"_s, u"AlisVerisId"_s, u"A-1"_s));
    EXPECT_TRUE(RuleRuns::markMessaged(erp, u"tbKSNOnOdemeliSiparisGonderilen"_s, u"SiparisId"_s, 7));
    EXPECT_FALSE(RuleRuns::markMessaged(other, u"tbKSNOnOdemeliSiparisGonderilen"_s, u"SiparisId"_s, 7));
    // The other connection reads the run recorded through the first one.
    EXPECT_EQ(RuleRuns::lastRun(other, u"taksit_hatirlatma"_s), at(6, 10, 9, 30));
}
