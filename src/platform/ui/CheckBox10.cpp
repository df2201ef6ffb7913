/*
 * Maps the check box to 1 or 0, and any nonzero value back to checked.
 */
#include "CheckBox10.h"

QVariant CheckBox10::value() const
{
    return isChecked() ? 1 : 0;
}

void CheckBox10::setValue(const QVariant &value)
{
    setChecked(!value.isNull() && value.toInt() != 0);
}
