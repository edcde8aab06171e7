#pragma once
// Registers the screens of this library with the command router:
// Exam room exchange wizard (考试调换教室).
void RegisterExamScreens();
