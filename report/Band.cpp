/*
 * Keeps a band's elements in a std::list, so references returned by add and pointers from find
 * stay valid while other elements are added or removed. Lookup and removal match by name and act
 * on the first match only.
 */
#include "report/Band.h"

#include <algorithm>
#include <utility>

namespace norva::report {

Band::Band(BandKind kind, std::string bandName) : name(std::move(bandName)), kind_(kind) {}

Element& Band::add(Element element) {
    return elements_.emplace_back(std::move(element));
}

Element* Band::find(std::string_view elementName) {
    auto it = std::find_if(elements_.begin(), elements_.end(),
                           [&](const Element& e) { return e.name == elementName; });
    return it == elements_.end() ? nullptr : &*it;
}

const Element* Band::find(std::string_view elementName) const {
    // Reuses the non-const search; it only reads, so the cast does not change the band.
    return const_cast<Band*>(this)->find(elementName);
}

bool Band::remove(std::string_view elementName) {
    auto it = std::find_if(elements_.begin(), elements_.end(),
                           [&](const Element& e) { return e.name == elementName; });
    if (it == elements_.end())
        return false;
    elements_.erase(it);
    return true;
}

// Disabled elements are skipped: an enabled element ending at 300 and a disabled one ending at 500
// give 300.
Unit Band::contentRight() const {
    Unit right = 0;
    for (const Element& e : elements_)
        if (e.enabled)
            right = std::max(right, e.rect.right());
    return right;
}

} // namespace norva::report
