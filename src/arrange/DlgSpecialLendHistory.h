#pragma once
// CDlgSpecialLendHistory ("指定显示借用历史纪录"): chooses which lending
// history entries the history page shows, by a date range (or all dates)
// and a text that the entry must contain in its room, lender, use time,
// operator or period names (any case).

#include <QDate>
#include <QDialog>
#include <QVariantList>

class QCheckBox;
class QDateEdit;
class QLineEdit;

// A condition on the history table: the text that follows the table's name
// in the select (with '?' placeholders) and the values bound to them.
struct HistoryCondition {
    QString where;
    QVariantList params;

    // Entries of one day (lend_date on `day`).
    static HistoryCondition OfDay(const QDate& day);
    // Entries from `start` to `end` (when not `allDates`) that contain
    // `text` (when not empty).
    static HistoryCondition Filter(bool allDates, const QDate& start, const QDate& end, const QString& text);
};

class CDlgSpecialLendHistory : public QDialog {
    Q_OBJECT
public:
    explicit CDlgSpecialLendHistory(QWidget* parent = nullptr);

    QDateEdit* StartDate() const { return m_start; }
    QDateEdit* EndDate() const { return m_end; }
    QCheckBox* AllBox() const { return m_all; }
    QLineEdit* ContainsEdit() const { return m_contains; }

    // The condition built by OK.
    const HistoryCondition& Condition() const { return m_condition; }

    // "全部显示" clicked: the dates are editable only without it.
    void OnAll();
    // Builds the condition from the fields and closes with OK.
    void OnOK();

private:
    QDateEdit* m_start;
    QDateEdit* m_end;
    QCheckBox* m_all;
    QLineEdit* m_contains;
    HistoryCondition m_condition;
};
