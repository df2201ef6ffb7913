#pragma once

#include "compose/SendReview.h"

#include <QWidget>
#include <memory>

class DataGrid;
class Dialogs;
class MemTable;
class QLabel;

// The review tab of a send: one row per message with its number, the text the customer reads, its length,
// SMS and encoding and what is wrong with it; the "Gönder" tick puts a flagged row back or leaves a row
// out. The totals under the list follow the ticks.
class SendReviewPanel : public QWidget
{
    Q_OBJECT
public:
    SendReviewPanel(Dialogs &dialogs, QWidget *parent = nullptr);

    // Shows `review`; the panel keeps it.
    void setReview(std::unique_ptr<SendReview> review);
    // Forgets the review: what it showed no longer holds.
    void clear();
    SendReview *review() const { return FReview.get(); }
    // Hands the review with the operator's ticks back; the panel is left empty.
    std::unique_ptr<SendReview> takeReview();

    DataGrid *const tvOnizle;
    QLabel *const lblOnizleToplam;

private:
    void showTotals();

    MemTable *const mdtOnizle;
    std::unique_ptr<SendReview> FReview;
};
