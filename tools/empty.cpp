// Keeps the game library non-empty while game/ holds only the entry point.
