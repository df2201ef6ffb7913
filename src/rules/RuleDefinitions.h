#pragma once

#include "gateway/SMSConstV2.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

// The automatic message rules: the settings each one reads, the ERP view its facts come from, where its
// last run is kept and the message groups it writes.

// gonderme_tipi of tbKSNPerakende and tbKSNAlisVeris.
constexpr int kEveryHour = 0;
constexpr int kAtHours = 1;
constexpr int kAfterMinutes = 0;
constexpr int kAfterTime = 1;

// An ERP view the administrator creates, and the columns a rule needs of it; any further column fills the
// {{placeholder}} of its name in the rule's text.
struct RuleView
{
    QString name;
    QStringList columns;
};

enum class RuleKind
{
    OzelGunler,
    Taksit,
    GecikmisOdeme,
    AlisVeris,
    OnOdemeliSiparis,
    Perakende,
};

struct RuleDefinition
{
    RuleKind kind;
    QString name; // as the ribbon names its frame
    QString settingsTable;
    QString settingsKey;
    QString lastRunColumn; // of tbKSNSonKontrol
    RuleView view;
    QList<TMesajGrubu> groups;
    // A commercial message ("Ticari İleti"), which never goes to a number on the opt-out list.
    bool commercial;
};

// Every rule, in the order a round runs them.
const std::vector<RuleDefinition> &ruleDefinitions();
const RuleDefinition &ruleDefinition(RuleKind kind);

// One kind of special day of tbKSNOzelGun: the prefix of its columns there, how messages name it, its code in
// the view's `tur` column, its message group and the prefix of its class filter in tbKSNOzelGunMusteri.
struct SpecialDay
{
    QString prefix;
    QString name;
    int tur;
    TMesajGrubu group;
    QString classPrefix;
};

const std::vector<SpecialDay> &specialDays();
