/*
 * Returns tbKSNListe rows to status 0 through one UPDATE shape, which also clears the claim owner
 * and its expiry. resendMessages runs that shape once per id through a prepared statement;
 * releaseAbandonedMessages runs it once for every expired claim.
 */
#include "MessageQueue.h"

#include "SMSConstV2.h"
#include "platform/data/Connection.h"
#include "platform/data/Statement.h"

namespace {

// The rows the condition selects go back to 0 with `aciklama` and whatever else `assignments` sets.
QString backToPending(const QString &assignments, const QString &condition)
{
    // `assignments` is appended straight after the aciklama assignment, so it must be empty or
    // begin with a comma, as both callers' texts do.
    return QStringLiteral("UPDATE tbKSNListe SET durum = %1, talep_sahibi = NULL, talep_bitis = NULL, "
                          "aciklama = :aciklama")
               .arg(int(mdBeklemede)) +
           assignments + QStringLiteral(" WHERE ") + condition;
}

} // namespace

int resendMessages(Connection &connection, const QList<QVariant> &ids, const QVariant &later)
{
    // With `later` given, gonderme_bitis is left as it stood, and hemen_gonder 0 makes the row
    // wait for that start time.
    const QString timing =
        later.isNull()
            ? QStringLiteral(", gonderme_baslangic = NULL, gonderme_bitis = NULL, hemen_gonder = 1")
            : QStringLiteral(", gonderme_baslangic = :baslangic, hemen_gonder = 0");
    Statement update(connection, backToPending(timing, QStringLiteral("id = :id")));
    int changed = 0;
    for (const QVariant &id : ids) {
        QVariantMap params{{QStringLiteral("aciklama"), QStringLiteral("Tekrar gönderilecek")},
                           {QStringLiteral("id"), id}};
        if (!later.isNull())
            params.insert(QStringLiteral("baslangic"), later);
        // numRowsAffected can be -1 when the driver cannot tell. qMax keeps such a row from
        // lowering the count, and a vanished id adds 0.
        changed += qMax(0, update.execute(params).numRowsAffected());
    }
    return changed;
}

int releaseAbandonedMessages(Connection &connection, const QDateTime &now)
{
    // Only status 5 is released. A row its sender has already turned to 4 keeps its claim, so it
    // is never sent a second time from here.
    return connection.execute(
        backToPending({}, QStringLiteral("durum = %1 AND talep_bitis < :simdi").arg(int(mdSirada))),
        {{QStringLiteral("aciklama"), QStringLiteral("Yarıda kalan bir gönderimden sıraya geri alındı")},
         {QStringLiteral("simdi"), now}});
}
