/*
 * Fills the demo ERP database's store and customer tables with rows drawn from fixed name and
 * store lists. createDemoErpTables creates both tables, inserts every store, then draws each
 * customer's store, birthday, name, mobile number and balance from one generator with a fixed
 * seed, so the order of the draws alone decides the rows. writtenMobile draws from that same
 * generator, so any change to how many draws it or the loop makes shifts every later customer.
 */
#include "DemoData.h"

#include "platform/data/Connection.h"
#include "platform/data/Statement.h"

#include <QDate>
#include <QRandomGenerator>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

const QStringList FirstNames = {
    u"Ahmet"_s, u"Mehmet"_s, u"Mustafa"_s, u"Ali"_s,    u"Hüseyin"_s, u"Hasan"_s, u"İbrahim"_s,
    u"Murat"_s, u"Ömer"_s,   u"Emre"_s,    u"Çağrı"_s,  u"Oğuz"_s,    u"Şükrü"_s, u"Burak"_s,
    u"Fatma"_s, u"Ayşe"_s,   u"Emine"_s,   u"Hatice"_s, u"Zeynep"_s,  u"Elif"_s,  u"Şerife"_s,
    u"Özlem"_s, u"Gül"_s,    u"Büşra"_s,   u"İrem"_s,   u"Çiğdem"_s,  u"Ebru"_s,  u"Derya"_s,
};

const QStringList LastNames = {
    u"Yılmaz"_s, u"Kaya"_s,  u"Demir"_s,   u"Şahin"_s,  u"Çelik"_s, u"Yıldız"_s, u"Yıldırım"_s,
    u"Öztürk"_s, u"Aydın"_s, u"Özdemir"_s, u"Arslan"_s, u"Doğan"_s, u"Kılıç"_s,  u"Aslan"_s,
    u"Çetin"_s,  u"Kara"_s,  u"Koç"_s,     u"Kurt"_s,   u"Özkan"_s, u"Şimşek"_s, u"Güneş"_s,
};

// One row of tbDepo plus the city that goes into each customer's sSehir; the city is not stored in
// tbDepo itself.
struct Store
{
    const char16_t *code;
    const char16_t *name;
    const char16_t *city;
};

// The last one has no code, as such rows do turn up in real store tables.
const Store Stores[] = {
    {u"M001", u"Kadıköy Mağazası", u"İstanbul"},
    {u"M002", u"Beşiktaş Mağazası", u"İstanbul"},
    {u"M003", u"Bakırköy Mağazası", u"İstanbul"},
    {u"M004", u"Üsküdar Mağazası", u"İstanbul"},
    {u"M005", u"Ankara Kızılay", u"Ankara"},
    {u"M006", u"Ankara Çankaya", u"Ankara"},
    {u"M007", u"İzmir Alsancak", u"İzmir"},
    {u"M008", u"İzmir Karşıyaka", u"İzmir"},
    {u"M009", u"Bursa Nilüfer", u"Bursa"},
    {u"M010", u"Antalya Muratpaşa", u"Antalya"},
    {u"M011", u"Eskişehir Odunpazarı", u"Eskişehir"},
    {u"D001", u"Merkez Depo", u"İstanbul"},
    {u"    ", u"Tanımsız Depo", u""},
};

// A mobile number as a shop assistant might have typed it; a few are unusable on purpose.
QString writtenMobile(QRandomGenerator &random)
{
    // Builds ten digits from a three-digit code between 530 and 555 and seven zero-padded digits;
    // for example 532 and 1234567 give "5321234567", which splits into a "532", b "123", c "45"
    // and d "67".
    const int operatorCode = 530 + random.bounded(26);
    const int rest = random.bounded(10'000'000);
    const QString digits = QStringLiteral("%1%2").arg(operatorCode).arg(rest, 7, 10, QLatin1Char('0'));
    const QString a = digits.left(3), b = digits.mid(3, 3), c = digits.mid(6, 2), d = digits.mid(8, 2);
    // The eight spellings are equally likely. In case 6, one time in four, only the middle groups
    // such as "123 45" are returned. In the default case an empty string is returned one time in
    // three.
    switch (random.bounded(8)) {
    case 0:
        return u'0' + digits;
    case 1:
        return QStringLiteral("0%1 %2 %3 %4").arg(a, b, c, d);
    case 2:
        return QStringLiteral("%1-%2-%3%4").arg(a, b, c, d);
    case 3:
        return QStringLiteral("+90 %1 %2 %3 %4").arg(a, b, c, d);
    case 4:
        return QStringLiteral("(0%1) %2 %3 %4").arg(a, b, c, d);
    case 5:
        return u"90" + digits;
    case 6:
        return random.bounded(4) == 0 ? QStringLiteral("%1 %2").arg(b, c) : u'0' + digits;
    default:
        return random.bounded(3) == 0 ? QString() : QStringLiteral("0%1.%2.%3.%4").arg(a, b, c, d);
    }
}

} // namespace

