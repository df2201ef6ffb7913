/*
 * Turns one rule's settings, its last run and the current moment into a RulePlan. planRule
 * dispatches on the rule's kind to a planner that first decides whether the rule is due, and only
 * then reads the rule's ERP view with a WHERE clause built from the settings. reviewRows turns
 * each set of rows read into a RuleBatch: it fills the message text for each row and passes each
 * message through a SendReview against the opt-out list. The daily rules become due at a set time
 * of day. Purchases and prepaid orders are event rules, which record each messaged event in a
 * table and read only events not yet in it.
 */
#include "RulePlans.h"

#include "RuleClock.h"
#include "RuleDefinitions.h"
#include "RuleRow.h"
#include "RuleTurnover.h"
#include "platform/Error.h"
#include "platform/data/Connection.h"
#include "platform/data/QueryDataSet.h"
#include "platform/data/SqlDialect.h"
#include "queries/QuerySchedule.h"
#include "queries/ResultMessages.h"

#include <QRegularExpression>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The view column from which every rule takes each row's phone number.
const QString Phone = u"gsm"_s;

// The facts of the rule's view that meet `where`.
std::unique_ptr<QueryDataSet> readView(Connection &erp, const RuleDefinition &rule, const QString &where,
                                       const QVariantMap &params)
{
    auto rows = std::make_unique<QueryDataSet>(erp);
    // Only the view name enters the SQL text, quoted by the dialect. Callers build `where` from
    // fixed text and quoted view columns, and every value goes in as a named parameter.
    rows->setSql(u"SELECT * FROM "_s + erp.dialect().quoteIdentifier(rule.view.name) + u" v WHERE "_s +
                 where);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        rows->setParam(it.key(), it.value());
    rows->open();
    return rows;
}

// A message per row, `mesaj` filled from it, reviewed together; with `keyField`, the rows' events.
RuleBatch reviewRows(const QueryDataSet &rows, const QString &mesaj, TMesajGrubu group, const QDateTime &now,
                     const RetListesi &optOut, bool commercial, const QString &keyField = {})
{
    std::vector<bool> gaps;
    // The loop below takes the n-th item, gap flag and key row together, so the three stay aligned
    // by index.
    TSMSItemList items = resultMessages(rows, mesaj, Phone, SendTiming{true, {}, now}, &gaps);
    RuleBatch batch{SendReview(optOut, commercial), {}};
    // -1 marks a batch without keys; requireFieldIndex is asked only when a key field is named.
    const int key = keyField.isEmpty() ? -1 : rows.requireFieldIndex(keyField);
    for (size_t row = 0; row < items.size(); ++row) {
        items[row].MesajGrubu = group;
        batch.review.add(std::move(items[row]), gaps[row]);
        if (key >= 0)
            batch.keys.push_back(rows.value(int(row), key));
    }
    return batch;
}

// The moments a day begins and the next one does, for a range over date-times.
QVariantMap dayParams(const QDateTime &now, QDate day)
{
    // The two moments bound the day half-open, from its midnight to the next one, and the queries
    // compare with >= :gun and < :ertesi. For a day D, a time late on D counts, and midnight of
    // D+1 does not.
    return {{u"gun"_s, onClockOf(now, day, QTime(0, 0))},
            {u"ertesi"_s, onClockOf(now, day.addDays(1), QTime(0, 0))}};
}

QTime timeOf(const RuleRow &settings, const QString &field)
{
    return settings.value(field).toDateTime().time();
}

// A rule sent daily at `saat`: due, or when today.
RulePlan daily(const RuleRow &settings, const QString &saat, const QDateTime &lastRun, const QDateTime &now)
{
    RulePlan plan;
    plan.dueAt = dailyDueAt(timeOf(settings, saat), now);
    plan.due = isDue(plan.dueAt, lastRun, now);
    return plan;
}

