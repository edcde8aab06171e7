#pragma once
// "数据转换学期选择": the label of the semester that a data transfer
// stores, a school year followed by a semester (2004-2005.1, 2004-2005暑假).
// The school years offered are those around the current semester's first
// day, five back and one ahead, the current one chosen.
//
// Threading: user-interface thread only.

#include <QDate>
#include <QDialog>

class QComboBox;

class CDlgTransXueqi : public QDialog {
    Q_OBJECT
public:
    // `firstDay`: first day of the current semester (today when invalid).
    explicit CDlgTransXueqi(const QDate& firstDay, QWidget* parent = nullptr);

    // The school years offered for a semester that begins on `firstDay`:
    // a year runs from August to July.
    static QStringList SchoolYears(const QDate& firstDay);

    // OK: trims both fields; both must hold text, otherwise the message
    // "你必须输入或选择学年和学期！" and the dialog stays open.
    void OnOK();
    void accept() override { OnOK(); }

    QString Label() const { return m_sLabel; }
    QComboBox* YearBox() const { return m_pYear; }
    QComboBox* SemesterBox() const { return m_pSemester; }

private:
    QComboBox* m_pYear;
    QComboBox* m_pSemester;
    QString m_sLabel;
};
