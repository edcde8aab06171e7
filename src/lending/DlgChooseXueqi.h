#pragma once
// "选择学期": switches the semester in work.

#include <QDialog>

class QRadioButton;

class CDlgChooseXueqi : public QDialog {
    Q_OBJECT
public:
    // Opens with the radio button of `xueqi` checked.
    explicit CDlgChooseXueqi(int xueqi, QWidget* parent = nullptr);

    // "确定": the first checked of "本学期", "下学期", "假期" gives the
    // semester (0, 1, 2).
    void OnOK();
    // The semester chosen by OnOK.
    int Xueqi() const { return m_nXueqi; }
    QRadioButton* Button(int xueqi) const { return m_radio[xueqi]; }

private:
    QRadioButton* m_radio[3];
    int m_nXueqi;
};