// The values of a class filter, as tbKSNOzelGunMusteri lists them: separated by commas or semicolons.
QStringList classValues(const QString &text)
{
    QStringList values;
    // For example "A, B;;C " gives A, B and C: empty pieces are dropped, and so are spaces around
    // values.
    for (const QString &value : text.split(QRegularExpression(u"[,;]"_s))) {
        if (!value.trimmed().isEmpty())
            values.append(value.trimmed());
    }
    return values;
}

RulePlan planSpecialDays(Connection &erp, const RuleDefinition &rule, const RuleRow &settings,
                         const QDateTime &lastRun, const QDateTime &now, const QStringList &viewColumns,
                         const RetListesi &optOut)
{
    RulePlan plan;
    std::vector<const SpecialDay *> due;
    for (const SpecialDay &day : specialDays()) {
        // A kind is skipped unless it is switched on and has a sending time.
        if (!settings.isOn(day.prefix + u"_gonder"_s) || settings.isEmpty(day.prefix + u"_saat"_s))
            continue;
        const QDateTime dueAt = dailyDueAt(timeOf(settings, day.prefix + u"_saat"_s), now);
        // The run records the earliest of the kinds it makes, so none of them is made twice.
        if (isDue(dueAt, lastRun, now)) {
            due.push_back(&day);
            plan.dueAt = plan.due ? std::min(plan.dueAt, dueAt) : dueAt;
            plan.due = true;
        } else if (!plan.due && dueAt > now && (!plan.dueAt.isValid() || dueAt < plan.dueAt)) {
            plan.dueAt = dueAt;
        }
    }
    if (!plan.due)
        return plan;

    // The class filters are read once, and only when some kind is due.
    const RuleRow classes = RuleRow::read(erp, u"tbKSNOzelGunMusteri"_s);
    const SqlDialect &dialect = erp.dialect();
    // The month-and-day keys become :gun0, :gun1 and so on in an IN list. For two keys, the clause
    // ends "IN (:gun0, :gun1)".
    const QList<int> days = specialDayKeys(now.date());
    for (const SpecialDay *day : due) {
        QString where = u"v.tur = :tur AND "_s + dialect.monthAndDayOf(u"v.tarih"_s) + u" IN ("_s;
        QVariantMap params{{u"tur"_s, day->tur}};
        for (qsizetype i = 0; i < days.size(); ++i) {
            where += (i > 0 ? u", :gun"_s : u":gun"_s) + QString::number(i);
            params.insert(u"gun"_s + QString::number(i), days.at(i));
        }
        where += u')';
        // The class filter names a column of the view, matched against the view's own columns so that only
        // a real column name reaches the SQL text.
        const QString classColumn =
            classes.value(day->classPrefix + u"_musteri_sinifi"_s).toString().trimmed();
        const QStringList values =
            classValues(classes.value(day->classPrefix + u"_musteri_sinifi_degeri"_s).toString());
        // A filter applies only when both a column and at least one value are given; otherwise
        // every row of that kind and day is read.
        if (!classColumn.isEmpty() && !values.isEmpty()) {
            const auto column =
                std::find_if(viewColumns.cbegin(), viewColumns.cend(), [&](const QString &name) {
                    return name.compare(classColumn, Qt::CaseInsensitive) == 0;
                });
            // An unknown column ends the whole plan with Error, not only this kind.
            if (column == viewColumns.cend())
                throw Error(u"%1 görünümünde %2 sütunu bulunamadı"_s.arg(rule.view.name, classColumn));
            where += u" AND v."_s + dialect.quoteIdentifier(*column) + u" IN ("_s;
            for (qsizetype i = 0; i < values.size(); ++i) {
                where += (i > 0 ? u", :sinif"_s : u":sinif"_s) + QString::number(i);
                params.insert(u"sinif"_s + QString::number(i), values.at(i));
            }
            where += u')';
        }
        const auto rows = readView(erp, rule, where, params);
        // Special day messages are passed as commercial, as the rule's table entry marks them.
        plan.batches.push_back(reviewRows(*rows, settings.value(day->prefix + u"_mesaj"_s).toString(),
                                          day->group, now, optOut, true));
    }
    return plan;
}

