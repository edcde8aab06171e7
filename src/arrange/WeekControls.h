#pragma once
// The controls that the lend-by-week page and the fill page share: the
// periods check list ("选择节次"), the start-week and end-week sliders with
// their labels, the weekday list ("星期") and the parity box ("单双周").
// The pages create them through this class and lay them out themselves.

#include <QString>

class QCheckBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QListWidget;
class QSlider;
class QWidget;
struct CSemesterState;

class CWeekControls {
public:
    // Creates the controls as children of `parent`.
    explicit CWeekControls(QWidget* parent);

    // Periods of `state` in display order (ids as item data), unticked;
    // both sliders over weeks 1 to the week count, the start slider at the
    // last week, the end slider at week 1, their labels "第%d周".
    void Init(const CSemesterState& state);
    // A slider moved: both labels and the parity caption follow.
    void OnSliderMoved();
    // Every period unticked, no weekday, the end slider at week 1 and the
    // start slider at week 20 (the last week of a shorter semester).
    void Reset();

    int StartWeek() const;
    int EndWeek() const;
    // Selected weekday 1..7, 0 when none is selected.
    int Weekday() const;
    // Ticked periods in list order: ids "1,2", names ",第一节,第二节" (each
    // name after a comma) and their number.
    QString CheckedIds() const;
    QString CheckedNames() const;
    int CheckedCount() const;
    // 0 every week, 1 odd weeks, 2 even weeks.
    int Parity() const;
    // The parity box's caption when it is ticked, else empty.
    QString ParityText() const;

    // "第3周".
    static QString WeekLabel(int week);

    // Layout pieces: the periods and weekday lists side by side under their
    // captions, and the frame "起始周数" holding both sliders and labels.
    QHBoxLayout* ListsLayout() const;
    QGroupBox* WeeksBox() const;

    QListWidget* m_listJieci;
    QSlider* m_sliderStart;
    QSlider* m_sliderEnd;
    QLabel* m_labelStart;
    QLabel* m_labelEnd;
    QListWidget* m_listWeekday;
    QCheckBox* m_checkParity;

private:
    QWidget* m_pParent;
};

// A control with its caption above it, in a widget of `parent`.
QWidget* Captioned(const QString& caption, QWidget* control, QWidget* parent);
