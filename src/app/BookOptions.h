#pragma once

#include "project/JsonMembers.h"

#include <span>

/// A print option of the songbook shown as a check box in the contents panel. The value lives
/// in the book's cover; the window reads, stores and undoes every option through this table,
/// so an option gets all of that by being listed here.
struct TBookOption {
    /// objectName of the option's check box.
    const char* CheckName;
    /// The option's value in a cover.
    bool (*Read)(const TJson& cover);
    /// Sets the option in a cover as the file keeps it.
    void (*Write)(TJson& cover, bool on);
};

/// Every book option of the contents panel, in the panel's order.
std::span<const TBookOption> BookOptions();
