/*
 * Edits SQL statements kept as lists of lines, where marker lines split a statement into its base,
 * a WHERE block and an ORDER BY block. markerPosition finds where each block starts, and the
 * splice functions cut at those positions and rebuild the order, filter or search block behind a
 * fresh marker, so each block can be replaced later without touching the others. The lookup
 * wrappers start a statement with both markers already in place, while keywordOrderText works on a
 * single text by searching for the keywords themselves.
 */
#include "framework/StatementText.h"

#include "core/DatabaseUtils.h"

#include <algorithm>
#include <cctype>

namespace norva::framework {

namespace {

// Blanks and control characters, as the screens trim typed names.
std::string_view trimmed(std::string_view text) {
    // Every byte up to the space counts as blank, tabs and line breaks included; the unsigned cast
    // keeps bytes above 127 from counting.
    auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::string lowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Lines [from, end) removed; nothing when from lies past the end.
void truncateAt(Lines& lines, int from) {
    if (from >= 0 && from < static_cast<int>(lines.size()))
        lines.erase(lines.begin() + from, lines.end());
}

} // namespace

int markerPosition(const Lines& lines, std::string_view marker) {
    for (int i = static_cast<int>(lines.size()) - 1; i > 0; --i)
        if (lines[static_cast<size_t>(i)].find(marker) != std::string::npos)
            return i;
    return 0;
}

bool containsMarker(const Lines& lines, std::string_view marker) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.find(marker) != std::string::npos;
    });
}

// Doubles embedded quotes: a"b becomes "a""b".
std::string quotedFieldName(std::string_view name) {
    std::string out = "\"";
    for (char c : name) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
    return out;
}

SortOrder headerClickSortOrder(SortOrder current) {
    return current == SortOrder::Ascending ? SortOrder::Descending : SortOrder::Ascending;
}

void spliceOrder(Lines& lines, OrderSplice kind, std::string_view field, SortOrder order) {
    const int p = markerPosition(lines, kOrderByMarker);
    if (p > 0)
        truncateAt(lines, p);

    bool appendWhere = false;
    switch (kind) {
    case OrderSplice::EntryGrid:
        // Checked after the truncation, so a where marker that lay only inside the dropped order
        // block no longer counts.
        appendWhere = !containsMarker(lines, kWhereMarker);
        break;
    case OrderSplice::DetailGrid:
        // A detail grid adds a where marker only when the statement had no order block yet, that
        // is on its first sort.
        appendWhere = p == 0;
        break;
    case OrderSplice::Lookup:
        break;
    }
    if (appendWhere)
        lines.emplace_back(kWhereMarker);
    lines.emplace_back(kOrderByMarker);

    std::string orderLine = "ORDER BY " + quotedFieldName(field);
    // A third order value gets no suffix; for field Nome sorted descending the line is ORDER BY
    // "Nome" DESC.
    if (order == SortOrder::Ascending)
        orderLine += " ASC";
    else if (order == SortOrder::Descending)
        orderLine += " DESC";
    lines.push_back(std::move(orderLine));
}

FilterParts splitFilterBlocks(const Lines& lines) {
    FilterParts parts{lines, {}};
    const int w = markerPosition(lines, kWhereMarker);
    const int o = markerPosition(lines, kOrderByMarker);
    // Example, with W and O standing for the marker lines: {select, W, WHERE a = 1, O, ORDER BY x}
    // gives tail {O, ORDER BY x} and head {select}.
    if (o > 0) {
        parts.tail.assign(parts.head.begin() + o, parts.head.end());
        truncateAt(parts.head, o);
    }
    // A WHERE marker inside the order block already went with the tail.
    if (w > 0)
        truncateAt(parts.head, w);
    return parts;
}

void appendFilterBlock(Lines& head, const Lines& criteria) {
    if (criteria.empty())
        return;
    head.emplace_back(kWhereMarker);
    head.emplace_back("WHERE ");
    head.insert(head.end(), criteria.begin(), criteria.end());
}

bool spliceFilter(Lines& lines, const Lines& criteria, const FilterProbe& probe) {
    FilterParts parts = splitFilterBlocks(lines);
    appendFilterBlock(parts.head, criteria);
    // The probe sees the filtered statement without its order block; when it refuses, lines stay
    // as they were.
    if (!probe(parts.head))
        return false;
    parts.head.insert(parts.head.end(), parts.tail.begin(), parts.tail.end());
    lines = std::move(parts.head);
    return true;
}

