#pragma once

#include "report/Page.h"
#include "report/PageSetup.h"

#include <QString>

#include <vector>

namespace norva::report {

// A report laid out into pages, ready for any renderer.
struct Document {
    QString title;
    PageSetup page;
    std::vector<Page> pages;

    int pageCount() const { return static_cast<int>(pages.size()); }
};

} // namespace norva::report
