#pragma once

#include "report/Primitive.h"

#include <QString>

#include <string_view>
#include <vector>

namespace norva::report {

// A laid-out page: its size and what is drawn on it, in drawing order.
struct Page {
    Unit width = 0;
    Unit height = 0;
    std::vector<Primitive> items;

    // Every primitive laid out from the named element, top to bottom.
    std::vector<const Primitive*> findAll(std::string_view name) const {
        std::vector<const Primitive*> found;
        for (const Primitive& p : items)
            if (p.name == name)
                found.push_back(&p);
        return found;
    }
    const Primitive* find(std::string_view name) const {
        auto all = findAll(name);
        return all.empty() ? nullptr : all.front();
    }
};

} // namespace norva::report
