#pragma once
// The condition bar: a dockable tool bar in which the user sets the filters
// of the room search (use type, maximum and minimum head count) and the user
// text of new lendings.  The main view reads the fields through GetValues()
// before every query, lending and period choice.

#include <QString>
#include <QToolBar>

class QComboBox;
class QLineEdit;
class CVekSqlOdbc;

class CConditionBar : public QToolBar {
    Q_OBJECT
public:
    explicit CConditionBar(QWidget* parent = nullptr);

    // The text with which the save check starts before it meets the first
    // lent cell.  No user text may equal it, so the bar refuses it.
    static const QString& SaveSentinel();

    // The first update of the main view: caption, fonts, lists, values.
    void InitBar(CVekSqlOdbc& db, int xueqi);
    // Refills the use-type list and both head-count lists from the database.
    void FillBar(CVekSqlOdbc& db, int xueqi);
    // Copies the field texts into the members.
    void GetValues();

    // Checks a user text as the bar does when its field loses the focus:
    // the message to show, or an empty text when the text is accepted.
    static QString CheckText(const QString& text);

    // Item value of the selected use type ("全部" is -2).
    int UseTypeCode() const;
    QLineEdit* UserEdit() const { return m_editUser; }
    QComboBox* UseTypeBox() const { return m_cboUseType; }
    QComboBox* MaxBox() const { return m_cboMax; }
    QComboBox* MinBox() const { return m_cboMin; }

    QString m_sUseType = QStringLiteral("0");
    // Head counts as typed or picked.  They reach the room search as bound
    // values: the search reads a leading number as the bound, sets no bound
    // for a text without one, and lists only rooms that can still be lent
    // as soon as either field holds any text.
    QString m_sMax;
    QString m_sMin;
    QString m_sUser;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CheckUserField();

    QComboBox* m_cboUseType;
    QComboBox* m_cboMax;
    QComboBox* m_cboMin;
    QLineEdit* m_editUser;
    bool m_bChecking = false;
};
