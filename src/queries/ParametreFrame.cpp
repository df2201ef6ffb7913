/*
 * Shows one query parameter as a label and a single editor chosen by the parameter's data type,
 * and moves its value between the stored text and the SQL text. The constructor fixes the kind
 * (type, lookup, multi-select) and builds the editor. The caller then sets the lookup fields and
 * Value, and Prepare runs the lookup query and loads Value into the editor through storedEntry.
 * entry and setEntry are the only places that know which editor exists. IsValid, EditValue and
 * SqlValue hand entry's value to the ParameterEntry functions together with the default QLocale.
 */
#include "ParametreFrame.h"

#include "platform/Named.h"
#include "platform/data/Connection.h"
#include "platform/data/QueryDataSet.h"
#include "platform/ui/CheckComboBox.h"
#include "platform/ui/DateTimeEdits.h"
#include "platform/ui/LookupComboBox.h"
#include "platform/ui/NumberEdits.h"

#include <QComboBox>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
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
      qryLookup(named(new QueryDataSet(conSMS, this), u"qryLookup"_s)), FConnection(conSMS),
      FParamType(AParamType), FKind{parameterType(AParamType), AIsLookup, AMultiSelect}
{
    setFixedHeight(FrameHeight);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, EditorTop, 8, 0);
    lblAciklama->setFixedWidth(LabelWidth);
    lblAciklama->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    layout->addWidget(lblAciklama, 0, Qt::AlignTop);
    // createEditor returns null for an unknown type; the label then stands alone and Editor()
    // stays null.
    FEditor = createEditor();
    if (FEditor) {
        // The label takes the editor's height so that both line up at the top of the row.
        lblAciklama->setFixedHeight(FEditor->sizeHint().height());
        FEditor->setMaximumWidth(EditorMaxWidth);
        layout->addWidget(FEditor, 1, Qt::AlignTop);
    }
    layout->addStretch(0);
}

