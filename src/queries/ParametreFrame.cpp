#include "ParametreFrame.h"

#include "platform/Error.h"
#include "platform/Named.h"
#include "platform/data/Connection.h"
#include "platform/data/QueryDataSet.h"
#include "platform/data/SqlDialect.h"
#include "platform/ui/CheckComboBox.h"
#include "platform/ui/DateTimeEdits.h"
#include "platform/ui/LookupComboBox.h"
#include "platform/ui/NumberEdits.h"

#include <QComboBox>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

constexpr int FrameHeight = 38;
constexpr int EditorTop = 9;
constexpr int LabelWidth = 150;
// Wide enough for a few store names; a date should not span the panel.
constexpr int EditorMaxWidth = 380;

} // namespace

TfrParametre::TfrParametre(Connection &conSMS, QWidget *AOwner, const QString &AParamType, bool AIsLookup,
                           bool AMultiSelect)
    : QFrame(AOwner), lblAciklama(named(new QLabel(u"Açıklama"_s, this), u"lblAciklama"_s)),
      qryLookup(named(new QueryDataSet(conSMS, this), u"qryLookup"_s)), FConnection(conSMS), FParamType(AParamType),
      FType(parameterType(AParamType)), FIsLookup(AIsLookup), FMultiSelect(AMultiSelect)
{
    setFixedHeight(FrameHeight);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, EditorTop, 8, 0);
    lblAciklama->setFixedWidth(LabelWidth);
    lblAciklama->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    layout->addWidget(lblAciklama, 0, Qt::AlignTop);
    FEditor = createEditor();
    if (FEditor) {
        lblAciklama->setFixedHeight(FEditor->sizeHint().height());
        FEditor->setMaximumWidth(EditorMaxWidth);
        layout->addWidget(FEditor, 1, Qt::AlignTop);
    }
    layout->addStretch(0);
}

QWidget *TfrParametre::createEditor()
{
    switch (FType) {
    case ParameterType::String:
        if (!FIsLookup) {
            edtTextEdit = named(new QLineEdit(this), u"edtTextEdit"_s);
            // A line edit cuts its text at 32,767 characters by default, silently; a value is kept whole.
            edtTextEdit->setMaxLength(std::numeric_limits<int>::max());
            return edtTextEdit;
        }
        if (FMultiSelect)
            return ccbMultiLookupEdit = named(new CheckComboBox(this), u"ccbMultiLookupEdit"_s);
        return cbbSingleLookup = named(new LookupComboBox(this), u"cbbSingleLookup"_s);
    case ParameterType::Date:
        return edtDateEdit = named(new NullableDateEdit(this), u"edtDateEdit"_s);
    case ParameterType::Boolean:
        cbbBoolEdit = named(new QComboBox(this), u"cbbBoolEdit"_s);
        cbbBoolEdit->addItems({u"True"_s, u"False"_s});
        cbbBoolEdit->setCurrentIndex(-1);
        return cbbBoolEdit;
    case ParameterType::Integer:
        return edtIntEdit = named(new IntegerEdit(this), u"edtIntEdit"_s);
    case ParameterType::Float:
        return edtFloatEdit = named(new FloatEdit(this), u"edtFloatEdit"_s);
    case ParameterType::Time:
        edtTimeEdit = named(new NullableTimeEdit(this), u"edtTimeEdit"_s);
        edtTimeEdit->setValue(QTime(0, 0));
        return edtTimeEdit;
    case ParameterType::Currency:
        return edtCurrencyEdit = named(new CurrencyEdit(this), u"edtCurrencyEdit"_s);
    case ParameterType::DateTime:
        return edtDateTimeEdit = named(new NullableDateTimeEdit(this), u"edtDateTimeEdit"_s);
    case ParameterType::Unknown:
        break;
    }
    return nullptr;
}

void TfrParametre::Prepare()
{
    setFixedHeight(FrameHeight);
    if (FIsLookup)
        fillLookup();
    readValue();
}

void TfrParametre::fillLookup()
{
    qryLookup->close();
    qryLookup->setSql(FLookupSQL);
    qryLookup->open();
    // Only a string parameter shows the lookup; other types run the query and keep their own editor.
    if (ccbMultiLookupEdit) {
        const int keyColumn = qryLookup->requireFieldIndex(FLookupKey);
        const int displayColumn = qryLookup->requireFieldIndex(FLookupDisplay);
        for (int row = 0; row < qryLookup->rowCount(); ++row)
            ccbMultiLookupEdit->addCheckItem(qryLookup->value(row, keyColumn).toString(),
                                             qryLookup->value(row, displayColumn).toString());
    } else if (cbbSingleLookup) {
        cbbSingleLookup->fill(*qryLookup, FLookupKey, FLookupDisplay);
    }
}

