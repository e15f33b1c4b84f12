/*
 * Applies the text splices to a live query: each public function wraps its splice in a lambda and
 * hands it to one helper that edits the text and reopens the query.
 */
#include "framework/StatementTextQuery.h"

#include "db/Query.h"
#include "ui/CursorGuard.h"

namespace norva::framework {

namespace {

template <typename Splice> void rewriteAndReopen(db::Query& query, Splice splice) {
    ui::CursorGuard busy;
    // The splice works on a copy, so a splice that throws leaves the query's text as it was.
    Lines lines = query.sql().lines();
    splice(lines);
    // One change: the query closes and re-derives its parameters, keeping their values.
    query.sql().assign(std::move(lines));
    query.open();
}

} // namespace

void sortQuery(db::Query& query, OrderSplice kind, std::string_view field, SortOrder order) {
    rewriteAndReopen(query, [&](Lines& lines) { spliceOrder(lines, kind, field, order); });
}

void searchQuery(db::Query& query, std::string_view columnExpression, std::string_view predicate) {
    rewriteAndReopen(query,
                     [&](Lines& lines) { spliceSearch(lines, columnExpression, predicate); });
}

} // namespace norva::framework
