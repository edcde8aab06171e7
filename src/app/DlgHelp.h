#pragma once
// The help-text dialog that every help button opens: a title line and a
// multi-line text, both given by the caller.  It closes with its close box.

#include <QDialog>

class QLabel;
class QPlainTextEdit;

class CDlgHelp : public QDialog {
    Q_OBJECT
public:
    CDlgHelp(const QString& title, const QString& text, QWidget* parent = nullptr);

    QString Title() const;
    QString Text() const;

private:
    QLabel* m_pTitle;
    QPlainTextEdit* m_pText;
};
