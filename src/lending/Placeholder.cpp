// Replaced by the main view.
