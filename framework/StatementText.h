#pragma once

// Marked statement texts: a query's SQL kept as lines, with comment lines that mark where a
// filter block and an order block begin. List screens, lookups and the criteria filter sort,
// filter and search by splicing whole lines around these markers instead of parsing SQL.
// Every marker is an SQL comment, so a marked text is always a statement the server accepts.
//
// Layout, top to bottom: the head (the statement proper, usually "SELECT * FROM (" ... ")"),
// an optional filter block starting at the WHERE marker line, an optional order block starting
// at the ORDER BY marker line. Everything here is pure text work; applying a splice to a query
// (and reopening it) is in StatementTextQuery.h.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace norva::framework {

using Lines = std::vector<std::string>;

inline constexpr std::string_view kWhereMarker = "/* Clausula WHERE */";
inline constexpr std::string_view kOrderByMarker = "/* Clausula ORDER BY */";
// The visit list's placeholder for its optional pending-only condition.
inline constexpr std::string_view kFilterPlaceholder = "/* FILTRO */";
// Direction suffixes of the first-generation lookup's keyword sort.
inline constexpr std::string_view kAscendingSuffix = " ASC /* ORDER ASC */";
inline constexpr std::string_view kDescendingSuffix = " DESC /* ORDER DESC */";

// The 0-based index of the LAST line containing the marker (anywhere in the line, case-
// sensitive). 0 means absent: a marker standing on the first line is never recognised.
int markerPosition(const Lines& lines, std::string_view marker);

// Whether the marker occurs anywhere in the text, the first line included.
bool containsMarker(const Lines& lines, std::string_view marker);

// The name between double quotes, every double quote inside it doubled.
std::string quotedFieldName(std::string_view name);

// Who sorts decides when the order splice also writes a WHERE marker.
enum class OrderSplice {
    EntryGrid,  // record list: when the whole text holds no WHERE marker
    DetailGrid, // record detail: when no ORDER BY marker was found
    Lookup,     // grid lookups: never (their wrapped statement holds both markers)
};

enum class SortOrder { None, Ascending, Descending };

// The direction a grid header click sorts by: descending when the column is sorted ascending
// now, ascending otherwise.
SortOrder headerClickSortOrder(SortOrder current);

// Order splice: drops the order block (from the ORDER BY marker on, when present), appends
// the WHERE marker as `kind` requires, the ORDER BY marker and "ORDER BY" + the quoted field,
// followed by " ASC"/" DESC" unless `order` is None.
void spliceOrder(Lines& lines, OrderSplice kind, std::string_view field,
                 SortOrder order = SortOrder::None);

// The statement split for a new filter: the head with the old filter block removed, and the
// order block (kept as it was) to be put back after the new filter block.
struct FilterParts {
    Lines head;
    Lines tail;
};
FilterParts splitFilterBlocks(const Lines& lines);

// Appends the WHERE marker, a "WHERE " line and one line per criterion; nothing when there
// are no criteria.
void appendFilterBlock(Lines& head, const Lines& criteria);

// Checks a candidate statement (the head and its new filter block, without the order block)
// against the server; true when it is valid.
using FilterProbe = std::function<bool(const Lines& candidate)>;

// Filter splice: replaces the filter block by one made of `criteria` (or removes it when
// there are none) and keeps the order block. The text changes only when the probe accepts
// the candidate; returns whether it did.
bool spliceFilter(Lines& lines, const Lines& criteria, const FilterProbe& probe);

// The statement a filter probe runs: the candidate made to return no rows, by "AND 1 = 0"
// after criteria or "WHERE 1 = 0" when there are none.
Lines filterProbeStatement(const Lines& candidate, bool hasCriteria);

// Search splice of the lookups: removes the WHERE marker and the previous search line (the
// lines between the two markers), then inserts the WHERE marker and
// "WHERE <columnExpression> <predicate>" where the old block began.
void spliceSearch(Lines& lines, std::string_view columnExpression, std::string_view predicate);

// Replaces, line by line, every occurrence of oldText by newText (case-sensitive, left to
// right, no overlap). Used to switch an optional condition on and off through a placeholder.
void swapPlaceholder(Lines& lines, std::string_view oldText, std::string_view newText);

// The lookups' wrapped statement: the caller's statement as one line inside
// "SELECT * FROM (" ... ")", both markers, and "ORDER BY" + the order field (trimmed, between
// double quotes, inner quotes NOT doubled) when one is given.
Lines wrappedLookupStatement(std::string_view callerSql, std::string_view orderField = {});

// The same for the multi-select report lookup: "SELECT T.*  FROM (" and ") T " around it,
// both markers, no order line.
Lines wrappedReportLookupStatement(std::string_view callerSql);

// The first-generation lookup's sort. It splits the query's whole text (every line followed
// by a line break) at the first "where" and the first "order by" (any case, anywhere) and
// rebuilds it as one line: head, " where " + the condition, " order by " + the quoted field
// and a direction suffix. Clicking the field that is sorted ascending sorts it descending;
// any other click sorts ascending. When the old order part is exactly the quoted field the
// result has no ORDER BY at all.
std::string keywordOrderText(std::string_view text, std::string_view field);

} // namespace norva::framework
