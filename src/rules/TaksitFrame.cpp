/*
 * Builds the instalment reminder settings frame: a switch, a send time, a days-ahead count and the
 * message text, each bound to a column of tbKSNTaksit through RuleFrame's helpers. The switch
 * enables or disables the other editors, and checking the values is left to taksitProblem.
 */
#include "TaksitFrame.h"

#include "RuleChecks.h"
#include "platform/ui/CheckBox10.h"
#include "platform/ui/DateTimeEdits.h"
#include "platform/ui/NumberEdits.h"

#include <QFormLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TfrTaksit::TfrTaksit(const FrameContext &context, QWidget *parent)
    : RuleFrame(context,
                {u"frTaksit"_s, u"qryTaksit"_s, u"dsTaksit"_s, u"tbKSNTaksit"_s, u"id"_s,
                 u"Taksit Hatırlatma"_s, u"btnTaksitKaydet"_s, u"btnTaksitVazgec"_s, RuleKind::Taksit},
                parent)
{
    chkTaksit = checkBox(u"chkTaksit"_s, u"Taksit hatırlatma mesajı gönder"_s, u"aktif"_s);
    edtSaat = timeEdit(u"edtSaat"_s, u"saat"_s);
    edtKalanGun = integerEdit(u"edtKalanGun"_s, u"kalan_gun"_s);
    const Message message = messageEditor(u"mmoMesaj"_s, u"mesaj"_s);
    mmoMesaj = message.editor;

    auto *form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    form->addRow(label(u"Mesajın Gönderileceği Saat"_s, edtSaat), edtSaat);
    form->addRow(label(u"Kaç gün önceden hatırlatılacak?"_s, edtKalanGun), edtKalanGun);
    body()->addWidget(chkTaksit);
    body()->addLayout(form);
    body()->addWidget(message.label);
    body()->addWidget(mmoMesaj);

    // Every change of the switch reapplies the enabled state of the editors.
    whenChanged(chkTaksit, [this] { mainSwitchRule(); });
    start();
}

void TfrTaksit::mainSwitchRule()
{
    // Only the three editors follow the switch; the switch itself stays usable, so the rule can be
    // turned back on.
    enable({edtSaat, edtKalanGun, mmoMesaj}, chkTaksit->isChecked());
}

QString TfrTaksit::problem() const
{
    // The check runs on the frame's current values, not on the stored row.
    return taksitProblem(values());
}
