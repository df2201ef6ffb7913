#pragma once

#include "RuleFrame.h"

// A message to the customer after a purchase: some minutes later or after a time of day, for purchases
// within an amount and an item count range.
class TfrAlisVeris : public RuleFrame
{
    Q_OBJECT
public:
    explicit TfrAlisVeris(const FrameContext &context, QWidget *parent = nullptr);

    CheckBox10 *chkAlisVerisAktif;
    QWidget *rgGondermeTipi;
    IntegerEdit *edtDakika;
    NullableTimeEdit *edtSaat;
    CurrencyEdit *edtTutarMin;
    CurrencyEdit *edtTutarMax;
    IntegerEdit *edtAdetMin;
    IntegerEdit *edtAdetMax;
    QPlainTextEdit *mmoMesaj;

protected:
    QString problem() const override;
    // qryAlisVerisBeforePost
    void beforePost() override;

private:
    void mainSwitchRule();
    void sendTypeRule();

    QButtonGroup *FSendType;
};