void TfrParametre::readValue()
{
    if (ccbMultiLookupEdit) {
        QStringList keys;
        for (int i = 0; i < ccbMultiLookupEdit->count(); ++i)
            keys << ccbMultiLookupEdit->key(i);
        ccbMultiLookupEdit->setCheckedKeys(keysInList(keys, FValue));
    } else if (cbbSingleLookup) {
        cbbSingleLookup->setValue(unquoteSqlString(FValue));
    } else if (edtTextEdit) {
        edtTextEdit->setText(unquoteSqlString(FValue));
    } else if (cbbBoolEdit) {
        // Letter case is ignored; a text that names neither item selects none.
        cbbBoolEdit->setCurrentIndex(cbbBoolEdit->findText(FValue, Qt::MatchFixedString));
    } else if (auto *edit = qobject_cast<NullableEdit *>(FEditor); edit && !FValue.trimmed().isEmpty()) {
        // No value leaves the editor as it starts; only a value that does not convert is worth a line.
        const QVariant value = storedValue();
        if (value.isValid())
            edit->setValue(value);
        else
            qDebug().noquote() << u"'%1' %2 veri tipine çevrilemedi"_s.arg(FValue, FParamType);
    }
}

QVariant TfrParametre::storedValue() const
{
    // A query saved from a run holds the rendered SQL text, one added from a file the regional form.
    QVariant value = regionalValue(FValue);
    if (!value.isValid())
        value = regionalValue(regionalFromRendered(FValue, FType, QLocale()));
    return value;
}

QVariant TfrParametre::regionalValue(const QString &text) const
{
    const QLocale locale;
    const auto variant = [](const auto &read) { return read ? QVariant::fromValue(*read) : QVariant(); };
    switch (FType) {
    case ParameterType::Date:
        return variant(readDate(text, locale));
    case ParameterType::Time:
        return variant(readTime(text, locale));
    case ParameterType::DateTime:
        return variant(readDateTime(text, locale));
    case ParameterType::Integer:
        return variant(readInteger(text));
    case ParameterType::Float:
    case ParameterType::Currency:
        return variant(readNumber(text, locale));
    case ParameterType::String:
    case ParameterType::Boolean:
    case ParameterType::Unknown:
        break;
    }
    return {};
}

bool TfrParametre::IsValid() const
{
    switch (FType) {
    case ParameterType::Date:
        return !edtDateEdit->isEmpty();
    case ParameterType::Time:
        return !edtTimeEdit->isEmpty();
    case ParameterType::DateTime:
        return !edtDateTimeEdit->isEmpty();
    case ParameterType::Boolean:
        return cbbBoolEdit->currentIndex() >= 0;
    // A stored "nan" or "inf" reads as a number that SQL cannot hold.
    case ParameterType::Float:
        return std::isfinite(edtFloatEdit->value().toDouble());
    case ParameterType::Currency:
        return std::isfinite(edtCurrencyEdit->value().toDouble());
    case ParameterType::String:
    case ParameterType::Integer:
        return true;
    case ParameterType::Unknown:
        break;
    }
    throw Error(u"Bilinmeyen veri tipi"_s);
}

QString TfrParametre::EditValue() const
{
    try {
        return render();
    } catch (const std::exception &) {
        return {};
    }
}

QString TfrParametre::SqlValue() const
{
    const QString rendered = EditValue();
    if (rendered.isEmpty())
        return rendered;
    // A time alone stands for that time on 1 January 1900, as SQL Server reads '09:05'.
    QDateTime moment;
    switch (FType) {
    case ParameterType::Date:
        moment = edtDateEdit->value().toDate().startOfDay();
        break;
    case ParameterType::Time:
        moment = QDateTime(QDate(1900, 1, 1), edtTimeEdit->value().toTime());
        break;
    case ParameterType::DateTime:
        moment = edtDateTimeEdit->value().toDateTime();
        break;
    default:
        return rendered;
    }
    return FConnection.dialect().queryDateLiteral(moment, rendered);
}

QString TfrParametre::render() const
{
    const QLocale locale;
    switch (FType) {
    case ParameterType::String:
        if (ccbMultiLookupEdit)
            return sqlStringList(ccbMultiLookupEdit->checkedKeys());
        if (cbbSingleLookup)
            return sqlString(cbbSingleLookup->value().toString());
        return sqlString(edtTextEdit->text());
    case ParameterType::Date:
        return sqlDate(edtDateEdit->value().toDate(), locale);
    case ParameterType::Boolean:
        return cbbBoolEdit->currentText();
    case ParameterType::Integer:
        // An empty editor counts as 0.
        return QString::number(edtIntEdit->value().toInt());
    case ParameterType::Float:
        return sqlNumber(edtFloatEdit->value().toDouble());
    case ParameterType::Currency:
        return sqlNumber(edtCurrencyEdit->value().toDouble());
    case ParameterType::Time:
        return sqlTime(edtTimeEdit->value().toTime(), locale);
    case ParameterType::DateTime:
        return sqlDateTime(edtDateTimeEdit->value().toDateTime(), locale);
    case ParameterType::Unknown:
        break;
    }
    return {};
}
