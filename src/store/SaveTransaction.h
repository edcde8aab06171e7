#pragma once
// TRANSITIONAL: the old name of a unit of work, until every caller says
// CUnitOfWork.
#include "UnitOfWork.h"
using CSaveTransaction = CUnitOfWork;