void createDemoErpTables(Connection &erp, int customers)
{
    erp.execute(QStringLiteral("CREATE TABLE tbDepo (sDepo char(4) PRIMARY KEY, sAciklama varchar(60))"));
    erp.execute(QStringLiteral(
        "CREATE TABLE tbMusteri (nMusteriID integer PRIMARY KEY AUTOINCREMENT, sKodu varchar(20), "
        "sAdi varchar(50), sSoyadi varchar(50), sCepTelefonu varchar(30), "
        "dteDogumTarihi datetime, sDepo char(4), lBakiye money, sSehir varchar(30))"));

    Transaction transaction(erp);
    Statement store(erp, QStringLiteral("INSERT INTO tbDepo (sDepo, sAciklama) VALUES (:kod, :ad)"));
    // Every entry is inserted, the codeless one included, so tbDepo holds the whole of Stores.
    for (const Store &s : Stores)
        store.execute({{QStringLiteral("kod"), QString::fromUtf16(s.code)},
                       {QStringLiteral("ad"), QString::fromUtf16(s.name)}});

    Statement customer(erp,
                       QStringLiteral("INSERT INTO tbMusteri (sKodu, sAdi, sSoyadi, sCepTelefonu, "
                                      "dteDogumTarihi, sDepo, lBakiye, sSehir) "
                                      "VALUES (:kodu, :adi, :soyadi, :tel, :dogum, :depo, :bakiye, :sehir)"));
    // Fixed seed: as long as the draws below keep their order, every run produces the same
    // customers.
    QRandomGenerator random(1055);
    const QDate today = QDate::currentDate();
    for (int i = 1; i <= customers; ++i) {
        // bounded(size - 1) leaves out the last entry, so no customer gets the codeless store; the
        // central depot can still be drawn.
        const Store &s = Stores[random.bounded(int(std::size(Stores)) - 1)];
        // About one customer in twenty has a birthday today, so that a birthday query finds someone.
        const int year = 1950 + random.bounded(56);
        // Years run from 1950 to 2005. An ordinary birthday is 1 January plus 0 to 364 days, so 31
        // December of a leap year never comes up. If today is 29 February and the drawn year is
        // not a leap year, the date is invalid and the year is rounded down to a multiple of four,
        // for example 1953 to 1952; every such year in this range is a leap year.
        QDate birthday = random.bounded(20) == 0 ? QDate(year, today.month(), today.day())
                                                 : QDate(year, 1, 1).addDays(random.bounded(365));
        // Today being 29 February, the customer is born in a leap year.
        if (!birthday.isValid())
            birthday = QDate(year - year % 4, today.month(), today.day());
        // The braced list is evaluated left to right, so the name, surname, number, NULL-birthday
        // check and balance are drawn in that order. One customer in fifteen gets a NULL birthday,
        // codes run C00001, C00002 and so on, and balances span -500.00 to 4499.99 in steps of one
        // cent.
        customer.execute({
            {QStringLiteral("kodu"), QStringLiteral("C%1").arg(i, 5, 10, QLatin1Char('0'))},
            {QStringLiteral("adi"), FirstNames.at(random.bounded(FirstNames.size()))},
            {QStringLiteral("soyadi"), LastNames.at(random.bounded(LastNames.size()))},
            {QStringLiteral("tel"), writtenMobile(random)},
            {QStringLiteral("dogum"), random.bounded(15) == 0 ? QVariant() : QVariant(birthday.startOfDay())},
            {QStringLiteral("depo"), QString::fromUtf16(s.code)},
            {QStringLiteral("bakiye"), random.bounded(500'000) / 100.0 - 500.0},
            {QStringLiteral("sehir"), QString::fromUtf16(s.city)},
        });
    }
    // Reached only when every insert has succeeded; the CREATE TABLE statements ran before the
    // transaction began.
    transaction.commit();
}