QWidget *TfrParametre::createEditor()
{
    // Each case sets exactly one editor field and returns it, so only that field is non-null.
    // String splits into a plain line edit, a multi-select lookup and a single lookup.
    switch (FKind.type) {
    case ParameterType::String:
        if (!FKind.lookup) {
            edtTextEdit = named(new QLineEdit(this), u"edtTextEdit"_s);
            // A line edit cuts its text at 32,767 characters by default, silently; a value is kept whole.
            edtTextEdit->setMaxLength(std::numeric_limits<int>::max());
            return edtTextEdit;
        }
        if (FKind.multiSelect)
            return ccbMultiLookupEdit = named(new CheckComboBox(this), u"ccbMultiLookupEdit"_s);
        return cbbSingleLookup = named(new LookupComboBox(this), u"cbbSingleLookup"_s);
    case ParameterType::Date:
        return edtDateEdit = named(new NullableDateEdit(this), u"edtDateEdit"_s);
    case ParameterType::Boolean:
        cbbBoolEdit = named(new QComboBox(this), u"cbbBoolEdit"_s);
        cbbBoolEdit->addItems({u"True"_s, u"False"_s});
        // Index -1 shows no choice, so entry() gives a null value until the operator picks True or
        // False.
        cbbBoolEdit->setCurrentIndex(-1);
        return cbbBoolEdit;
    case ParameterType::Integer:
        return edtIntEdit = named(new IntegerEdit(this), u"edtIntEdit"_s);
    case ParameterType::Float:
        return edtFloatEdit = named(new FloatEdit(this), u"edtFloatEdit"_s);
    case ParameterType::Time:
        edtTimeEdit = named(new NullableTimeEdit(this), u"edtTimeEdit"_s);
        // A time parameter starts at 00:00 rather than empty.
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
    if (FKind.lookup)
        fillLookup();
    readValue();
}

void TfrParametre::fillLookup()
{
    // Closing first lets setSql and open run the query with the current FLookupSQL.
    qryLookup->close();
    qryLookup->setSql(FLookupSQL);
    qryLookup->open();
    // Only a string parameter shows the lookup; other types run the query and keep their own editor.
    if (ccbMultiLookupEdit) {
        const int keyColumn = qryLookup->requireFieldIndex(FLookupKey);
        const int displayColumn = qryLookup->requireFieldIndex(FLookupDisplay);
        // Each result row adds one check item holding its key and its display text, in the query's
        // row order.
        for (int row = 0; row < qryLookup->rowCount(); ++row)
            ccbMultiLookupEdit->addCheckItem(qryLookup->value(row, keyColumn).toString(),
                                             qryLookup->value(row, displayColumn).toString());
    } else if (cbbSingleLookup) {
        cbbSingleLookup->fill(*qryLookup, FLookupKey, FLookupDisplay);
    }
}

void TfrParametre::readValue()
{
    // Collects the keys the lookup editor offers and passes them to storedEntry; items of the
    // single lookup whose data is null are left out.
    QStringList lookupKeys;
    if (ccbMultiLookupEdit) {
        for (int i = 0; i < ccbMultiLookupEdit->count(); ++i)
            lookupKeys << ccbMultiLookupEdit->key(i);
    } else if (cbbSingleLookup) {
        for (int i = 0; i < cbbSingleLookup->count(); ++i) {
            if (const QVariant key = cbbSingleLookup->itemData(i); !key.isNull())
                lookupKeys << key.toString();
        }
    }
    const StoredEntry stored = storedEntry(FKind, FValue, lookupKeys, QLocale());
    setEntry(stored.entry);
    // A failed conversion is only logged; the editor has already been given stored.entry.
    if (!stored.converted)
        qDebug().noquote() << u"'%1' %2 veri tipine çevrilemedi"_s.arg(FValue, FParamType);
}

QVariant TfrParametre::entry() const
{
    // Only one editor pointer is set, so the first non-null one decides; the multi lookup gives
    // its checked keys as a list.
    if (ccbMultiLookupEdit)
        return ccbMultiLookupEdit->checkedKeys();
    if (cbbSingleLookup)
        return cbbSingleLookup->value();
    if (edtTextEdit)
        return edtTextEdit->text();
    if (cbbBoolEdit)
        return cbbBoolEdit->currentIndex() < 0 ? QVariant() : QVariant(cbbBoolEdit->currentText());
    // The remaining editors are reached through FEditor as a NullableEdit; any other class, or no
    // editor, gives a null value.
    if (const auto *edit = qobject_cast<const NullableEdit *>(FEditor))
        return edit->value();
    return {};
}

void TfrParametre::setEntry(const QVariant &entry)
{
    // For the boolean combo, findText returns -1 for a text that is not an item, so such a value
    // clears the choice just as a null one does.
    if (ccbMultiLookupEdit)
        ccbMultiLookupEdit->setCheckedKeys(entry.toStringList());
    else if (cbbSingleLookup)
        cbbSingleLookup->setValue(entry);
    else if (edtTextEdit)
        edtTextEdit->setText(entry.toString());
    else if (cbbBoolEdit)
        cbbBoolEdit->setCurrentIndex(entry.isNull() ? -1 : cbbBoolEdit->findText(entry.toString()));
    else if (auto *edit = qobject_cast<NullableEdit *>(FEditor))
        edit->setValue(entry);
}

bool TfrParametre::IsValid() const
{
    // Only the parsed type is passed, not the lookup or multi-select flags.
    return entryIsValid(FKind.type, entry());
}

QString TfrParametre::EditValue() const
{
    // Uses the default QLocale as it is at the time of the call.
    return renderedEntry(FKind, entry(), QLocale());
}

QString TfrParametre::SqlValue() const
{
    // Unlike EditValue, this passes the connection's dialect, so the rendered dates and times
    // follow that provider.
    return entrySql(FKind, entry(), FConnection.dialect(), QLocale());
}