RulePlan planInstalments(Connection &erp, const RuleDefinition &rule, const RuleRow &settings,
                         const QDateTime &lastRun, const QDateTime &now, const RetListesi &optOut)
{
    RulePlan plan = daily(settings, u"saat"_s, lastRun, now);
    if (!plan.due)
        return plan;
    // kalan_gun days ahead: with 3 on the 10th, the instalments falling due on the 13th are read.
    const QDate dueDay = now.date().addDays(settings.value(u"kalan_gun"_s).toInt());
    const auto rows =
        readView(erp, rule, u"v.vade_tarihi >= :gun AND v.vade_tarihi < :ertesi"_s, dayParams(now, dueDay));
    plan.batches.push_back(
        reviewRows(*rows, settings.value(u"mesaj"_s).toString(), mgTaksit, now, optOut, false));
    return plan;
}

RulePlan planOverdue(Connection &erp, const RuleDefinition &rule, const RuleRow &settings,
                     const QDateTime &lastRun, const QDateTime &now, const RetListesi &optOut)
{
    RulePlan plan = daily(settings, u"saat"_s, lastRun, now);
    if (!plan.due)
        return plan;
    // geciken_gun days back: with 5 on the 10th, payments due on the 5th are read, and only those
    // whose overdue amount lies within the bounds from effectiveBounds.
    const QDate dueDay = now.date().addDays(-settings.value(u"geciken_gun"_s).toInt());
    const RuleBounds amount = effectiveBounds(settings, RuleRange::Amount, u"tutar_min"_s, u"tutar_max"_s);
    QVariantMap params = dayParams(now, dueDay);
    params.insert(u"tutar_min"_s, amount.min);
    params.insert(u"tutar_max"_s, amount.max);
    const auto rows =
        readView(erp, rule,
                 u"v.vade_tarihi >= :gun AND v.vade_tarihi < :ertesi AND v.geciken_tutar >= :tutar_min "
                 "AND v.geciken_tutar <= :tutar_max"_s,
                 params);
    plan.batches.push_back(
        reviewRows(*rows, settings.value(u"mesaj"_s).toString(), mgGecikmisOdeme, now, optOut, false));
    return plan;
}

RulePlan planPurchases(Connection &erp, const RuleDefinition &rule, const RuleRow &settings,
                       const QDateTime &lastRun, const QDateTime &now, const RetListesi &optOut)
{
    RulePlan plan;
    // purchaseWindow decides both whether the rule runs and which span of purchases it reads.
    // Without a window the plan is not due and shows the daily time from saat.
    const std::optional<TimeWindow> window = purchaseWindow(settings, lastRun, now);
    if (!window) {
        plan.dueAt = dailyDueAt(timeOf(settings, u"saat"_s), now);
        return plan;
    }
    // An event rule: dueAt is now, and each messaged alisveris_kodu goes into
    // tbKSNAlisverisGonderilen.AlisVerisId, which the NOT EXISTS below uses to leave out purchases
    // already messaged.
    plan = {true, now, true, u"tbKSNAlisverisGonderilen"_s, u"AlisVerisId"_s, {}};
    const RuleBounds amount = effectiveBounds(settings, RuleRange::Amount, u"tutar_min"_s, u"tutar_max"_s);
    const RuleBounds count = effectiveBounds(settings, RuleRange::Count, u"adet_min"_s, u"adet_max"_s);
    const auto rows =
        readView(erp, rule,
                 u"v.tarih >= :bas AND v.tarih <= :son AND v.tutar >= :tutar_min AND v.tutar <= :tutar_max "
                 "AND v.adet >= :adet_min AND v.adet <= :adet_max AND NOT EXISTS (SELECT 1 FROM "
                 "tbKSNAlisverisGonderilen g "
                 "WHERE g.AlisVerisId = v.alisveris_kodu)"_s,
                 {{u"bas"_s, window->from},
                  {u"son"_s, window->to},
                  {u"tutar_min"_s, amount.min},
                  {u"tutar_max"_s, amount.max},
                  {u"adet_min"_s, count.min},
                  {u"adet_max"_s, count.max}});
    plan.batches.push_back(reviewRows(*rows, settings.value(u"mesaj"_s).toString(), mgAlisVeris, now, optOut,
                                      true, u"alisveris_kodu"_s));
    return plan;
}

