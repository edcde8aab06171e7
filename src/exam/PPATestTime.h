#pragma once
// CPPATestTime: page 0 of the exam wizard ("考试时间").  The user picks the
// exam's week, weekday and periods and types its user text; Next checks
// them, asks for confirmation and computes the values the later pages
// send with their statements.

#include <QString>
#include <QStringList>

#include "ExamPage.h"
#include "ExamStore.h"

class QComboBox;
class QLineEdit;
class QListWidget;

class CPPATestTime : public CExamPage {
    Q_OBJECT
public:
    explicit CPPATestTime(CPPSRoomExchange& sheet);

    int OnWizardNext() override;

    QComboBox* WeekList() const { return m_pWeek; }
    QComboBox* DayList() const { return m_pDay; }
    QListWidget* PeriodList() const { return m_pJieci; }
    QLineEdit* UserEdit() const { return m_pUser; }

    // Ids of the chosen periods in list order, joined by "," (1,2).
    QString m_sJieciIds;
    QStringList m_saJieciId;
    QStringList m_saJieciName;
    int m_nChosenJieci = 0;
    // Names of the chosen periods joined by ",".
    QString m_sJieciNames;
    // 第3周星期2,  2003年03月11日
    QString m_sExamTime;
    // The exam day as text: '2','3','0' (weekday, week, semester).
    QString m_sDayArgs;
    QString m_sUser;
    // Week and weekday of the exam (from 1), set by an accepted Next.
    int m_nWeek = 0;
    int m_nWeekday = 0;
    // The exam day as the exam statements take it.
    ExamStore::ExamDay Day() const;

private:
    QComboBox* m_pWeek;
    QComboBox* m_pDay;
    QListWidget* m_pJieci;
    QLineEdit* m_pUser;
};
