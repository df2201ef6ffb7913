#pragma once

#include "RuleFrame.h"

// Warnings about payments overdue by some days, within an amount range, at a time of day.
class TfrGecikmisOdeme : public RuleFrame
{
    Q_OBJECT
public:
    explicit TfrGecikmisOdeme(const FrameContext &context, QWidget *parent = nullptr);

    CheckBox10 *chkGecikmisOdeme;
    NullableTimeEdit *edtSaat;
    IntegerEdit *edtGecikenGun;
    CurrencyEdit *edtTutarMin;
    CurrencyEdit *edtTutarMax;
    QPlainTextEdit *mmoMesaj;

protected:
    QString problem() const override;
    // qryGecikmisOdemeBeforePost
    void beforePost() override;

private:
    void mainSwitchRule();
};
