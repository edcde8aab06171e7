#pragma once
// The modal wait dialog shown while the background worker runs a statement.
// It ticks once a second, shows the seconds elapsed and closes itself at the
// first tick that finds the application's m_bThreadDone set.  The user
// cannot close it.

#include <QDialog>
#include <QTimer>

class QLabel;

class CDlgWait : public QDialog {
    Q_OBJECT
public:
    explicit CDlgWait(QWidget* parent = nullptr);

    // Elapsed ticks, and the closing text "本次运算共耗时%d秒" (empty until
    // the dialog closed).
    int Elapsed() const { return m_nElapsed; }
    QString ResultText() const { return m_sResult; }
    QString ElapsedText() const;

    // The tick period; 1000 ms unless a test shortens it.
    static int TickPeriod();
    static void SetTickPeriod(int milliseconds);

    // Escape and the window's close request do nothing.
    void reject() override {}

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void OnTick();

    QTimer m_timer;
    int m_nElapsed = 0;
    QString m_sResult;
    QLabel* m_pElapsed;
    bool m_bFinished = false;
};