Lines filterProbeStatement(const Lines& candidate, bool hasCriteria) {
    Lines probe = candidate;
    // Since 1 = 0 is false, the candidate runs without returning rows; the condition is joined
    // with AND when the candidate already has a WHERE.
    probe.emplace_back(hasCriteria ? "AND 1 = 0" : "WHERE 1 = 0");
    return probe;
}

void spliceSearch(Lines& lines, std::string_view columnExpression, std::string_view predicate) {
    const int w = markerPosition(lines, kWhereMarker);
    const int o = markerPosition(lines, kOrderByMarker);
    // The old where block, from its marker up to the order marker, is removed only when the order
    // marker comes after it.
    if (o > w)
        lines.erase(lines.begin() + w, lines.begin() + o);
    const auto at = lines.begin() + std::min(w, static_cast<int>(lines.size()));
    // For upper(nome) and like 'A%' the new line is WHERE upper(nome) like 'A%'.
    lines.insert(at, {std::string(kWhereMarker),
                      "WHERE " + std::string(columnExpression) + " " + std::string(predicate)});
}

void swapPlaceholder(Lines& lines, std::string_view oldText, std::string_view newText) {
    const std::string from(oldText);
    const std::string to(newText);
    for (std::string& line : lines)
        line = core::SubstituiTexto(line, from, to);
}

Lines wrappedLookupStatement(std::string_view callerSql, std::string_view orderField) {
    Lines lines{"SELECT * FROM (", std::string(callerSql), ")", std::string(kWhereMarker),
                std::string(kOrderByMarker)};
    // Written as given: this line does not double quotes inside the name.
    if (!orderField.empty())
        lines.push_back("ORDER BY \"" + std::string(trimmed(orderField)) + "\"");
    return lines;
}

Lines wrappedReportLookupStatement(std::string_view callerSql) {
    return {"SELECT T.*  FROM (", std::string(callerSql), ") T ", std::string(kWhereMarker),
            std::string(kOrderByMarker)};
}

std::string keywordOrderText(std::string_view text, std::string_view field) {
    // The text without its final line break: the condition and order part end there.
    std::string_view body = text;
    if (body.ends_with("\r\n"))
        body.remove_suffix(2);
    else if (body.ends_with('\n') || body.ends_with('\r'))
        body.remove_suffix(1);

    // Lowering keeps the length, so positions found in lower index text and body directly.
    const std::string lower = lowerAscii(text);
    const size_t w = lower.find("where");
    const size_t o = lower.find("order by");
    // From the second character after a keyword (the blank after it is skipped) up to `end`.
    auto after = [&](size_t keyword, size_t length, size_t end) -> std::string_view {
        // The one character after the keyword is skipped as its blank; when nothing follows before
        // end, the result is empty.
        const size_t from = keyword + length + 1;
        if (from >= end || from >= body.size())
            return {};
        return body.substr(from, std::min(end, body.size()) - from);
    };

    std::string_view head = text;
    std::string_view condition;
    std::string_view orderPart;
    if (o != std::string::npos) {
        orderPart = after(o, 8, body.size());
        head = text.substr(0, o);
    }
    if (w != std::string::npos) {
        condition = after(w, 5, o != std::string::npos ? o : body.size());
        // When a where is found, head stops there, so the order text is rebuilt below rather than
        // copied.
        head = text.substr(0, w);
    }

    std::string out(head);
    if (!condition.empty())
        out += " where " + std::string(trimmed(condition));

    const std::string quoted = quotedFieldName(field);
    const bool sortedAscending =
        text.find(" order by " + quoted + std::string(kAscendingSuffix)) != std::string::npos;
    // When the order part is exactly the quoted field with no suffix, no order is written.
    // Otherwise the new order is descending if the text already held this field's ascending order,
    // and ascending in every other case.
    if (orderPart != quoted)
        out += " order by " + quoted +
               std::string(sortedAscending ? kDescendingSuffix : kAscendingSuffix);
    return out;
}

} // namespace norva::framework
