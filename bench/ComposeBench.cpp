// Building the message list of a bulk send to 100,000 recipients: the text read once, then for every
// recipient filled with three of its values, escaped and made into a message item. The values stand for
// the texts the recipient grid shows and are made beforehand; the filling alone is measured beside it, and
// the review of the same list (filling, gaps, SMS parts, number checks, repeats and an opt-out list of
// 100,000 numbers) after it.
#include "compose/MessageTemplate.h"
#include "compose/SendReview.h"

#include <benchmark/benchmark.h>
#include <vector>

namespace {

constexpr int Recipients = 100'000;

const QString Text = QStringLiteral("Sayın {{Adı}} {{Soyadı}}, {{Borç}} TL tutarındaki ödemeniz için "
                                    "teşekkür ederiz. İyi günler & bol kazançlar!");

// The columns of a customer query, as the placeholders the form offers for them.
const QList<MessageTemplate::Placeholder> Placeholders = {
    {QStringLiteral("{{Adı}}"), QStringLiteral("ADI")},
    {QStringLiteral("{{Soyadı}}"), QStringLiteral("SOYADI")},
    {QStringLiteral("{{Cep Telefonu}}"), QStringLiteral("CEP")},
    {QStringLiteral("{{Şehir}}"), QStringLiteral("SEHIR")},
    {QStringLiteral("{{Borç}}"), QStringLiteral("BORC")},
    {QStringLiteral("{{Doğum Tarihi}}"), QStringLiteral("DOGUM_TARIHI")},
};

struct Recipient
{
    QString gsm;
    QHash<QString, QString> shown; // field -> display text
};

std::vector<Recipient> recipients()
{
    const QString names[] = {QStringLiteral("Ayşe"), QStringLiteral("Mehmet"), QStringLiteral("Çağrı"),
                             QStringLiteral("Gülşen")};
    const QString surnames[] = {QStringLiteral("Yılmaz"), QStringLiteral("O'Brien"), QStringLiteral("Öztürk"),
                                QStringLiteral("Kaya & Oğulları")};
    std::vector<Recipient> result;
    result.reserve(Recipients);
    for (int i = 0; i < Recipients; ++i) {
        Recipient recipient;
        recipient.gsm = QStringLiteral("0532%1").arg(i, 7, 10, QLatin1Char('0'));
        recipient.shown = {{QStringLiteral("ADI"), names[i % 4]},
                           {QStringLiteral("SOYADI"), surnames[i % 4]},
                           {QStringLiteral("CEP"), recipient.gsm},
                           {QStringLiteral("SEHIR"), QStringLiteral("İstanbul")},
                           {QStringLiteral("BORC"), QString::number(i % 9000 + 0.5, 'f', 2)},
                           {QStringLiteral("DOGUM_TARIHI"), QStringLiteral("01.04.1980")}};
        result.push_back(std::move(recipient));
    }
    return result;
}

// Per recipient, the values of the fields the text names, looked up by name as the form does.
template <class Each>
void forEachRecipient(const std::vector<Recipient> &all, const MessageTemplate &text, Each &&each)
{
    QStringList values;
    for (const Recipient &recipient : all) {
        values.clear();
        for (const QString &field : text.fields())
            values.append(recipient.shown.value(field));
        each(recipient, values);
    }
}

void BM_BuildMessageList(benchmark::State &state)
{
    const std::vector<Recipient> all = recipients();
    for (auto _ : state) {
        const SendTiming timing{true, {}, QDateTime::currentDateTime()};
        const MessageTemplate text(Text, Placeholders);
        TSMSItemList list;
        list.reserve(all.size());
        forEachRecipient(all, text, [&](const Recipient &recipient, const QStringList &values) {
            list.push_back(customerMessage(text, values, recipient.gsm, timing));
        });
        benchmark::DoNotOptimize(list.data());
    }
    state.SetItemsProcessed(state.iterations() * Recipients);
}
BENCHMARK(BM_BuildMessageList)->Unit(benchmark::kMillisecond);

void BM_FillOnly(benchmark::State &state)
{
    const std::vector<Recipient> all = recipients();
    for (auto _ : state) {
        const MessageTemplate text(Text, Placeholders);
        qsizetype length = 0;
        forEachRecipient(all, text, [&](const Recipient &, const QStringList &values) {
            length += text.fill(values).size();
        });
        benchmark::DoNotOptimize(length);
    }
    state.SetItemsProcessed(state.iterations() * Recipients);
}
BENCHMARK(BM_FillOnly)->Unit(benchmark::kMillisecond);

// 100,000 listed numbers, every tenth of them a recipient's.
RetListesi optOutList()
{
    RetListesi list;
    for (int i = 0; i < Recipients; ++i)
        list.insert(i % 10 == 0 ? QStringLiteral("0532%1").arg(i, 7, 10, QLatin1Char('0'))
                                : QStringLiteral("+90 533 %1").arg(i, 7, 10, QLatin1Char('0')));
    return list;
}

void BM_ReviewMessageList(benchmark::State &state)
{
    const std::vector<Recipient> all = recipients();
    const RetListesi optOut = optOutList();
    for (auto _ : state) {
        const SendTiming timing{true, {}, QDateTime::currentDateTime()};
        const MessageTemplate text(Text, Placeholders);
        SendReview review(optOut, true);
        forEachRecipient(all, text, [&](const Recipient &recipient, const QStringList &values) {
            review.add(customerMessage(text, values, recipient.gsm, timing), text.leavesGap(values));
        });
        benchmark::DoNotOptimize(review.totals());
    }
    state.SetItemsProcessed(state.iterations() * Recipients);
}
BENCHMARK(BM_ReviewMessageList)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
