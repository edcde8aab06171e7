#include "ConditionBar.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>

#include "CalendarStore.h"
#include "Modal.h"
#include "NumberText.h"
#include "UsageText.h"
#include "VekSqlOdbc.h"

CConditionBar::CConditionBar(QWidget* parent) : QToolBar(parent)
{
    setObjectName(QStringLiteral("conditionBar"));
    setWindowTitle(QStringLiteral("上课人数对话框"));
    setMovable(true);
    setFloatable(true);
    setAllowedAreas(Qt::AllToolBarAreas);

    m_cboUseType = new QComboBox(this);
    m_cboUseType->setObjectName(QStringLiteral("useType"));
    m_cboUseType->setMinimumContentsLength(6);
    m_cboMax = new QComboBox(this);
    m_cboMax->setObjectName(QStringLiteral("maxCount"));
    m_cboMax->setEditable(true);
    m_cboMin = new QComboBox(this);
    m_cboMin->setObjectName(QStringLiteral("minCount"));
    m_cboMin->setEditable(true);
    for (QComboBox* box : {m_cboMax, m_cboMin}) {
        box->setMinimumContentsLength(5);
        box->setInsertPolicy(QComboBox::NoInsert);
        box->setCurrentIndex(-1);
    }
    m_editUser = new QLineEdit(this);
    m_editUser->setObjectName(QStringLiteral("userText"));
    m_editUser->setMinimumWidth(160);
    m_editUser->installEventFilter(this);

    addWidget(new QLabel(QStringLiteral(" 教室使用性质 "), this));
    addWidget(m_cboUseType);
    addWidget(new QLabel(QStringLiteral(" 最多人数 "), this));
    addWidget(m_cboMax);
    addWidget(new QLabel(QStringLiteral(" 最少人数 "), this));
    addWidget(m_cboMin);
    addWidget(new QLabel(QStringLiteral(" 使用者或用途 "), this));
    addWidget(m_editUser);
}

const QString& CConditionBar::SaveSentinel()
{
    static const QString text = QStringLiteral("（保存检查：尚未遇到任何借用单元）");
    return text;
}

void CConditionBar::InitBar(CVekSqlOdbc& db, int xueqi)
{
    setWindowTitle(QStringLiteral("上课人数对话框"));
    QFont font = m_cboMax->font();
    font.setBold(true);
    font.setPixelSize(14);
    // Characters 7 pixels wide in a 14 pixel high font: the normal width.
    m_cboMax->setFont(font);
    m_cboMin->setFont(font);
    FillBar(db, xueqi);
    GetValues();
}

void CConditionBar::FillBar(CVekSqlOdbc& db, int xueqi)
{
    m_cboUseType->clear();
    m_cboMax->clear();
    m_cboMin->clear();

    for (int seats : CalendarStore::SeatCounts(db, xueqi)) {
        const QString text = QString::number(seats);
        m_cboMax->addItem(text);
        m_cboMin->addItem(text);
    }
    // The head counts start empty: no limit until the user picks or types one.
    m_cboMax->setCurrentIndex(-1);
    m_cboMin->setCurrentIndex(-1);
    m_cboMax->setEditText(QString());
    m_cboMin->setEditText(QString());

    m_cboUseType->addItem(QStringLiteral("全部"), -2);
    for (const CalendarStore::UseType& type : CalendarStore::UseTypes(db))
        m_cboUseType->addItem(type.name.isEmpty() ? QStringLiteral("普通") : type.name, type.code);
    m_cboUseType->setCurrentIndex(0);
}

void CConditionBar::GetValues()
{
    m_sUseType = QString::number(UseTypeCode());
    // Head counts typed with full-width digits count as the same numbers.
    m_sMax = NormaliseDigits(m_cboMax->currentText());
    m_sMin = NormaliseDigits(m_cboMin->currentText());
    m_sUser = m_editUser->text();
}

int CConditionBar::UseTypeCode() const
{
    const QVariant v = m_cboUseType->currentData();
    return v.isValid() ? v.toInt() : 0;
}

QString CConditionBar::CheckText(const QString& text)
{
    const QString message = CheckUserText(text, true, UserTextMessage::ConditionBar);
    if (!message.isEmpty())
        return message;
    if (text == SaveSentinel())
        return QStringLiteral("很高兴你跟我有一样的想法，但是不能在这里输入这句话，因为我已经使用它了！");
    return {};
}

bool CConditionBar::eventFilter(QObject* watched, QEvent* event)
{
    // Checked once the field has finished losing the focus, so that the
    // selection made after a refusal is not cleared by the field itself.
    if (watched == m_editUser && event->type() == QEvent::FocusOut)
        QMetaObject::invokeMethod(this, &CConditionBar::CheckUserField, Qt::QueuedConnection);
    return QToolBar::eventFilter(watched, event);
}

void CConditionBar::CheckUserField()
{
    if (m_bChecking)
        return;
    const QString message = CheckText(m_editUser->text());
    if (message.isEmpty())
        return;
    m_bChecking = true;
    Modal::MessageBox(this, message);
    // The text stays; its first character is selected and the field gets
    // the focus back so the user can correct it.
    m_editUser->setFocus();
    m_editUser->setSelection(0, 1);
    m_bChecking = false;
}
