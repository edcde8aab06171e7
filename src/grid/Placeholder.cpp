// Replaced by the grid view.
