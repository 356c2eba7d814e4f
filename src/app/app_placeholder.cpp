// Keeps the app library non-empty while its files are written.
