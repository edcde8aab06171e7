#pragma once
// Column widths of the administration grids: each column gets its weight
// times one unit, the unit being the grid's width less the scroll bar's
// 16 pixels, divided by the sum of the weights (whole-number division).

#include <QList>

#include "VEKGrid.h"

inline void SetColumnWeights(CVEKGrid& grid, const QList<int>& weights, int areaWidth)
{
    int sum = 0;
    for (int w : weights)
        sum += w;
    if (sum <= 0)
        return;
    const int unit = qMax(1, (areaWidth - 16) / sum);
    for (int c = 0; c < weights.size(); ++c)
        grid.SetColumnWidth(c, weights[c] * unit);
}
