// The domain model library.