RulePlan planPrepaidOrders(Connection &erp, const RuleDefinition &rule, const RuleRow &settings,
                           const QDateTime &now, const RetListesi &optOut)
{
    // This rule is due on every round and gets no lastRun. It reads today's approvals up to now
    // and relies on tbKSNOnOdemeliSiparisGonderilen to skip orders already messaged.
    RulePlan plan{true, now, true, u"tbKSNOnOdemeliSiparisGonderilen"_s, u"SiparisId"_s, {}};
    const TimeWindow today = todayUntil(now);
    const auto rows =
        readView(erp, rule,
                 u"v.onay_tarihi >= :bas AND v.onay_tarihi <= :son AND NOT EXISTS (SELECT 1 FROM "
                 "tbKSNOnOdemeliSiparisGonderilen g WHERE g.SiparisId = v.siparis_kodu)"_s,
                 {{u"bas"_s, today.from}, {u"son"_s, today.to}});
    plan.batches.push_back(reviewRows(*rows, settings.value(u"mesaj"_s).toString(), mgOnOdemeliSiparis, now,
                                      optOut, false, u"siparis_kodu"_s));
    return plan;
}

RulePlan planTurnover(Connection &erp, const RuleDefinition &rule, const RuleRow &settings,
                      const QDateTime &lastRun, const QDateTime &now, const RetListesi &optOut)
{
    RulePlan plan;
    plan.dueAt = turnoverDueAt(settings, now);
    plan.due = isDue(plan.dueAt, lastRun, now);
    if (!plan.due)
        return plan;
    // The view's rows for the whole current day are read.
    const auto rows = readView(erp, rule, u"v.gun >= :gun AND v.gun < :ertesi"_s, dayParams(now, now.date()));
    RuleBatch batch{SendReview(optOut, false), {}};
    // The messages come from turnoverMessages, not resultMessages, and are added with no gap flag.
    // The batch has no keys, since the plan is not an event rule.
    for (TSMSItem &item : turnoverMessages(erp, *rows, settings.isOn(u"net_satis_gonder"_s), now))
        batch.review.add(std::move(item), false);
    plan.batches.push_back(std::move(batch));
    return plan;
}

} // namespace

bool isSwitchedOn(const RuleDefinition &rule, const RuleRow &settings)
{
    // Every rule but Özel Günler has a single aktif switch. Özel Günler counts as on when any
    // special day kind has its _gonder switch on.
    if (rule.kind != RuleKind::OzelGunler)
        return settings.isOn(u"aktif"_s);
    return std::any_of(specialDays().cbegin(), specialDays().cend(), [&settings](const SpecialDay &day) {
        return settings.isOn(day.prefix + u"_gonder"_s);
    });
}

RulePlan planRule(Connection &erp, const RuleDefinition &rule, const RuleRow &settings,
                  const QDateTime &lastRun, const QDateTime &now, const QStringList &viewColumns,
                  const RetListesi &optOut)
{
    // Each case returns, so the final return is reached only for a value outside the enum.
    switch (rule.kind) {
    case RuleKind::OzelGunler:
        return planSpecialDays(erp, rule, settings, lastRun, now, viewColumns, optOut);
    case RuleKind::Taksit:
        return planInstalments(erp, rule, settings, lastRun, now, optOut);
    case RuleKind::GecikmisOdeme:
        return planOverdue(erp, rule, settings, lastRun, now, optOut);
    case RuleKind::AlisVeris:
        return planPurchases(erp, rule, settings, lastRun, now, optOut);
    case RuleKind::OnOdemeliSiparis:
        return planPrepaidOrders(erp, rule, settings, now, optOut);
    case RuleKind::Perakende:
        return planTurnover(erp, rule, settings, lastRun, now, optOut);
    }
    return {};
}
