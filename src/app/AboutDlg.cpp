/*
 * Shows a fixed about box: a 32-pixel standard computer icon beside the program's name, version
 * and features, with one button that accepts the dialog.
 */
#include "AboutDlg.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("关于 Tessarium"));
    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(32, 32));
    auto* text = new QLabel(QStringLiteral("Tessarium 教室管理系统\n版本 1.0\n\n教室借用、课表汇总、考试调换与教室配置"), this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    // The standard OK button gets the Chinese label used throughout the program.
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addWidget(text, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(buttons);
    setLayout(layout);
}
