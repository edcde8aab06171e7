#pragma once
// One page of the exam room exchange wizard.  The sheet calls the page's
// hooks when the user presses its buttons; a page reaches the other pages
// and the sheet's operations through the sheet.

#include <QString>
#include <QWidget>

class CPPSRoomExchange;

class CExamPage : public QWidget {
    Q_OBJECT
public:
    CExamPage(CPPSRoomExchange& sheet, const QString& caption);

    // The page's caption ("考试时间", "选择用来考试的教室", ...).
    QString Caption() const { return m_sCaption; }

    // The page became the current page.
    virtual void OnSetActive() {}
    // Next: the page to go on to, or -1 to stay on this page.
    virtual int OnWizardNext() { return -1; }
    // Back: false keeps the page.
    virtual bool OnWizardBack() { return true; }
    // Finish: false keeps the wizard open.
    virtual bool OnWizardFinish() { return true; }

protected:
    CPPSRoomExchange& m_sheet;

private:
    QString m_sCaption;
};
