/*
 * Shows a SendReview as an in-memory table behind a grid, one table row per review row in the same
 * order, so a table row index is also a review row index. Only the "gonder" column can be edited.
 * A hook run before each post passes the tick to the review, which refuses a locked row, and every
 * row change redraws the totals. setReview fills the table, clear drops both the review and the
 * rows, and takeReview hands the review out and clears the panel.
 */
#include "SendReviewPanel.h"

#include "platform/Error.h"
#include "platform/Named.h"
#include "platform/data/MemTable.h"
#include "platform/ui/DataGrid.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

// Shown whenever no review is held: at start and after clear.
const QString NotReviewed = QStringLiteral("Gönderilecek mesajları görmek için Önizle düğmesine basınız.");

} // namespace

SendReviewPanel::SendReviewPanel(Dialogs &dialogs, QWidget *parent)
    : QWidget(parent), tvOnizle(new DataGrid(dialogs, QStringLiteral("tvOnizle"), this)),
      lblOnizleToplam(named(new QLabel(NotReviewed, this), QStringLiteral("lblOnizleToplam"))),
      mdtOnizle(named(new MemTable(this), QStringLiteral("mdtOnizle")))
{
    QList<DataField> fields = {
        DataField(QStringLiteral("gonder"), QMetaType::Int),
        DataField(QStringLiteral("gsm"), QMetaType::QString),
        DataField(QStringLiteral("mesaj"), QMetaType::QString),
        DataField(QStringLiteral("uzunluk"), QMetaType::Int),
        DataField(QStringLiteral("sms"), QMetaType::Int),
        DataField(QStringLiteral("kodlama"), QMetaType::QString),
        DataField(QStringLiteral("uyari"), QMetaType::QString),
    };
    // Every field except "gonder" is read-only, so the tick is the only edit the operator can
    // make.
    for (DataField &field : fields)
        field.readOnly = field.name != u"gonder";
    mdtOnizle->setFields(fields);
    // A tick is the operator's choice; a commercial message to an opted-out number cannot be put back.
    mdtOnizle->setBeforePost([this] {
        // The table row is used directly as the review row. This holds only because setReview adds
        // rows in review order and the grid can neither add nor delete rows.
        const int row = mdtOnizle->currentRow();
        // With no review, ticks are not checked. When the review refuses a tick, the Error is
        // thrown before the post, so the tick does not reach the review.
        if (FReview &&
            !FReview->setIncluded(size_t(row), mdtOnizle->value(QStringLiteral("gonder")).toInt() == 1))
            throw Error(QStringLiteral("Ticari ileti, ret listesindeki bir numaraya gönderilemez."));
    });
    // The totals follow every committed change to a tick.
    connect(mdtOnizle, &DataSet::rowChanged, this, &SendReviewPanel::showTotals);

    tvOnizle->setDataSet(mdtOnizle);
    tvOnizle->addColumn(QStringLiteral("gonder"), QStringLiteral("Gönder"), GridColumn::CheckBox);
    tvOnizle->addColumn(QStringLiteral("gsm"), QStringLiteral("GSM"));
    tvOnizle->addColumn(QStringLiteral("mesaj"), QStringLiteral("Mesaj"), GridColumn::Memo);
    tvOnizle->addColumn(QStringLiteral("uzunluk"), QStringLiteral("Uzunluk"));
    tvOnizle->addColumn(QStringLiteral("sms"), QStringLiteral("SMS"));
    tvOnizle->addColumn(QStringLiteral("kodlama"), QStringLiteral("Kodlama"));
    tvOnizle->addColumn(QStringLiteral("uyari"), QStringLiteral("Uyarı"));
    tvOnizle->setReadOnly(false);
    // Append and delete are turned off so the table keeps one row per review row.
    tvOnizle->setAppendAndDelete(false);
    tvOnizle->setOperatorGrouping(false);
    tvOnizle->setMemoLines(2);
    for (const auto &[field, width] :
         {std::pair(u"gonder", 60), std::pair(u"gsm", 140), std::pair(u"mesaj", 300),
          std::pair(u"uzunluk", 70), std::pair(u"sms", 45), std::pair(u"kodlama", 130),
          std::pair(u"uyari", 280)})
        tvOnizle->setColumnWidth(QString::fromUtf16(field), width);

    QFont bold = lblOnizleToplam->font();
    bold.setBold(true);
    lblOnizleToplam->setFont(bold);
    lblOnizleToplam->setWordWrap(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tvOnizle, 1);
    layout->addWidget(lblOnizleToplam);
}

void SendReviewPanel::setReview(std::unique_ptr<SendReview> review)
{
    FReview = std::move(review);
    QList<QVariant> values;
    // Values go in flat, seven per row, in the order of the fields declared above. Their number
    // and order must match the fields.
    values.reserve(qsizetype(FReview->rows().size()) * 7);
    for (const SendReview::Row &row : FReview->rows()) {
        // The GSM column shows item.GSM, which add replaced with the normalised number when that
        // number was usable, and otherwise left as typed.
        values << (row.included ? 1 : 0) << row.item.GSM << row.text << row.parts.units << row.parts.parts
               << smsEncodingName(row.parts.encoding) << FReview->flagText(row);
    }
    mdtOnizle->setValues(std::move(values));
    showTotals();
}

void SendReviewPanel::clear()
{
    FReview.reset();
    mdtOnizle->clear();
    lblOnizleToplam->setText(NotReviewed);
}

std::unique_ptr<SendReview> SendReviewPanel::takeReview()
{
    std::unique_ptr<SendReview> review = std::move(FReview);
    // The review is moved out first, so the reset inside clear does not destroy the one being
    // returned.
    clear();
    return review;
}

void SendReviewPanel::showTotals()
{
    // Without a review the label keeps the NotReviewed prompt set by clear.
    if (!FReview)
        return;
    const SendReview::Totals totals = FReview->totals();
    QString text = QStringLiteral("Gönderilecek: %1 alıcı, %2 mesaj, %3 SMS")
                       .arg(totals.recipients)
                       .arg(totals.messages)
                       .arg(totals.parts);
    // The left-out summary is added on its own line only when some row is left out.
    if (const QString leftOut = FReview->leftOutSummary(); !leftOut.isEmpty())
        text += QStringLiteral("\n") + leftOut;
    lblOnizleToplam->setText(text);
}
