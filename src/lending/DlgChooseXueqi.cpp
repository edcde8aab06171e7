/*
 * Lets the user pick one of three semesters by radio button, each captioned by
 * Semester::FromIndex. The constructor checks the button of the given index, and OnOK copies the
 * checked index into m_nXueqi before accepting.
 */
#include "DlgChooseXueqi.h"
#include "Semester.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

CDlgChooseXueqi::CDlgChooseXueqi(int xueqi, QWidget* parent) : QDialog(parent), m_nXueqi(xueqi)
{
    setWindowTitle(QStringLiteral("选择学期"));
    auto* frame = new QGroupBox(QStringLiteral("选择你要进行教室调度的学期"), this);
    auto* inner = new QVBoxLayout(frame);
    for (int i = 0; i < 3; ++i) {
        m_radio[i] = new QRadioButton(Semester::FromIndex(i).Caption(), frame);
        inner->addWidget(m_radio[i]);
    }
    // An index outside 0 to 2 checks no button; if the user checks none, OnOK keeps that index.
    if (xueqi >= 0 && xueqi < 3)
        m_radio[xueqi]->setChecked(true);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    // Only the OK click is wired to OnOK; the box's accepted signal is not connected, so accepting
    // goes through OnOK alone.
    connect(ok, &QPushButton::clicked, this, &CDlgChooseXueqi::OnOK);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addWidget(buttons);
}

void CDlgChooseXueqi::OnOK()
{
    for (int i = 0; i < 3; ++i) {
        if (m_radio[i]->isChecked()) {
            m_nXueqi = i;
            break;
        }
    }
    accept();
}
