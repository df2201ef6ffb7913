#pragma once

#include <QCheckBox>
#include <QVariant>

// A check box over a number field: checked is 1, unchecked 0; a null shows unchecked.
class CheckBox10 final : public QCheckBox
{
    Q_OBJECT
public:
    using QCheckBox::QCheckBox;

    QVariant value() const;
    // Checked for any number but 0; unchecked for 0 and for null.
    void setValue(const QVariant &value);
};
