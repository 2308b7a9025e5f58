#pragma once

// The pairs of the caption dictionary (main window, start-up dialog, chord dialog).

/// One caption in both languages, as UTF-8 literals.
struct TCaptionPair {
    const char* Russian;
    const char* English;
};

/// Every pair; no text belongs to two pairs.
const TCaptionPair* CaptionPairs(int& count);
