#pragma once

#include "RuleFrame.h"

// Retail turnover sent to the stores' authorised users: every hour, or at up to three set hours.
class TfrPerakende : public RuleFrame
{
    Q_OBJECT
public:
    explicit TfrPerakende(const FrameContext &context, QWidget *parent = nullptr);

    CheckBox10 *chkPerakendeSatis;
    QWidget *rgGondermeTipi;
    CheckBox10 *chkSaat1;
    CheckBox10 *chkSaat2;
    CheckBox10 *chkSaat3;
    NullableTimeEdit *edtSaat1;
    NullableTimeEdit *edtSaat2;
    NullableTimeEdit *edtSaat3;
    CheckBox10 *chkNetSatis;

protected:
    QString problem() const override;

private:
    void mainSwitchRule();
    void slotRule(CheckBox10 *slot, NullableTimeEdit *time);
};
