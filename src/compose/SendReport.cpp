/*
 * Turns the outcome of a finished send into the text shown to the operator, and wraps a send as
 * background work. sendReport picks one of three forms: every message answered, nothing reached
 * the gateway, or a list of the outcomes that occurred. sendWork captures the list and settings by
 * value and writes the report through a shared string that the caller reads once the job has
 * ended.
 */
#include "SendReport.h"

#include <QStringList>

QString sendReport(const TSendResult &result)
{
    // The gateway's reason is appended only to the two forms below that report a problem, never to
    // the all-answered texts.
    const QString reason =
        result.Hata.isEmpty() ? QString() : QStringLiteral("\n\nSMS servisinin yanıtı: ") + result.Hata;
    // When every message got an answer, the text names only the successes or only the refusals.
    // For example, Toplam 10 with Basarisiz 3 reports the three that failed and does not mention
    // the seven that went.
    if (result.allAnswered()) {
        if (result.Basarisiz == 0)
            return QStringLiteral("Toplam %1 SMS paketinden %2 SMS paketi başarıyla gönderilmiştir.")
                .arg(result.Toplam)
                .arg(result.Basarili);
        return QStringLiteral(
                   "Toplam %1 SMS paketinden %2 SMS paketi gönderilemedi! Detaylı bilgi için SMS Liste "
                   "raporlarını inceleyiniz!")
            .arg(result.Toplam)
            .arg(result.Basarisiz);
    }
    // Nothing reached the gateway: the rows are in the failed list, and a new press sends each once.
    if (result.Gonderilemedi == result.queued())
        return QStringLiteral(
                   "SMS gönderme işlemi başarısız oldu. SMS hesap ayarlarını ve Internet bağlantınızı "
                   "kontrol ediniz ve tekrar deneyiniz!") +
               reason;

    // Each outcome with a count above zero becomes one clause, and zero counts are dropped. For
    // example, 5 sent, 0 refused, 2 not sent gives two clauses.
    QStringList parts;
    const auto add = [&parts](int count, const QString &text) {
        if (count > 0)
            parts.append(text.arg(count));
    };
    add(result.Basarili, QStringLiteral("%1 SMS paketi başarıyla gönderildi"));
    add(result.Basarisiz, QStringLiteral("%1 SMS paketi SMS servisince reddedildi"));
    add(result.Gonderilemedi, QStringLiteral("%1 SMS paketi gönderilemedi"));
    add(result.Iptal, QStringLiteral("%1 SMS paketi iptal edildiği için gönderilmedi"));
    add(result.Bilinmeyen, QStringLiteral("%1 SMS paketinin sonucu bilinmiyor"));
    // The last clause is joined with "ve" and the rest with commas. Sent 5, not sent 2 and unknown
    // 1 gives "…5 … gönderildi, 2 … gönderilemedi ve 1 … bilinmiyor."
    const QString last = parts.takeLast();
    // This total is queued(), not Toplam, so it is the same count the nothing-reached check
    // compares against.
    QString text = QStringLiteral("Toplam %1 SMS paketinden ").arg(result.queued());
    if (!parts.isEmpty())
        text += parts.join(QStringLiteral(", ")) + QStringLiteral(" ve ");
    text += last + u'.';
    if (result.Bilinmeyen > 0)
        text += QStringLiteral(
            "\n\nSonucu bilinmeyen mesajlar SMS Listeleri'nde \"Sonucu Bilinmeyen SMS\" altındadır; "
            "müşteriye ikinci kez gitmemesi için tekrar göndermeden önce SMS servisinden "
            "kontrol ediniz.");
    return text + reason;
}

BackgroundJob::Work sendWork(TSMSItemList list, const TSMSAyarlari &account, const GatewayEndpoint &gateway,
                             bool oneToMany, std::shared_ptr<QString> report)
{
    // The list is moved into the work and the account and gateway are copied, so the work does not
    // depend on the caller's objects. The report pointer is shared with whoever reads the result.
    return [list = std::move(list), account, gateway, oneToMany, report](Connection &connection,
                                                                         JobControl &control) {
        *report = sendReport(TSMSGonder(connection, account, gateway).send(list, oneToMany, &control));
    };
}
