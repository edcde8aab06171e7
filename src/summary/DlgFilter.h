#pragma once
// CDlgFilter ("筛选对话框"): asks for the text a summary is filtered by, typed
// or chosen from the semester's user texts.

#include <QDialog>
#include <QString>
#include <QStringList>

class QComboBox;

class CDlgFilter : public QDialog {
    Q_OBJECT
public:
    CDlgFilter(const QStringList& users, QWidget* parent = nullptr);

    QString Text() const;
    QComboBox* Field() const { return m_combo; }

private:
    QComboBox* m_combo;
};
