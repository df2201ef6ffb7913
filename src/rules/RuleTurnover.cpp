/*
 * Builds the store turnover messages. It sums the view's gross and net figures per store key,
 * reads each authorised user's phone and stores ordered by user, and writes one immediate retail
 * message per user listing each of their stores. Store codes are matched trimmed and upper-cased,
 * so padded or differently cased codes meet.
 */
#include "RuleTurnover.h"

#include "platform/data/Connection.h"
#include "platform/data/DataSet.h"

#include <QLocale>
#include <QMap>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

struct Sales
{
    double gross = 0;
    double net = 0;
};

struct Recipient
{
    QString phone;
    QStringList stores;
};

// Store codes as keys: char(4) pads them, and the users' codes may differ in case.
QString storeKey(const QString &code)
{
    return code.trimmed().toUpper();
}

} // namespace

TSMSItemList turnoverMessages(Connection &erp, const DataSet &turnover, bool netSales, const QDateTime &now)
{
    QMap<QString, Sales> stores;
    const int code = turnover.requireFieldIndex(u"depo_kodu"_s);
    const int gross = turnover.requireFieldIndex(u"brut_ciro"_s);
    const int net = turnover.requireFieldIndex(u"net_satis"_s);
    for (int row = 0; row < turnover.rowCount(); ++row) {
        // Several rows for one store add up; rows with a blank code gather under the empty key.
        Sales &sales = stores[storeKey(turnover.value(row, code).toString())];
        sales.gross += turnover.value(row, gross).toDouble();
        sales.net += turnover.value(row, net).toDouble();
    }

    std::vector<Recipient> recipients;
    int lastUser = -1;
    QSqlQuery users = erp.query(u"SELECT k.id, k.cep_telefonu, d.depo_kodu FROM tbKSNYetkiliKullanici k "
                                "JOIN tbKSNYetkiliKullaniciDepo d ON d.yetkili_kullanici_id = k.id "
                                "ORDER BY k.id, d.id"_s);
    while (users.next()) {
        // Rows come ordered by user id, so a change of id starts a new recipient. The empty check
        // covers a first user whose id happens to equal the -1 start value.
        if (users.value(0).toInt() != lastUser || recipients.empty()) {
            lastUser = users.value(0).toInt();
            recipients.push_back({users.value(1).toString(), {}});
        }
        const QString store = users.value(2).toString().trimmed();
        // A store listed twice for one user, in any letter case, appears once; blank codes are
        // skipped.
        if (!store.isEmpty() && !recipients.back().stores.contains(store, Qt::CaseInsensitive))
            recipients.back().stores.append(store);
    }

    const QLocale locale;
    const auto money = [&locale](double value) -> QString {
        return locale.toString(value, 'f', 2) + u" TL"_s;
    };
    TSMSItemList messages;
    for (const Recipient &recipient : recipients) {
        QStringList lines;
        bool sold = false;
        for (const QString &store : recipient.stores) {
            const auto found = stores.constFind(storeKey(store));
            // A store missing from the view still gets a line with zero amounts. Only a store
            // present in the view makes the user worth a message.
            sold = sold || found != stores.cend();
            const Sales sales = found == stores.cend() ? Sales{} : *found;
            lines.append(netSales ? u"%1: %2, net satış %3"_s.arg(store, money(sales.gross), money(sales.net))
                                  : u"%1: %2"_s.arg(store, money(sales.gross)));
        }
        // A user with no stores, or with none in the view, gets no message.
        if (!sold)
            continue;
        TSMSItem item;
        item.MesajGrubu = mgPerakende;
        item.GSM = recipient.phone;
        item.Mesaj = MesajMetniHazirla(
            u"%1 itibarıyla günün cirosu\n"_s.arg(locale.toString(now, u"dd.MM.yyyy HH:mm"_s)) +
                lines.join(u'\n'),
            {}, {}, {}, {}, {}, {});
        // The message is marked for immediate sending and carries `now` as its time of recording.
        item.HemenGonder = true;
        item.KayitTarihi = now;
        messages.push_back(item);
    }
    return messages;
}
