#pragma once
// CDlgSpecialLendHistory ("指定显示借用历史纪录"): chooses which lending
// history entries the history page shows, by a date range (or all dates)
// and a text that the entry must contain in its room, lender, use time,
// operator or period names (any case).

#include <QDate>
#include <QDialog>

#include "Statement.h"

class QCheckBox;
class QDateEdit;
class QLineEdit;

class CDlgSpecialLendHistory : public QDialog {
    Q_OBJECT
public:
    explicit CDlgSpecialLendHistory(QWidget* parent = nullptr);

    QDateEdit* StartDate() const { return m_start; }
    QDateEdit* EndDate() const { return m_end; }
    QCheckBox* AllBox() const { return m_all; }
    QLineEdit* ContainsEdit() const { return m_contains; }

    // The history query built by OK.
    const StoreStatement& Query() const { return m_query; }

    // "全部显示" clicked: the dates are editable only without it.
    void OnAll();
    // Builds the condition from the fields and closes with OK.
    void OnOK();

private:
    QDateEdit* m_start;
    QDateEdit* m_end;
    QCheckBox* m_all;
    QLineEdit* m_contains;
    StoreStatement m_query;
};
