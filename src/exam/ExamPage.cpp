/*
 * Keeps the sheet and the caption, and shows the caption as the window title.
 */
#include "ExamPage.h"

CExamPage::CExamPage(CPPSRoomExchange& sheet, const QString& caption) : m_sheet(sheet), m_sCaption(caption)
{
    setWindowTitle(caption);
}
