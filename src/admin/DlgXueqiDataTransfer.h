#pragma once
// "上下学期数据转换": rolls the timetable over at the end of a semester
// ("转换") or stores and empties the vacation ("假期数据清空和储存").  Each
// asks for the semester's label, three confirmations, then runs
// room_data_backup in the background worker behind the wait dialog, as one
// unit of work committed before the dialog says "操作完成!": other clerks
// see the new semesters at once.  "取消" before a transfer starts does
// nothing; "关闭" and "取消" after it undo nothing.
//
// Threading: user-interface thread only (the statement runs on the
// worker while this thread waits in the wait dialog).

#include <QDate>
#include <QDialog>

class CVekSqlOdbc;
class QPushButton;

class CDlgXueqiDataTransfer : public QDialog {
    Q_OBJECT
public:
    enum Mode { kRollover = 0, kVacation = 2 };

    // `db`: the session the transfer runs on, held by reference;
    // `firstDay`: first day of the current semester, for the label chooser.
    CDlgXueqiDataTransfer(CVekSqlOdbc& db, const QDate& firstDay, QWidget* parent = nullptr);

    // One transfer: the label chooser, three confirmations, the statement
    // (committed) and the completion message.  True when the transfer was
    // committed; a failure has been shown to the user and undone.
    bool RunTransfer(Mode mode);

    // The question of confirmation n (1 to 3).
    static QString Question(Mode mode, const QString& label, int n);

    QPushButton* TransferButton() const { return m_pTransfer; }
    QPushButton* VacationButton() const { return m_pVacation; }
    QPushButton* CloseButton() const { return m_pClose; }
    QPushButton* CancelButton() const { return m_pCancel; }

private:
    CVekSqlOdbc& m_db;
    QDate m_tFirstDay;
    QPushButton* m_pTransfer;
    QPushButton* m_pVacation;
    QPushButton* m_pClose;
    QPushButton* m_pCancel;
};
