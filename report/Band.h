#pragma once

#include "report/Element.h"

#include <QColor>

#include <functional>
#include <list>
#include <string>
#include <string_view>

namespace norva::report {

enum class BandKind { PageHeader, ColumnHeader, Detail, PageFooter };

// A horizontal strip of a report: the page header and column header start every page, the
// page footer sits at the bottom of every page, the detail repeats once per row.
class Band {
public:
    explicit Band(BandKind kind, std::string bandName = {});

    BandKind kind() const { return kind_; }

    std::string name;
    Unit height = 0;
    bool enabled = true;
    QColor background; // invalid: transparent
    // Runs each time the band is about to be laid out (for the detail, once per row).
    std::function<void(Band&)> beforePrint;

    // Elements keep their address while others are added or removed.
    Element& add(Element element);
    Element* find(std::string_view elementName);
    const Element* find(std::string_view elementName) const;
    bool remove(std::string_view elementName);
    std::list<Element>& elements() { return elements_; }
    const std::list<Element>& elements() const { return elements_; }
    // The rightmost right edge among the enabled elements; 0 when there are none.
    Unit contentRight() const;

private:
    BandKind kind_;
    std::list<Element> elements_;
};

} // namespace norva::report
